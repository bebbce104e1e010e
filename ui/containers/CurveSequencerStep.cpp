/*
 * Draws one sequencer step and its footer icon, and keeps the step's value and curve type matched
 * to the host. attach registers the step's change pipe on both parameter IDs and copies the
 * current host values in. After that, parameterChanged, called from the pipe, stores each new
 * value or rounded type in atomics and raises the dirty mark that takeDirty clears. paint takes
 * the start and end heights from curveEnds, strokes the path from createCurve, fills below it with
 * a gradient, and adds the value handle and the play marker; the footer draws the matching icon
 * from createIcon.
 */
#include "ui/containers/CurveSequencerStep.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** The half-cosine ease from 0 to 1 at t from 0 to 1. */
float ease (float t)
{
    // Example: t = 0 gives sin(-pi/2) * 0.5 + 0.5 = 0, t = 0.5 gives 0.5 and t = 1 gives 1, with a
    // slow start and end.
    return std::sin (t * pi - pi / 2.0f) * 0.5f + 0.5f;
}
} // namespace

CurveSequencerStepFooter::CurveSequencerStepFooter()
{
    setInterceptsMouseClicks (false, false);
}

juce::Path CurveSequencerStepFooter::createIcon (int curveType, float width, float height)
{
    // Icons span the middle half of the footer's height.
    const float top = 0.25f * height;
    const float bottom = 0.75f * height;
    // The icon is as wide as the smaller of 0.75 times the height and half the width; a 40 by 20
    // footer gives 15, so l = 12.5, r = 27.5 and q = 3.
    const float iconWidth = std::min (0.5f * height * 1.5f, 0.5f * width);
    const float l = (width - iconWidth) / 2.0f;
    const float r = l + iconWidth;
    const float q = iconWidth / 5.0f;
    const float m = 0.5f * height;

    juce::Path icon;

    // Type 0 is a square step, 1 two end arcs joined by a middle line, 2 a rising and 3 a falling
    // diagonal, 4 an eased rise sampled at 11 points; any other type leaves the path empty, so
    // only the background shows.
    switch (curveType)
    {
        case 0:
            icon.startNewSubPath (l, bottom);
            icon.lineTo (l, top);
            icon.lineTo (r, top);
            icon.lineTo (r, bottom);
            break;
        case 1:
            icon.addCentredArc (l, m, q, q, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (r, m, q, q, 0.0f, 0.0f, pi, true);
            icon.startNewSubPath (r, m);
            icon.lineTo (l, m);
            break;
        case 2:
            icon.startNewSubPath (l, bottom);
            icon.lineTo (r, top);
            break;
        case 3:
            icon.startNewSubPath (l, top);
            icon.lineTo (r, bottom);
            break;
        case 4:
            icon.addCentredArc (l, bottom, q, q, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (r, top, q, q, 0.0f, 0.0f, pi, true);
            icon.startNewSubPath (l, bottom);
            for (int i = 0; i <= 10; ++i)
            {
                const float t = static_cast<float> (i) / 10.0f;
                icon.lineTo ((r - l) * t + l, (top - bottom) * ease (t) + bottom);
            }
            icon.lineTo (r, top);
            break;
        default:
            break;
    }

    return icon;
}

void CurveSequencerStepFooter::paint (juce::Graphics& g)
{
    // Dimmed footers fill at alpha 0x33 instead of the full colour.
    g.fillAll (dimmed ? colour.withAlpha (static_cast<juce::uint8> (0x33)) : colour);

    g.setColour (juce::Colour (palette::white));
    g.strokePath (createIcon (curveType, static_cast<float> (getWidth()), static_cast<float> (getHeight())),
                  juce::PathStrokeType (layoutMetricsFor (this).getLineThickness()));
}

//==============================================================================
CurveSequencerStep::CurveSequencerStep (int stepIndex, Parameter* valueParameterToUse, Parameter* curveParameterToUse)
    : index (stepIndex),
      valueParameter (valueParameterToUse),
      curveParameter (curveParameterToUse),
      valueId (hostaccess::idOf (valueParameterToUse)),
      curveId (hostaccess::idOf (curveParameterToUse))
{
    // Neither the step nor its footer takes clicks.
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (footer);

    // Either parameter may be null; a range is built only for one that exists.
    if (valueParameter != nullptr)
        valueRange = std::make_unique<ParameterRange> (*valueParameter);
    if (curveParameter != nullptr)
        curveRange = std::make_unique<ParameterRange> (*curveParameter);
}

void CurveSequencerStep::attach (juce::AudioProcessorValueTreeState& state)
{
    // A pipe already bound to a tree means attach ran before, so a second call neither listens
    // twice nor reloads values.
    if (changes.getTree() != nullptr)
        return;

    valueHostParameter = changes.listen (state, valueId);
    curveHostParameter = changes.listen (state, curveId);

    // Only host parameters that were found are read, and the type is rounded to the nearest whole
    // number, so 2.6 becomes 3.
    if (valueHostParameter != nullptr)
        setValue (hostaccess::value (valueHostParameter));
    if (curveHostParameter != nullptr)
        setCurveType (static_cast<int> (std::round (hostaccess::value (curveHostParameter))));

    markDirty();
}

void CurveSequencerStep::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A change is taken as a curve type only when the step's curve ID is not empty.
    if (parameterID == valueId)
        setValue (newValue);
    else if (curveId.isNotEmpty() && parameterID == curveId)
        setCurveType (static_cast<int> (std::round (newValue)));

    // The step is marked dirty even when the ID matches neither parameter.
    markDirty();
}

std::pair<float, float> CurveSequencerStep::curveEnds() const
{
    const float v = getValue();

    // Example with value 0.3: type 2 gives (0.3, 1), type 3 gives (1, 0.3), types 1 and 4 end at
    // nextValue, and 0 or any other type stays flat at 0.3.
    switch (getCurveType())
    {
        case 1: return { v, nextValue };
        case 2: return { v, 1.0f };
        case 3: return { 1.0f, v };
        case 4: return { v, nextValue };
        default: return { v, v };
    }
}

juce::Path CurveSequencerStep::createCurve (float w, float h) const
{
    const auto [a, b] = curveEnds();

    juce::Path curve;
    // Heights are flipped so that value 1 is at the top of the area.
    curve.startNewSubPath (0.0f, (1.0f - a) * h);

    if (getCurveType() == 4)
    {
        // Type 4 blends between the two heights along the ease at 21 points. Example with w = 40,
        // h = 88, a = 0.2 and b = 0.8: i = 10 gives t = 0.5 and the point (20, 44); other types
        // run straight to the end point.
        for (int i = 0; i <= 20; ++i)
        {
            const float t = static_cast<float> (i) / 20.0f;
            const float s = ease (t);
            curve.lineTo (t * w, ((1.0f - s) * (1.0f - a) + s * (1.0f - b)) * h);
        }
    }

    curve.lineTo (w, (1.0f - b) * h);
    return curve;
}

void CurveSequencerStep::resized()
{
    const auto height = static_cast<float> (getHeight());
    // The footer takes the rows below the curve area; at a height of 100 it starts at y = 88.
    footer.setBounds (0, static_cast<int> (curveAreaFraction * height), getWidth(),
                      static_cast<int> ((1.0f - curveAreaFraction) * height));
}

void CurveSequencerStep::paint (juce::Graphics& g)
{
    const float thickness = layoutMetricsFor (this).getLineThickness();
    const auto w = static_cast<float> (getWidth());
    // The curve is scaled to the curve area only, not to the footer.
    const float h = curveAreaFraction * static_cast<float> (getHeight());

    auto curve = createCurve (w, h);
    g.setColour (dimmed ? colour.withAlpha (static_cast<juce::uint8> (0x33)) : colour);
    g.strokePath (curve, juce::PathStrokeType (1.5f * thickness));

    // Closing the path along the bottom of the curve area turns the stroked line into the region
    // filled below it.
    curve.lineTo (w, h);
    curve.lineTo (0.0f, h);
    curve.closeSubPath();
    // The fill fades from alpha 0x33 at half height to 0x80 at the bottom, or to 0x0d when dimmed.
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (static_cast<juce::uint8> (0x33)), 0.0f, 0.5f * h,
                                             colour.withAlpha (static_cast<juce::uint8> (dimmed ? 0x0d : 0x80)), 0.0f, h,
                                             false));
    g.fillPath (curve);

    // A dimmed step shows no handle and no play marker.
    if (dimmed)
        return;

    // The handle: a round dot as wide as eight line thicknesses.
    const float handle = 8.0f * thickness;
    g.setColour (colour.brighter (0.3f).withAlpha (static_cast<juce::uint8> (0xb2)));
    g.fillEllipse (w * 0.5f - handle * 0.5f, (1.0f - getValue()) * h - handle * 0.5f, handle, handle);

    // A negative play position hides the marker. Otherwise a line runs down the full height,
    // footer included, with a dot at the live output value.
    if (playPosition >= 0.0f)
    {
        g.setColour (juce::Colour (palette::cream));
        g.fillRect (w * playPosition - thickness / 2.0f, 0.0f, thickness, static_cast<float> (getHeight()));
        g.fillEllipse (w * playPosition - handle * 0.5f, (1.0f - playValue) * h - handle * 0.5f, handle, handle);
    }
}

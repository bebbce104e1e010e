/*
 * Shows and edits two threshold lines of a compressor band as host parameters, with both placed on
 * the upper parameter's range. valueAt turns a y position into a value and onScale turns a value
 * into a height. A press picks the line or lines to move and records their values and the pressed
 * value. Each drag then moves them by the pointer's change and pushes the other line out of the
 * way. Hovering uses the same rule as a press, so the thickened lines are the ones a press would
 * grab.
 */
#include "ui/views/MultibandCompressorBandView.h"

#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

namespace
{
constexpr float shade = 0.71428573f;

juce::Colour lightened (juce::Colour c)
{
    // Keeps the shade fraction of each channel's distance from 255, so 0 becomes 72. darkened
    // scales toward 0, so 255 becomes 182.
    auto channel = [] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - (255.0f - v) * shade); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour darkened (juce::Colour c)
{
    auto channel = [] (juce::uint8 v) { return static_cast<juce::uint8> (v * shade); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

float MultibandCompressorBandView::valueAt (float y) const
{
    if (upperHostParameter == nullptr || getHeight() <= 0)
        return 0.0f;

    const auto& range = upperHostParameter->getNormalisableRange();
    // y = 0 is the range's end and y = height is its start. Positions beyond the view are clamped,
    // so a drag outside keeps the extreme value.
    const float proportion = juce::jlimit (0.0f, 1.0f, 1.0f - y / static_cast<float> (getHeight()));
    return range.snapToLegalValue (range.convertFrom0to1 (proportion));
}

float MultibandCompressorBandView::onScale (float value) const
{
    // NaN maps to the bottom, and any value is clamped to the range first.
    if (upperHostParameter == nullptr || std::isnan (value))
        return 0.0f;

    const auto& range = upperHostParameter->getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, value)));
}

bool MultibandCompressorBandView::isNear (float value, const juce::RangedAudioParameter* line) const
{
    // The distance is in parameter units, and a missing line is never near.
    return line != nullptr && std::abs (value - hostaccess::value (line)) <= nearDistance;
}

std::vector<juce::RangedAudioParameter*> MultibandCompressorBandView::grabbedParameters() const
{
    std::vector<juce::RangedAudioParameter*> parameters;
    for (const auto& grab : grabbed)
        parameters.push_back (grab.first);
    return parameters;
}

void MultibandCompressorBandView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float t = layoutMetricsFor (*this).getLineThickness();

    if (lowerHostParameter != nullptr && upperHostParameter != nullptr)
    {
        const juce::uint8 alpha = dimmed ? 0x1a : 0x66;
        const float lower = onScale (hostaccess::value (lowerHostParameter));
        const float upper = onScale (hostaccess::value (upperHostParameter));
        // Heights count up from the bottom. The lower tint fills from the lower line down, and the
        // darker tint fills from the top down to the upper line.
        const float yL = (1.0f - lower) * h;
        const float yU = (1.0f - upper) * h;

        g.setColour (lightened (colour).withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, yL, w, h * lower));
        g.setColour (darkened (colour).withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, yU));

        g.setColour (dimmed ? juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x80)) : juce::Colours::white);
        g.drawLine (0.0f, yU, w, yU, (upperHovered && ! dimmed) ? 2.0f * t : t);
        g.drawLine (0.0f, yL, w, yL, (lowerHovered && ! dimmed) ? 2.0f * t : t);
    }

    if (! dimmed && upperHostParameter != nullptr)
    {
        // The level bar is 8 line thicknesses wide and centred. Level B grows up from the bottom,
        // while level A is a marker 2 thicknesses tall that starts at its level and extends down.
        const float q = 8.0f * t;
        const float levelB = onScale (shownLevelB);
        const float levelA = onScale (shownLevelA);

        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> ((w - q) / 2.0f, (1.0f - levelB) * h, q, levelB * h));
        g.setColour (juce::Colour (palette::orange));
        g.fillRect (juce::Rectangle<float> ((w - q) / 2.0f, (1.0f - levelA) * h, q, 2.0f * t));
    }

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * t);
}

void MultibandCompressorBandView::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;

    // The undo step begins and the old grab is dropped even when a parameter is missing, so a drag
    // after such a press does nothing.
    hostaccess::beginUndoStep (tree);
    grabbed.clear();

    if (lowerHostParameter == nullptr || upperHostParameter == nullptr)
        return;

    pressValue = valueAt (event.position.y);
    const float upper = hostaccess::value (upperHostParameter);
    const float lower = hostaccess::value (lowerHostParameter);

    // The checks run upper first, so a press near both lines takes the upper. With the upper at
    // -10 and the lower at -20, a press at -12 takes only the upper, while a press at -15 takes
    // both.
    if (pressValue > upper || isNear (pressValue, upperHostParameter))
        grabbed.emplace_back (upperHostParameter, upper);
    else if (pressValue < lower || isNear (pressValue, lowerHostParameter))
        grabbed.emplace_back (lowerHostParameter, lower);
    else
    {
        grabbed.emplace_back (upperHostParameter, upper);
        grabbed.emplace_back (lowerHostParameter, lower);
    }

    // Each grabbed parameter opens its gesture before any value changes.
    for (const auto& grab : grabbed)
        gesture.begin (grab.first);
}

void MultibandCompressorBandView::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || grabbed.empty())
        return;

    const float f = valueAt (event.position.y);

    for (const auto& [line, atPress] : grabbed)
    {
        // Each line moves by the pointer's change from the press, so the gap between them holds
        // when both move. With a press at -15 on -10/-20, a drag to -5 gives 0/-10.
        hostaccess::assign (line, f - pressValue + atPress);

        // Reads back the values the parameters now hold to test the order.
        const float upper = hostaccess::value (upperHostParameter);
        const float lower = hostaccess::value (lowerHostParameter);

        // The line just set pushes the other one ahead of it.
        if (line == upperHostParameter && upper < lower)
        {
            // The pushed line was not grabbed, so its gesture opens here before it is set.
            gesture.begin (lowerHostParameter);
            hostaccess::assign (lowerHostParameter, upper);
        }
        else if (line == lowerHostParameter && lower > upper)
        {
            gesture.begin (upperHostParameter);
            hostaccess::assign (upperHostParameter, lower);
        }
    }

    repaint();
}

void MultibandCompressorBandView::mouseUp (const juce::MouseEvent&)
{
    // An empty grab list makes any further drag without a new press do nothing.
    grabbed.clear();
    gesture.end();
}

void MultibandCompressorBandView::mouseMove (const juce::MouseEvent& event)
{
    if (lowerHostParameter == nullptr || upperHostParameter == nullptr)
        return;

    const float d = valueAt (event.position.y);
    const bool wasUpper = upperHovered, wasLower = lowerHovered;

    // Uses the press's order of tests, so hovering between the lines thickens both.
    if (d > hostaccess::value (upperHostParameter) || isNear (d, upperHostParameter))
    {
        upperHovered = true;
        lowerHovered = false;
    }
    else if (d < hostaccess::value (lowerHostParameter) || isNear (d, lowerHostParameter))
    {
        upperHovered = false;
        lowerHovered = true;
    }
    else
    {
        upperHovered = true;
        lowerHovered = true;
    }

    // Repaints only when the highlight changes.
    if (wasUpper != upperHovered || wasLower != lowerHovered)
        repaint();
}

void MultibandCompressorBandView::mouseExit (const juce::MouseEvent&)
{
    // Repaints only if a line was highlighted.
    if (upperHovered || lowerHovered)
        repaint();

    upperHovered = false;
    lowerHovered = false;
}

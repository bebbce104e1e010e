/*
 * Shows a frequency range as two handles on one horizontal bar. Handle positions run from 0 to 1
 * along a scale that is linear in hzToMidiNote between each parameter's minimum and maximum.
 * mouseDown begins an undo step, picks the low handle, the high handle or both, begins host
 * gestures and applies the press. dragStep then writes the atomic positions and the host
 * parameters, and mouseUp applies the last point and ends the gestures. Paint draws three coloured
 * segments split at the handles, the handle bars and the two frequency readouts, taking the
 * readouts' text from the host parameters on each repaint.
 */
#include "ui/views/DoubleSliderView.h"

#include "engine/dsp/Conversions.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>
#include <cstring>

namespace
{
// The alpha given to a segment drawn faint.
constexpr juce::uint8 fadedAlpha = 0x4c;

std::unique_ptr<ParameterRange> rangeOf (const Parameter* parameter)
{
    // A null range later stops dragStep from writing that handle's parameter.
    return parameter != nullptr ? std::make_unique<ParameterRange> (*parameter) : nullptr;
}

juce::String hertzText (const juce::RangedAudioParameter* parameter)
{
    // A missing parameter leaves its readout blank. Otherwise the value is rounded to whole hertz,
    // so 439.5 becomes "440 Hz".
    if (parameter == nullptr)
        return {};

    // Halves round away from zero.
    return juce::String (static_cast<long long> (std::llround (hostaccess::value (parameter)))) + " Hz";
}
} // namespace

DoubleSliderView::DoubleSliderView (Parameter* low, Parameter* high)
    : lowRange (rangeOf (low)), highRange (rangeOf (high)), lowParameter (low), highParameter (high)
{
    for (auto* readout : { &lowReadout, &highReadout })
    {
        readout->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*readout);
    }

    lowReadout.setJustificationType (juce::Justification::left);
    highReadout.setJustificationType (juce::Justification::right);
}

float DoubleSliderView::toPosition (float value, const ParameterRange& range)
{
    const float lowest = hzToMidiNote (range.minimum);
    const float span = hzToMidiNote (range.maximum) - lowest;

    // A zero or non-finite span (for example, equal ends) gives 0 instead of a division by zero or
    // NaN. Written this way, NaN is also caught.
    if (! (span != 0.0f) || ! std::isfinite (span))
        return 0.0f;

    return (hzToMidiNote (value) - lowest) / span;
}

void DoubleSliderView::setFromPosition (float position, juce::RangedAudioParameter* hostParameter,
                                        const ParameterRange& range)
{
    const float lowest = hzToMidiNote (range.minimum);
    const float highest = hzToMidiNote (range.maximum);
    // This is the inverse of toPosition: position 0 gives the note of range.minimum and 1 that of
    // range.maximum. Positions outside 0 to 1 are not limited here.
    hostaccess::assign (hostParameter, midiNoteToHz (lowest + (highest - lowest) * position));
}

void DoubleSliderView::setSegmentColours (const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size() && i < segmentColours.size(); ++i)
    {
        juce::uint32 argb = 0;
        static_assert (sizeof (argb) == sizeof (float));
        // The float's bits are copied into the integer rather than converted as a number, so the
        // ARGB pattern survives unchanged.
        std::memcpy (&argb, &values[i], sizeof (argb));
        segmentColours[i] = juce::Colour (argb);
    }
}

void DoubleSliderView::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || getWidth() <= 0)
        return;

    hostaccess::beginUndoStep (tree);

    const float p = event.position.x / static_cast<float> (getWidth());
    const float low = lowPosition.load (std::memory_order_relaxed);
    const float high = highPosition.load (std::memory_order_relaxed);
    const float toLow = std::abs (p - low);
    const float toHigh = std::abs (p - high);
    pressPosition = p;

    // The whole range moves only on a press strictly between the handles and more than 0.05 of the
    // width from each. With low 0.2 and high 0.6, a press at 0.4 moves both, while a press at 0.23
    // drags the low handle. When the handles have crossed, no press is between them.
    if (low < p && p < high && toLow > 0.05f && toHigh > 0.05f)
    {
        dragMode = dragBoth;
        lowAtPress = low;
        highAtPress = high;
        // Both parameters join one gesture, so the move is one host gesture.
        gesture.begin (lowHostParameter);
        gesture.begin (highHostParameter);
    }
    else
    {
        // A tie goes to the high handle.
        dragMode = toLow < toHigh ? dragLow : dragHigh;
        gesture.begin (dragMode == dragLow ? lowHostParameter : highHostParameter);
    }

    // A single handle jumps to the press point. For a whole-range drag the shift is 0 here, so the
    // positions stay as they were, only limited to 0 to 1.
    dragStep (event);
}

void DoubleSliderView::mouseDrag (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
        dragStep (event);
}

void DoubleSliderView::mouseUp (const juce::MouseEvent& event)
{
    // The release point is applied before the drag ends, so the last position reaches the host.
    if (! event.mods.isRightButtonDown())
        dragStep (event);

    dragMode = dragNone;
    gesture.end();
}

void DoubleSliderView::dragStep (const juce::MouseEvent& event)
{
    if (dragMode == dragNone || getWidth() <= 0)
        return;

    // Not clamped: beyond the bar's ends the pitch scale extrapolates and the host's range holds.
    const float p = event.position.x / static_cast<float> (getWidth());

    switch (dragMode)
    {
        case dragLow:
            lowPosition.store (p, std::memory_order_relaxed);
            if (lowRange != nullptr)
                setFromPosition (p, lowHostParameter, *lowRange);
            break;

        case dragHigh:
            highPosition.store (p, std::memory_order_relaxed);
            if (highRange != nullptr)
                setFromPosition (p, highHostParameter, *highRange);
            break;

        case dragBoth:
        {
            const float shift = p - pressPosition;
            // Each end is limited separately, so pushing past an edge narrows the range. With low
            // 0.2, high 0.6 and a shift of +0.5, low becomes 0.7 and high becomes 1.
            const float low = juce::jlimit (0.0f, 1.0f, lowAtPress + shift);
            const float high = juce::jlimit (0.0f, 1.0f, highAtPress + shift);
            lowPosition.store (low, std::memory_order_relaxed);
            highPosition.store (high, std::memory_order_relaxed);

            if (lowRange != nullptr)
                setFromPosition (low, lowHostParameter, *lowRange);
            if (highRange != nullptr)
                setFromPosition (high, highHostParameter, *highRange);
            break;
        }

        // dragNone returns early above, so only unknown values reach this branch.
        default:
            break;
    }

    repaint();
}

void DoubleSliderView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float x1 = w * lowPosition.load (std::memory_order_relaxed);
    const float x2 = w * highPosition.load (std::memory_order_relaxed);

    auto segment = [&] (int k, bool faint)
    {
        const auto fill = segmentColours[static_cast<size_t> (k)];
        g.setColour (faint ? fill.withAlpha (fadedAlpha) : fill);
    };

    segment (0, fadedSegments[0]);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, x1, h));
    segment (1, fadedSegments[1] || dimmed);
    // When the handles have crossed, the middle width is floored at 0. The middle segment is also
    // faint while the view is dimmed.
    g.fillRect (juce::Rectangle<float> (x1, 0.0f, std::max (x2 - x1, 0.0f), h));
    segment (2, fadedSegments[2]);
    g.fillRect (juce::Rectangle<float> (x2, 0.0f, w - x2, h));

    g.setColour (juce::Colours::white);
    // Each handle is a bar 4 pixels wide centred on its position, covering the middle 70 % of the
    // height.
    g.fillRoundedRectangle (x1 - 2.0f, 0.15f * h, 4.0f, 0.7f * h, 1.6f);
    g.fillRoundedRectangle (x2 - 2.0f, 0.15f * h, 4.0f, 0.7f * h, 1.6f);

    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * layoutMetricsFor (*this).getLineThickness());

    // The readouts are refreshed on every repaint, so they follow the host values after each drag
    // step.
    lowReadout.setText (hertzText (lowHostParameter), juce::dontSendNotification);
    highReadout.setText (hertzText (highHostParameter), juce::dontSendNotification);
}

void DoubleSliderView::resized()
{
    const auto font = layoutMetricsFor (*this).getKitFont();

    for (auto* readout : { &lowReadout, &highReadout })
    {
        // Both readouts cover the whole view; their justification places them at the two ends.
        readout->setBounds (getLocalBounds());
        readout->setFont (font);
    }
}

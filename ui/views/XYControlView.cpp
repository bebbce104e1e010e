/*
 * A pad over two parameters. setParameters builds a linear range and an ID for each axis.
 * handleParameterChange (from listeners on any thread) and syncPositionFromParameters store
 * normalised positions in atomics, which paint reads. A press opens an undo step and the gestures,
 * a drag writes the pointer's position into both host parameters, and a release either keeps the
 * values (latching) or writes the minima before closing the gestures. Hover only marks the pad
 * dirty; refreshIfDirty repaints on the message thread.
 */
#include "ui/views/XYControlView.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/LayoutMetrics.h"

namespace
{
// Alpha as a proportion, 0 at or below 0 and opaque at or above 1.
juce::Colour withProportionalAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}
} // namespace

void XYControlView::setParameters (Parameter* x, Parameter* y)
{
    xParameter = x;
    yParameter = y;
    // A null parameter leaves its range null, and dragging and listener updates then skip that
    // axis.
    xRange = x != nullptr ? std::make_unique<ParameterRange> (*x) : nullptr;
    yRange = y != nullptr ? std::make_unique<ParameterRange> (*y) : nullptr;
    xParameterId = xRange != nullptr ? juce::String::fromUTF8 (xRange->name.c_str()) : juce::String();
    yParameterId = yRange != nullptr ? juce::String::fromUTF8 (yRange->name.c_str()) : juce::String();
}

void XYControlView::refreshIfDirty()
{
    // exchange lowers the flag, so several marks between refreshes give one repaint.
    if (dirty.exchange (false, std::memory_order_relaxed))
        repaint();
}

void XYControlView::setParameterValue (float proportion, juce::RangedAudioParameter* hostParameter,
                                       ParameterRange& range)
{
    // The mapping is linear: proportion 0.25 over 20 to 100 gives 40.
    hostaccess::assign (hostParameter, range.minimum + (range.maximum - range.minimum) * proportion);
}

void XYControlView::toNormalised (float value, float& normalised, ParameterRange& range)
{
    const float span = range.maximum - range.minimum;
    // An empty range gives 0 instead of dividing by zero; 60 over 20 to 100 gives 0.5.
    normalised = span != 0.0f ? (value - range.minimum) / span : 0.0f;
}

void XYControlView::handleParameterChange (const juce::String& parameterId, float value)
{
    float normalised = 0.0f;

    // else-if: when both axes share an ID, only x moves.
    if (xRange != nullptr && parameterId == xParameterId)
    {
        toNormalised (value, normalised, *xRange);
        xPosition.store (normalised, std::memory_order_relaxed);
    }
    else if (yRange != nullptr && parameterId == yParameterId)
    {
        toNormalised (value, normalised, *yRange);
        yPosition.store (normalised, std::memory_order_relaxed);
    }
}

void XYControlView::syncPositionFromParameters()
{
    // The host parameter's own normalisation, which differs from the linear one for skewed ranges.
    auto position = [] (const juce::RangedAudioParameter& p)
    {
        const auto& range = p.getNormalisableRange();
        return range.convertTo0to1 (range.snapToLegalValue (hostaccess::value (&p)));
    };

    if (xHostParameter != nullptr)
        xPosition.store (position (*xHostParameter), std::memory_order_relaxed);
    if (yHostParameter != nullptr)
        yPosition.store (position (*yHostParameter), std::memory_order_relaxed);
}

void XYControlView::updateFromMouse (const juce::MouseEvent& event)
{
    // The dragging check stops writes after a release or a right press; the size check keeps the
    // divisions defined.
    if (! dragging || getWidth() <= 0 || getHeight() <= 0)
        return;

    const float x = juce::jlimit (0.0f, 1.0f, static_cast<float> (event.x) / static_cast<float> (getWidth()));
    // y is inverted so that the bottom is 0: at height 100, y 25 gives 0.75. Clamping pins a
    // pointer outside the pad to the edge.
    const float y = juce::jlimit (0.0f, 1.0f, 1.0f - static_cast<float> (event.y) / static_cast<float> (getHeight()));
    xPosition.store (x, std::memory_order_relaxed);
    yPosition.store (y, std::memory_order_relaxed);

    // Positions are stored for both axes, but only bound axes write a parameter.
    if (xRange != nullptr)
        setParameterValue (x, xHostParameter, *xRange);
    if (yRange != nullptr)
        setParameterValue (y, yHostParameter, *yRange);

    repaint();
}

void XYControlView::beginPress()
{
    hostaccess::beginUndoStep (parameterTree);

    // One press, one gesture per parameter, however long the drag.
    gesture.end();
    // Ending first closes any gestures still open from an earlier press.
    gesture.begin (xHostParameter);
    gesture.begin (yHostParameter);
}

void XYControlView::endPress()
{
    gesture.end();
}

void XYControlView::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    // Hover changes only the handle size; the repaint waits for refreshIfDirty.
    dirty.store (true, std::memory_order_relaxed);
}

void XYControlView::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    dirty.store (true, std::memory_order_relaxed);
}

void XYControlView::mouseDown (const juce::MouseEvent& event)
{
    // The right button belongs to the container's description hand-over.
    if (event.mods.isRightButtonDown())
        return;

    // The gestures open before the first write of the press.
    beginPress();
    dragging = true;
    updateFromMouse (event);
}

void XYControlView::mouseDrag (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown())
        updateFromMouse (event);
}

void XYControlView::mouseUp (const juce::MouseEvent& event)
{
    // A right-button release clears dragging but leaves the gestures open; any other release here
    // keeps the values and ends the gestures.
    if (event.mods.isRightButtonDown() || latching || ! dragging)
    {
        if (! event.mods.isRightButtonDown())
            endPress();
        dragging = false;
        return;
    }

    // Non-latching: both positions and bound parameters return to proportion 0, inside the
    // still-open gestures.
    xPosition.store (0.0f, std::memory_order_relaxed);
    yPosition.store (0.0f, std::memory_order_relaxed);
    if (xRange != nullptr)
        setParameterValue (0.0f, xHostParameter, *xRange);
    if (yRange != nullptr)
        setParameterValue (0.0f, yHostParameter, *yRange);
    repaint();
    dragging = false;
    endPress();
}

void XYControlView::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float t = layoutMetricsFor (*this).getLineThickness();
    const juce::Colour white (palette::white);

    // With showOnlyWhileDragging set and no drag, only the border is drawn.
    if (! showOnlyWhileDragging || dragging)
    {
        const float x = xPosition.load (std::memory_order_relaxed);
        const float y = yPosition.load (std::memory_order_relaxed);

        if (backgroundFill)
        {
            // Each fill's alpha is 0.7 times its position, so x at 0.5 gives 0.35 and neither fill
            // becomes opaque.
            g.setColour (withProportionalAlpha (colour, 0.7f * x));
            g.fillRect (0.0f, 0.0f, w, h);
            g.setColour (withProportionalAlpha (white, 0.7f * y));
            g.fillRect (0.0f, 0.0f, w, h);
        }

        if (showHandle)
        {
            // The diameter is 12 line thicknesses, or 14 while hovered.
            const float d = t * (hovered ? 14.0f : 12.0f);
            const float r = d / 2.0f;
            // The handle never leaves the pad.
            const float cx = std::min (std::max (w * x, r), w - r);
            // With w 100, r 6 and x 0, cx is 6, so the circle touches the edge.
            const float cy = std::min (std::max ((1.0f - y) * h, r), h - r);

            if (! backgroundFill)
            {
                g.setColour (white.withAlpha (static_cast<juce::uint8> (0x4c)));
                g.fillRect (cx - t / 2.0f, 0.0f, t, h);
                g.fillRect (0.0f, cy - t / 2.0f, w, t);
            }

            g.setColour (white);
            g.fillEllipse (cx - r, cy - r, d, d);
            g.setColour (colour);
            const float inner = 0.9f * d;
            // The inner disc is 90% of the diameter, leaving a white ring.
            g.fillEllipse (cx - inner / 2.0f, cy - inner / 2.0f, inner, inner);
        }
    }

    g.setColour (white);
    // The border is drawn in every state.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * t);
}

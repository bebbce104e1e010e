/*
 * Draws a bend curve for one host parameter, plus a fainter curve for the engine's live bend when
 * that differs, and a dot for an engine value placed on the curve through inverseBend. paint reads
 * the bend through currentBend on every call. mouseDown opens an undo step and records the press
 * position and bend. mouseDrag turns diagonal movement into a new bend through the gesture object,
 * and mouseUp ends the gesture. Hover changes only flip hovered and set the dirty flag; they do
 * not repaint here.
 */
#include "ui/views/SimpleCurveView.h"

#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

float SimpleCurveView::bend (float l, float b)
{
    // For |l| up to 1 the denominator is 1 + b (1 - 2|l|), which stays at least 1 - |b|, so the
    // clamp keeps it above zero. Example: l = 0.5 and b = 0.5 give 0.25 / 1.0 = 0.25.
    b = juce::jlimit (-bendLimit, bendLimit, b);
    return l * (1.0f - b) / (b - 2.0f * std::abs (l) * b + 1.0f);
}

float SimpleCurveView::inverseBend (float m, float b)
{
    // Undoes bend for the same clamped b. Example: m = 0.25 and b = 0.5 give 0.375 / 0.75 = 0.5,
    // which returns the input of the bend example.
    b = juce::jlimit (-bendLimit, bendLimit, b);
    return m * (1.0f + b) / (1.0f - b + 2.0f * std::abs (m) * b);
}

juce::Path SimpleCurveView::createCurve (float bendValue, float w, float h, bool bipolar)
{
    juce::Path curve;
    curve.startNewSubPath (0.0f, h);

    // Takes 100 samples with x from 0 to 0.99; the closing point at x = 1 is added after the loop.
    // The start (0, h) and the end (w, 0) match bend(-1) = -1 in bipolar mode and bend(0) = 0 and
    // bend(1) = 1 in unipolar mode.
    for (int i = 0; i < 100; ++i)
    {
        const float x = static_cast<float> (i) / 100.0f;
        const float l = bipolar ? 2.0f * x - 1.0f : x;
        // Bipolar mode maps outputs -1 to 1 onto h down to 0, and unipolar mode maps 0 to 1 onto h
        // down to 0. Example: bipolar, b = 0, x = 0.75 gives l = 0.5 and y = 0.25 h.
        const float y = (1.0f - bend (l, bendValue)) * (bipolar ? 0.5f : 1.0f) * h;

        if (std::isfinite (y))
            curve.lineTo (w * x, y);
    }

    curve.lineTo (w, 0.0f);
    return curve;
}

float SimpleCurveView::currentBend() const
{
    return hostParameter != nullptr ? hostaccess::value (hostParameter) : defaultValue;
}

void SimpleCurveView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float thickness = layoutMetricsFor (this).getLineThickness();
    // Read once so that both curves and the dot use the same mode in one paint.
    const bool twoSided = bipolar.load (std::memory_order_relaxed);
    const float b = currentBend();

    auto drawCurve = [&] (float bendValue, float opacity, bool main)
    {
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (std::lround (opacity * 255.0f))));
        g.strokePath (createCurve (bendValue, w, h, twoSided),
                      juce::PathStrokeType ((main && hovered ? 2.2f : 1.8f) * thickness, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    };

    drawCurve (b, 0.5f, true);

    // The live curve is drawn only with a source and only when its bend differs from the
    // parameter's.
    if (liveValueSource != nullptr && liveBend != b)
        drawCurve (liveBend, 0.4f, false);

    if (displayValueSource != nullptr)
    {
        const float m = lastDisplayValue;
        // The shown value is taken as a curve output, and inverseBend finds the input that
        // produces it. Example: bipolar, b = 0, m = 0.5 gives x = 0.75 w and y = 0.25 h.
        const float l = inverseBend (m, b);
        const float x = w * (twoSided ? l * 0.5f + 0.5f : l);
        const float y = (1.0f - (twoSided ? m * 0.5f + 0.5f : m)) * h;
        const float diameter = 5.0f * thickness;

        if (std::isfinite (x) && std::isfinite (y))
        {
            g.setColour (colour);
            g.fillEllipse (x - diameter * 0.5f, y - diameter * 0.5f, diameter, diameter);
        }
    }

    g.setColour (juce::Colour (palette::white));
    g.drawRect (getLocalBounds().toFloat(), 0.5f * thickness);
}

void SimpleCurveView::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    dirty.store (true, std::memory_order_relaxed);
}

void SimpleCurveView::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    dirty.store (true, std::memory_order_relaxed);
}

void SimpleCurveView::mouseDown (const juce::MouseEvent& event)
{
    // A right press leaves pressing unset, so the drags that follow are ignored.
    if (event.mods.isRightButtonDown())
        return;

    hostaccess::beginUndoStep (tree);
    pressing = true;
    pressPosition = event.getPosition();
    // The drag is relative to the bend at the press, so the curve does not jump when the press
    // starts.
    bendAtPress = currentBend();
}

void SimpleCurveView::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressing || event.mods.isRightButtonDown() || hostParameter == nullptr)
        return;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Moving half the diagonal changes the bend by 1. Example: in a 200 by 150 view the half
    // diagonal is 125, so moving 10 px right and 10 px down moves about 14.14 px along the
    // diagonal and adds about 0.113.
    const float halfDiagonal = 0.5f * std::sqrt (w * w + h * h);
    if (halfDiagonal <= 0.0f)
        return;

    // Movement along the down-right diagonal, in pixels.
    const float moved = (static_cast<float> (event.y) * 0.7071f + static_cast<float> (event.x) * 0.7071f)
                        - (static_cast<float> (pressPosition.y) * 0.7071f + static_cast<float> (pressPosition.x) * 0.7071f);
    // No limit is applied to the sum here; bend() clamps only the b it is given.
    gestures.assign (hostParameter, moved / halfDiagonal + bendAtPress);
}

void SimpleCurveView::mouseUp (const juce::MouseEvent&)
{
    pressing = false;
    gestures.end();
}

void SimpleCurveView::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || hostParameter == nullptr)
        return;

    // A double click is one undo step of its own that assigns the default and ends at once.
    hostaccess::beginUndoStep (tree);
    gestures.assign (hostParameter, defaultValue);
    gestures.end();
}

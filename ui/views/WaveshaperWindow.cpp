/*
 * Plots the engine's waveshaper transfer curve over a grid, with an optional level line, and lets
 * one drag set two host parameters at once. curveValues samples inputs across the range, runs them
 * through the engine's shaper with the current drive and shape, and then adds a display-only
 * ripple. paint maps values to pixels at one grid unit per 1.0 on each axis. The grid is built on
 * the first paint after each resize; the level and curve paths are rebuilt on every paint. The
 * mouse methods wrap a drag in one undo step and gestures on both parameters.
 */
#include "ui/views/WaveshaperWindow.h"

#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

WaveshaperWindow::WaveshaperWindow (Parameter* first, Parameter* second)
    : firstParameter (first), secondParameter (second)
{
}

std::array<float, WaveshaperWindow::pointCount> WaveshaperWindow::curveValues()
{
    std::array<float, pointCount> y {};
    // Index 100 is input 0, and each index adds 1 / step. Example: range 2 gives step 50, so index
    // 0 is -2.
    const float step = 100.0f / range;

    for (int i = 0; i < pointCount; ++i)
        y[static_cast<size_t> (i)] = static_cast<float> (i - 100) / step;

    // The engine's own curve; the view's ripple, unlike the engine's, also bends the hard clip.
    WaveshaperParameters parameters;
    parameters.drive.value = drive;
    shaper.setType (shape);
    // Processed in place, so the inputs become the shaper's outputs.
    shaper.process (y.data(), pointCount, 0, parameters);

    if (rippleAmount != 0.0f)
        for (auto& v : y)
            v += 0.3f * rippleAmount * std::sin ((rippleFrequency * 5.0f + 0.1f) * v * 15.707964f);

    return y;
}

void WaveshaperWindow::resized()
{
    gridPath.clear();
    levelPath.clear();
    curvePath.clear();
}

void WaveshaperWindow::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float t = layoutMetricsFor (*this).getLineThickness();
    // A non-positive or non-finite range falls back to 1.6.
    const float r = range > 0.0f && std::isfinite (range) ? range : 1.6f;
    const float cx = w / 2.0f, cy = h / 2.0f;
    // Example: w = 320 and r = 1.6 give unitX = 100, so a value of 1 spans 100 px.
    const float unitX = w / (2.0f * r), unitY = h / (2.0f * r);

    if (gridPath.isEmpty())
    {
        // Centre lines plus lines at plus and minus 1 on each axis.
        auto vertical = [&] (float x) { gridPath.startNewSubPath (x, 0.0f); gridPath.lineTo (x, h); };
        auto horizontal = [&] (float y) { gridPath.startNewSubPath (0.0f, y); gridPath.lineTo (w, y); };
        vertical (cx);
        horizontal (cy);
        vertical (cx - unitX);
        vertical (cx + unitX);
        horizontal (cy + unitY);
        horizontal (cy - unitY);
    }

    g.setColour (juce::Colour (palette::midGrey));
    g.strokePath (gridPath, juce::PathStrokeType (0.5f * t));

    if (firstHostParameter != nullptr)
    {
        const float y = cy - level * unitY;
        levelPath.clear();
        levelPath.startNewSubPath (0.0f, y);
        levelPath.lineTo (w, y);
        g.setColour (juce::Colours::white);
        g.strokePath (levelPath, juce::PathStrokeType (t));
    }

    {
        const auto values = curveValues();
        curvePath.clear();
        // The curve starts at the left edge at level -1 and ends at the right edge at level +1.
        curvePath.startNewSubPath (0.0f, cy + unitY);

        for (int i = 0; i < pointCount; ++i)
        {
            const float x = static_cast<float> (i - 100) / (100.0f / r);
            const float y = values[static_cast<size_t> (i)];
            // A non-finite output is drawn at 0.
            curvePath.lineTo (x * unitX + cx, cy - (std::isfinite (y) ? y : 0.0f) * unitY);
        }

        curvePath.lineTo (w, cy - unitY);
    }

    g.setColour (dimmed ? palette::dimmed (colour) : colour);
    g.strokePath (curvePath, juce::PathStrokeType (1.5f * t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * t);
}

void WaveshaperWindow::mouseDown (const juce::MouseEvent& event)
{
    // Cleared first, so drags count only after a press that qualifies.
    dragging = false;

    if (event.mods.isRightButtonDown())
        return;

    // The undo step opens even when a parameter is missing.
    hostaccess::beginUndoStep (tree);

    if (! hasBothParameters())
        return;

    dragging = true;
    dragStart = event.getPosition();
    // Values at the press make the drag relative.
    firstAtPress = hostaccess::value (firstHostParameter);
    secondAtPress = hostaccess::value (secondHostParameter);
    gesture.begin (firstHostParameter);
    gesture.begin (secondHostParameter);
}

void WaveshaperWindow::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || ! dragging || ! hasBothParameters() || getWidth() <= 0 || getHeight() <= 0)
        return;

    const float r = range > 0.0f && std::isfinite (range) ? range : 1.6f;
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto position = event.getPosition();

    // Moving up one vertical grid unit raises the first parameter by 100. Example: h = 320 and r =
    // 1.6 give 100 px per unit, so dragging 50 px up adds 50.
    hostaccess::assign (firstHostParameter,
                        firstAtPress - static_cast<float> (position.y - dragStart.y) / (h / (2.0f * r)) * 100.0f);
    // w / r pixels change the second parameter by 1. Example: w = 320 and r = 1.6 give 200 px, so
    // dragging 40 px right adds 0.2.
    hostaccess::assign (secondHostParameter, secondAtPress + static_cast<float> (position.x - dragStart.x) / (w / r));
}

void WaveshaperWindow::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // Ends the gestures on every release, also after a press that began none.
    gesture.end();
}

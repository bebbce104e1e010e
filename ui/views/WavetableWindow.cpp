/*
 * Draws a wavetable held in a caller's float array, over a border. setTable stores the pointers
 * and derives the frame count. refreshFromSources polls a change flag and two live values, and
 * clears the cached outlines that a change makes stale. paint rebuilds any emptied outline through
 * addFrame before stroking it, so the points are computed only after a change, a resize or a new
 * table. A press or drag maps the pointer to the two host parameters through the gesture helper,
 * and every release ends the gestures.
 */
#include "ui/views/WavetableWindow.h"

#include "ui/lookandfeel/LayoutMetrics.h"

#include <algorithm>
#include <cmath>

WavetableWindow::WavetableWindow()
{
    stackOutline.setUsingNonZeroWinding (true);
    frameOutline.setUsingNonZeroWinding (true);
}

void WavetableWindow::setTable (const float* newTable, std::size_t size, const std::atomic<int>* newFrameCountSource,
                                std::atomic<bool>* tableChangedFlag)
{
    table = newTable;
    // A null table forces the size to 0, so hasTable fails whatever size was passed.
    tableSize = newTable != nullptr ? size : 0;
    frameCountSource = newFrameCountSource;
    tableChanged = tableChangedFlag;
    // The frame count depends on the new size, so it is taken before the next paint rebuilds the
    // cleared outlines.
    takeFrameCount();
    clearOutlines();
    repaint();
}

bool WavetableWindow::hasTable() const noexcept
{
    // A positive samplesPerFrame also keeps the division in takeFrameCount defined.
    return table != nullptr && frameCountSource != nullptr && samplesPerFrame > 0 && tableSize >= samplesPerFrame;
}

void WavetableWindow::takeFrameCount()
{
    if (frameCountSource == nullptr)
        return;

    // The claimed count is at least 1 and is cut to the whole frames held. For example, a claim of
    // 10 with 2000 floats and 400 per frame gives 5 frames, and 5 stacked frames. A table shorter
    // than one frame still yields a count of 1, but hasTable then fails.
    const auto claimed = static_cast<std::uint64_t> (std::max (1, frameCountSource->load (std::memory_order_relaxed)));
    const auto held = samplesPerFrame > 0 ? static_cast<std::uint64_t> (tableSize) / samplesPerFrame : 0;
    frameCount = std::max<std::uint64_t> (1, std::min (claimed, held));
    stackedFrames = std::min (frameCount, maximumStackedFrames);
}

void WavetableWindow::clearOutlines()
{
    stackOutline.clear();
    frameOutline.clear();
}

void WavetableWindow::refreshFromSources()
{
    bool changed = false;

    // exchange lowers the flag, so one raise causes one rebuild.
    if (tableChanged != nullptr && tableChanged->exchange (false, std::memory_order_relaxed))
    {
        clearOutlines();
        takeFrameCount();
        changed = true;
    }

    if (livePosition != nullptr)
    {
        const float live = livePosition->load (std::memory_order_relaxed);
        if (live != position)
        {
            // The position moves only the white frame, so the stack is kept.
            frameOutline.clear();
            position = live;
            changed = true;
        }
    }

    if (liveSecondValue != nullptr)
    {
        const float live = liveSecondValue->load (std::memory_order_relaxed);
        if (live != secondValue)
        {
            // A new second value discards both outlines, the stack included.
            clearOutlines();
            secondValue = live;
            changed = true;
        }
    }

    if (changed)
        repaint();
}

void WavetableWindow::addFrame (juce::Path& path, float tablePosition) const
{
    if (! hasTable())
        return;

    // A non-finite position falls back to the first frame.
    const float x = std::isfinite (tablePosition) ? juce::jlimit (0.0f, 1.0f, tablePosition) : 0.0f;
    const auto frames = static_cast<float> (frameCount);
    const auto stacked = static_cast<float> (stackedFrames);
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    // p is a fractional frame index, f and c are its neighbouring frames clamped to the last, and
    // t is the blend. For example, with 5 frames and x 0.6: p is 2.4, f is 2, c is 3 and t is 0.4.
    // With x at 1, f and c are both 4.
    const float p = (frames - 1.0f) * x;
    const auto f = std::min (static_cast<std::uint64_t> (std::floor (p)), frameCount - 1);
    const auto c = std::min (static_cast<std::uint64_t> (std::ceil (p)), frameCount - 1);
    const float t = p - static_cast<float> (f);
    // Depth runs from 1 at the first frame to 0 at the last; a single frame sits at 0.5.
    const float depth = frameCount == 1 ? 0.5f : 1.0f - p / (frames - 1.0f);

    auto y = [&] (std::uint64_t i)
    {
        float v = (1.0f - t) * table[f * samplesPerFrame + i] + t * table[c * samplesPerFrame + i];
        // Non-finite samples draw at 0, and others are clamped to ±8.
        v = std::isfinite (v) ? juce::jlimit (-8.0f, 8.0f, v) : 0.0f;

        if (mode3D)
            return ((stacked * depth + 1.0f) / (stacked + 2.0f) - v * 0.38f / stacked) * height;
        return (0.5f - v * 0.45f) * height;
    };

    path.startNewSubPath (0.0f, y (0));
    // x runs from 0 to (n-1)/n of the width, so the last sample stops short of the right edge.
    for (std::uint64_t i = 1; i < samplesPerFrame; ++i)
        path.lineTo (static_cast<float> (i) / static_cast<float> (samplesPerFrame) * width, y (i));
}

void WavetableWindow::paint (juce::Graphics& g)
{
    const float thickness = layoutMetricsFor (this).getLineThickness();

    if (hasTable())
    {
        if (mode3D)
        {
            if (stackOutline.isEmpty())
            {
                // Frames sit at the evenly spaced positions k/(n-1) from 0 to 1; a single frame
                // uses 0.
                const auto n = stackedFrames;
                for (std::uint64_t k = 0; k < n; ++k)
                    addFrame (stackOutline, n > 1 ? static_cast<float> (k) / static_cast<float> (n - 1) : 0.0f);
            }

            g.setColour (colour);
            g.strokePath (stackOutline, juce::PathStrokeType (thickness));
        }

        // The current frame is drawn in both modes, after the stack so it lies on top.
        if (frameOutline.isEmpty())
            addFrame (frameOutline, position);

        g.setColour (juce::Colour (palette::white));
        g.strokePath (frameOutline, juce::PathStrokeType (1.5f * thickness));
    }

    g.setColour (juce::Colour (palette::white));
    g.drawRect (getLocalBounds().toFloat(), 0.5f * thickness);
}

void WavetableWindow::resized()
{
    // The outlines are in pixels of the old size.
    clearOutlines();
}

void WavetableWindow::setFromMouse (const juce::MouseEvent& event)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // This guard keeps the divisions below defined.
    if (width <= 0.0f || height <= 0.0f)
        return;

    // The top gives 100 and the bottom 0. Horizontally, left is -100 and right 100; a width of 200
    // with x at 50 gives -50.
    gestures.assign (positionHostParameter, (1.0f - event.position.y / height) * 100.0f);
    gestures.assign (secondHostParameter, event.position.x * 200.0f / width - 100.0f);
}

void WavetableWindow::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;

    // The undo step is opened before the first assignment of the press.
    hostaccess::beginUndoStep (tree);
    pressing = true;
    setFromMouse (event);
}

void WavetableWindow::mouseDrag (const juce::MouseEvent& event)
{
    // The pressing check means a drag after an ignored right press writes nothing.
    if (pressing && ! event.mods.isRightButtonDown())
        setFromMouse (event);
}

void WavetableWindow::mouseUp (const juce::MouseEvent&)
{
    pressing = false;
    // The gestures end on every release, whichever button.
    gestures.end();
}

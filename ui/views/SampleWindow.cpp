/*
 * Draws the sample view. SampleWindow stacks its waveform rows under a read-heads layer and a
 * marker layer that share its bounds. Each SampleWaveform reduces the visible part of its source
 * to pointCount points in updateReduction. It caches the drawn outline in a Path, which setters
 * and resizes clear and paint rebuilds. A SampleCursor turns a left-button drag into a position
 * from 0 to 1 of its parent's width. SampleControlView clamps that position against the other
 * markers, passes it to its own delegate and lays the markers out again.
 */
#include "ui/views/SampleWindow.h"

#include "engine/dsp/TableInterpolation.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
/** An opacity as an alpha byte: clamped to 0 to 1, times 255, rounded. */
juce::uint8 alphaOf (float opacity)
{
    // jlimit does not catch NaN, so NaN is mapped to fully transparent first. For example, 0.5
    // gives 127.5, which rounds to 128.
    const float clamped = std::isnan (opacity) ? 0.0f : juce::jlimit (0.0f, 1.0f, opacity);
    return static_cast<juce::uint8> (std::lround (clamped * 255.0f));
}

/** A sample value as drawn: bounded, so that wild data cannot make a wild path. */
float drawable (float value)
{
    // Anything beyond ±8 is drawn at ±8. With a gain of 100 and a sample of 1, the point sits
    // seven half-heights above the top instead of far off the screen.
    return std::isfinite (value) ? juce::jlimit (-8.0f, 8.0f, value) : 0.0f;
}
} // namespace

//==============================================================================
SampleWaveform::SampleWaveform()
    : positions (pointCount, 0.0f), maxima (pointCount, 0.0f), minima (pointCount, 0.0f)
{
    // The outline runs forwards along the maxima and back along the minima, so places where the
    // loop crosses itself are filled rather than left as holes.
    outline.setUsingNonZeroWinding (true);
    // The waveform takes no clicks itself, while its children still can.
    setInterceptsMouseClicks (false, true);
}

void SampleWaveform::setSource (const float* data, std::uint64_t length)
{
    source = data;
    // With null data the length becomes 0, so updateReduction returns at once and the points
    // computed before are kept.
    sourceLength = data != nullptr ? length : 0;
    updateReduction();
    outline.clear();
    repaint();
}

void SampleWaveform::setGain (float newGain)
{
    // Gain only scales the drawn heights, so the points stay and only the outline is rebuilt.
    gain = newGain;
    outline.clear();
    repaint();
}

void SampleWaveform::setReversed (bool shouldBeReversed)
{
    reversed = shouldBeReversed;
    updateReduction();
    outline.clear();
    repaint();
}

void SampleWaveform::setVisibleRange (float start, float end)
{
    visibleStart = start;
    visibleEnd = end;
    updateReduction();
    outline.clear();
    repaint();
}

void SampleWaveform::setHighlight (float start, float end)
{
    // The highlight only sets the clip in paint, so the cached outline stays valid.
    highlightStart = start;
    highlightEnd = end;
    repaint();
}

void SampleWaveform::updateReduction()
{
    if (source == nullptr || sourceLength == 0)
        return;

    const auto length = static_cast<float> (sourceLength);
    // This is the number of samples per point. For 48000 samples with a visible range of 0.25 to
    // 0.75, it is 24000 / 1000 = 24.
    const float perPoint = (visibleEnd - visibleStart) * length / static_cast<float> (pointCount);
    // In the same example, reading forwards starts at 12000 and steps +24. Reversed, it starts at
    // 36000 and steps -24, so point 999 lands at 12024.
    const float first = reversed ? length * (1.0f - visibleStart) : length * visibleStart;
    const float slope = reversed ? -perPoint : perPoint;

    for (std::uint64_t i = 0; i < pointCount; ++i)
        positions[i] = first + static_cast<float> (i) * slope;

    // Below two samples per point, a minimum and maximum would cover only one or two samples. The
    // interpolated values are written into maxima alone and paint draws them as an open line.
    if (perPoint < 2.0f)
    {
        interpolated = true;
        readTableInterpolated (positions.data(), source, sourceLength, maxima.data(), pointCount);
        return;
    }

    interpolated = false;
    // The length is truncated, so 24.7 samples per point gives slices of 24.
    const auto sliceLength = static_cast<std::int64_t> (perPoint);
    const auto last = static_cast<std::int64_t> (sourceLength);

    for (std::uint64_t i = 0; i < pointCount; ++i)
    {
        // Forwards a slice starts at its point; backwards it ends there, so that the first point
        // of a reversed sample shows its last samples. Slices are cut at both ends of the source.
        const auto at = static_cast<std::int64_t> (std::floor (positions[i]));
        // Reversed, a point at 36000 reads the samples 35976 to 35999.
        auto begin = reversed ? at - sliceLength : at;
        auto end = begin + sliceLength;
        begin = std::clamp<std::int64_t> (begin, 0, last);
        end = std::clamp<std::int64_t> (end, 0, last);

        // The slice can be empty after clamping when it lies wholly before the first sample or
        // past the last. Because sourceLength is at least 1 here, last - 1 is a valid index.
        if (begin >= end)
        {
            // Rounding put the slice outside: the nearest sample stands for it.
            begin = std::clamp<std::int64_t> (at, 0, last - 1);
            end = begin + 1;
        }

        // The range holds at least one sample, so both iterators can be dereferenced.
        const auto [low, high] = std::minmax_element (source + begin, source + end);
        maxima[i] = *high;
        minima[i] = *low;
    }
}

void SampleWaveform::resized()
{
    // The outline's x and y coordinates come from the size, so a resize invalidates it.
    outline.clear();
}

void SampleWaveform::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // A value of 0 is drawn at the middle, +1 at the top edge and -1 at the bottom.
    const float m = height * 0.5f;
    const float thickness = layoutMetricsFor (this).getLineThickness();

    if (outline.isEmpty())
    {
        const float x0 = width * visibleStart;
        // The points span only the visible fraction of the width. With a range of 0.25 to 0.75 on
        // 800 px, they run from x = 200 to x = 600 in steps of 0.4.
        const float step = (visibleEnd - visibleStart) * width / static_cast<float> (pointCount);
        auto y = [&] (float value) { return m - m * drawable (gain * value); };

        outline.startNewSubPath (x0, y (maxima[0]));
        for (std::uint64_t i = 1; i < pointCount; ++i)
            outline.lineTo (x0 + static_cast<float> (i) * step, y (maxima[i]));

        // The path returns along the minima in reverse order, which closes the band between the
        // two curves.
        if (! interpolated)
        {
            for (auto i = pointCount; i-- > 0;)
                outline.lineTo (x0 + static_cast<float> (i) * step, y (minima[i]));
            outline.closeSubPath();
        }
    }

    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (juce::Colour (palette::grey));
    if (! interpolated)
        g.fillPath (outline);
    g.strokePath (outline, stroke);

    // Everything drawn after this is limited to the highlighted columns. The same outline is drawn
    // again there in the gradient, over the grey.
    g.reduceClipRegion (static_cast<int> (width * highlightStart), 0,
                        static_cast<int> ((highlightEnd - highlightStart) * width), getHeight());

    // The gradient is vertical: cream at the centre line and accent blue at 0.2 heights above and
    // below. Beyond those points it stays blue.
    juce::ColourGradient gradient (juce::Colour (palette::accentBlue), 0.0f, m - 0.2f * height,
                                   juce::Colour (palette::accentBlue), 0.0f, m + 0.2f * height, false);
    gradient.addColour (0.5, juce::Colour (palette::cream));
    g.setGradientFill (gradient);
    if (! interpolated)
        g.fillPath (outline);
    g.strokePath (outline, stroke);
}

//==============================================================================
SampleReadHeadsView::SampleReadHeadsView()
{
    // Like the waveform, this layer lets clicks fall through to whatever lies beneath it.
    setInterceptsMouseClicks (false, true);
}

void SampleReadHeadsView::paint (juce::Graphics& g)
{
    const float thickness = layoutMetricsFor (this).getLineThickness();
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    for (const auto& head : readHeads)
    {
        // Read heads are drawn across the full height, whatever the number of channels.
        g.setColour (juce::Colour (palette::white).withAlpha (alphaOf (head.opacity)));
        g.drawLine (width * head.position, 0.0f, width * head.position, height, 1.5f * thickness);
    }

    // Without this check, the division below would be by zero.
    if (channelCount == 0)
        return;

    // The integer division drops the remainder. With a height of 301 and 2 channels, each row is
    // 150 px and a mark on channel 1 is centred at 225 px before its offset.
    const auto row = static_cast<float> (static_cast<std::uint64_t> (getHeight()) / channelCount);
    const float diameter = 10.0f * thickness;

    for (const auto& mark : grainMarks)
    {
        const float y = (static_cast<float> (mark.channel) + 0.5f) * row + mark.verticalOffset * row * 0.4f;
        const float x = width * mark.position;
        g.setColour (juce::Colour (palette::white).withAlpha (alphaOf (mark.opacity)));
        g.fillEllipse (x - diameter * 0.5f, y - diameter * 0.5f, diameter, diameter);
    }
}

//==============================================================================
SampleCursor::SampleCursor (int cursorType, int cursorIndex, SampleCursorDelegate* cursorDelegate)
    : type (cursorType), index (cursorIndex), delegate (cursorDelegate)
{
}

void SampleCursor::paint (juce::Graphics& g)
{
    // While it is dragged, a marker shows cream instead of its own colour.
    const auto c = dragging ? juce::Colour (palette::cream) : colour;
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    juce::Path bracket;
    // A type 0 bracket has its spine on the left edge, and a type 1 bracket on the right. Any
    // other type draws no bracket but still gets the fill.
    if (type == 0)
    {
        bracket.startNewSubPath (width, 0.0f);
        bracket.lineTo (0.0f, 0.0f);
        bracket.lineTo (0.0f, height);
        bracket.lineTo (width, height);
    }
    else if (type == 1)
    {
        bracket.startNewSubPath (0.0f, 0.0f);
        bracket.lineTo (width, 0.0f);
        bracket.lineTo (width, height);
        bracket.lineTo (0.0f, height);
    }

    g.setColour (c);
    g.strokePath (bracket, juce::PathStrokeType (2.0f * layoutMetricsFor (this).getLineThickness()));

    // The fill fades from the marker colour at the spine to transparent at the open side.
    const float spine = type == 1 ? width : 0.0f;
    g.setGradientFill (juce::ColourGradient (c, spine, 0.0f, c.withAlpha (0.0f), width - spine, 0.0f, false));
    g.fillRect (getLocalBounds());
}

void SampleCursor::mouseDown (const juce::MouseEvent& event)
{
    // Only a left-button press starts a drag. Other presses leave dragging false, so the drag and
    // release that follow are ignored.
    if (! event.mods.isLeftButtonDown())
        return;

    dragging = true;
    repaint();

    if (delegate != nullptr)
        delegate->cursorPressed (index);
}

void SampleCursor::mouseDrag (const juce::MouseEvent& event)
{
    auto* parent = getParentComponent();
    // A parent of width 0 would make the division below meaningless.
    if (! dragging || parent == nullptr || parent->getWidth() <= 0)
        return;

    const auto inParent = event.getEventRelativeTo (parent).position;
    // The x position is measured in the parent, so it keeps working while the marker itself moves.
    // For example, x = 200 in an 800 px parent gives 0.25. The parent may then overwrite this with
    // a clamped value.
    position = juce::jlimit (0.0f, 1.0f, inParent.x / static_cast<float> (parent->getWidth()));

    if (delegate != nullptr)
        delegate->cursorMoved (index, position);
}

void SampleCursor::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;
    repaint();

    if (delegate != nullptr)
        delegate->cursorReleased (index);
}

//==============================================================================
SampleControlView::SampleControlView (SampleControlViewDelegate* controlDelegate) : delegate (controlDelegate)
{
    setInterceptsMouseClicks (false, true);

    // Index 0 is the start (red, opening right), 1 is the end (yellow, opening left) and 2 is the
    // loop start (orange, opening right).
    static constexpr juce::uint32 colours[cursorCount] { palette::red, palette::yellow, palette::orange };
    static constexpr int types[cursorCount] { 0, 1, 0 };

    for (int i = 0; i < cursorCount; ++i)
    {
        cursors.push_back (std::make_unique<SampleCursor> (types[i], i, this));
        cursors.back()->colour = juce::Colour (colours[i]);
    }

    // The start marker lies on top.
    for (int i = cursorCount; --i >= 0;)
        addAndMakeVisible (*cursors[static_cast<size_t> (i)]);
}

SampleControlView::~SampleControlView() = default;

void SampleControlView::cursorMoved (int index, float position)
{
    // An index out of range skips the clamping, and none of the delegate branches below match it.
    if (index >= 0 && index < cursorCount)
    {
        auto& start = cursors[0]->position;
        auto& end = cursors[1]->position;
        auto& loopStart = cursors[2]->position;

        // The dragged marker has moved itself; the others tell where it must stop.
        if (index == 0)
            position = juce::jmin (position, end);
        else if (index == 1)
            position = juce::jmax (position, start);
        else
            position = juce::jmax (start, juce::jmin (position, end));

        // The marker already stored the raw position itself, so the clamped one is written back
        // here. For example, with the end at 0.6, a start dragged to 0.7 stays at 0.6.
        cursors[static_cast<size_t> (index)]->position = position;
        // This runs after every move. A loop start at 0.4 becomes 0.5 when the start is dragged to
        // 0.5, but only the dragged marker's position is reported to the delegate.
        loopStart = juce::jmax (start, juce::jmin (loopStart, end));
    }

    if (delegate != nullptr)
    {
        if (index == 0)
            delegate->startCursorMoved (position);
        else if (index == 1)
            delegate->endCursorMoved (position);
        else if (index == 2)
            delegate->loopCursorMoved (position);
    }

    // Laying out again moves the marker components to the new positions.
    resized();
    repaint();
}

void SampleControlView::cursorPressed (int index)
{
    if (delegate != nullptr)
        delegate->cursorPressed (index);
}

void SampleControlView::cursorReleased (int index)
{
    if (delegate != nullptr)
        delegate->cursorReleased (index);
}

void SampleControlView::setCursorPosition (int index, float position)
{
    // Unlike a drag, this sets a position without clamping it against the other markers and
    // without telling the delegate.
    if (index < 0 || index >= cursorCount)
        return;

    cursors[static_cast<size_t> (index)]->position = position;
    resized();
    repaint();
}

void SampleControlView::setCursorPositions (float start, float end, float loopStart)
{
    cursors[0]->position = start;
    cursors[1]->position = end;
    cursors[2]->position = loopStart;
    resized();
    repaint();
}

void SampleControlView::resized()
{
    // This is the width of the marker box: seven line thicknesses by default.
    const float w = layoutMetricsFor (this).getLineThickness() * cursorWidthFactor;
    const auto width = static_cast<float> (getWidth());

    for (auto& marker : cursors)
    {
        float x = 0.0f;
        // A type 0 box starts at its position and a type 1 box ends there, so both spines sit on
        // the position. With 800 px, a position of 0.5 and w = 14, the boxes start at x = 400 and
        // x = 386.
        if (marker->type == 0)
            x = width * marker->position;
        else if (marker->type == 1)
            x = width * marker->position - w;
        else
            continue;

        marker->setBounds (static_cast<int> (x), 0, static_cast<int> (w), getHeight());
    }
}

void SampleControlView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    if (showLoopRegion)
    {
        const float a = cursors[2]->position;
        const float b = cursors[1]->position;
        // The region is a trapezoid from the loop start to the end, narrowed at the top by t on
        // each side. For 1000 px, positions 0.2 and 0.6 and a crossfade of 0.5, t = 100, so the
        // top runs from 300 to 500. A crossfade of 1 closes the top to a single point.
        const float t = (b - a) * width * 0.5f * crossfade;

        juce::Path region;
        region.startNewSubPath (width * a, height);
        region.lineTo (width * b, height);
        region.lineTo (width * b - t, 0.0f);
        region.lineTo (width * a + t, 0.0f);
        region.closeSubPath();

        g.setColour (juce::Colour (palette::accentBlue).withAlpha (static_cast<juce::uint8> (0x33)));
        g.fillPath (region);
    }

    if (showAnchor)
    {
        g.setColour (juce::Colour (palette::orange));
        g.drawLine (width * anchorPosition, 0.0f, width * anchorPosition, height,
                    layoutMetricsFor (this).getLineThickness());
    }
}

//==============================================================================
SampleWindow::SampleWindow (SampleControlViewDelegate* delegate) : markers (delegate)
{
    setInterceptsMouseClicks (false, true);

    // Two waveforms are always created. resized lays out at most rowCount of them and leaves any
    // others at their old bounds.
    for (std::uint64_t i = 0; i < 2; ++i)
    {
        waveforms.push_back (std::make_unique<SampleWaveform>());
        addAndMakeVisible (*waveforms.back());
    }

    // These are added after the waveforms, so the read heads draw over them and the markers over
    // both.
    addAndMakeVisible (readHeads);
    addAndMakeVisible (markers);
}

SampleWindow::~SampleWindow() = default;

void SampleWindow::resized()
{
    // A row count of zero would divide by zero below.
    if (rowCount == 0)
        return;

    // With a height of 301 and 2 rows, the row height is 150.5. Row 1 is then placed at y = 150
    // with a height of 150.
    const float rowHeight = static_cast<float> (getHeight()) / static_cast<float> (rowCount);

    for (std::uint64_t i = 0; i < rowCount && i < waveforms.size(); ++i)
        waveforms[i]->setBounds (0, static_cast<int> (static_cast<float> (i) * rowHeight), std::max (0, getWidth()),
                                 std::max (0, static_cast<int> (rowHeight)));

    readHeads.setBounds (getLocalBounds());
    markers.setBounds (getLocalBounds());
}

#pragma once

#include "ui/core/UIView.h"

#include <cstdint>
#include <memory>
#include <vector>

/** Receives the moves of the sample view's markers, as positions 0 to 1 along the whole sample. */
class SampleControlViewDelegate
{
public:
    virtual ~SampleControlViewDelegate() = default;
    virtual void startCursorMoved (float position) = 0;
    virtual void endCursorMoved (float position) = 0;
    virtual void loopCursorMoved (float position) = 0;
    /** A marker was pressed / released: one press is one undo step and one change gesture. */
    virtual void cursorPressed (int index) { juce::ignoreUnused (index); }
    virtual void cursorReleased (int index) { juce::ignoreUnused (index); }
};

/** Receives the drags of a single marker. */
class SampleCursorDelegate
{
public:
    virtual ~SampleCursorDelegate() = default;
    virtual void cursorMoved (int index, float position) = 0;
    virtual void cursorPressed (int index) { juce::ignoreUnused (index); }
    virtual void cursorReleased (int index) { juce::ignoreUnused (index); }
};

/**
    The outline of one row of a sample: the visible part of the source reduced to a fixed number
    of points (the minimum and maximum of each slice, or interpolated values when the points are
    finer than two samples), drawn grey with the highlighted part in the accent gradient.
*/
class SampleWaveform : public UIView
{
public:
    SampleWaveform();

    /** The sample's data for this row (not owned; must outlive the waveform or be replaced). */
    void setSource (const float* data, std::uint64_t length);
    void setGain (float newGain);
    void setReversed (bool shouldBeReversed);
    void setVisibleRange (float start, float end);
    void setHighlight (float start, float end);

    /** Recomputes the points from the source, the visible range and the direction. */
    void updateReduction();

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr std::uint64_t pointCount = 1000;

    const std::vector<float>& getPositions() const noexcept { return positions; }
    const std::vector<float>& getMaxima() const noexcept { return maxima; }
    const std::vector<float>& getMinima() const noexcept { return minima; }
    bool isInterpolated() const noexcept { return interpolated; }
    float getGain() const noexcept { return gain; }
    bool isReversed() const noexcept { return reversed; }
    float getVisibleStart() const noexcept { return visibleStart; }
    float getVisibleEnd() const noexcept { return visibleEnd; }
    float getHighlightStart() const noexcept { return highlightStart; }
    float getHighlightEnd() const noexcept { return highlightEnd; }

private:
    const float* source = nullptr;
    std::uint64_t sourceLength = 0;
    float gain = 1.0f;
    bool reversed = false;
    std::vector<float> positions, maxima, minima;
    bool interpolated = false;
    float visibleStart = 0.0f, visibleEnd = 1.0f;
    float highlightStart = 0.0f, highlightEnd = 1.0f;
    juce::Path outline;
};

/** A play position of the read-heads layer. */
struct SampleReadHead
{
    float position = 0.0f;
    float opacity = 1.0f;
};

/** A grain mark of the read-heads layer. */
struct SampleGrainMark
{
    int channel = 0;
    float position = 0.0f;
    /** Moves the mark by offset x 0.4 row heights, downwards when positive. */
    float verticalOffset = 0.0f;
    float opacity = 1.0f;
};

/** Play positions and grain marks over the waveforms. */
class SampleReadHeadsView : public UIView
{
public:
    SampleReadHeadsView();

    void paint (juce::Graphics& g) override;

    std::uint64_t channelCount = 2;
    std::vector<SampleReadHead> readHeads;
    std::vector<SampleGrainMark> grainMarks;
};

/** One draggable marker: a bracket opening to the right (type 0) or to the left (type 1) of its
    position. */
class SampleCursor : public UIView
{
public:
    SampleCursor (int type, int index, SampleCursorDelegate* delegate);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    const int type;
    float position = 0.0f;
    const int index;
    bool dragging = false;

private:
    SampleCursorDelegate* const delegate;
};

/** The three markers (start, end, loop start), the loop region and the zoom anchor line. A drag
    keeps the markers in order: the start stops at the end, the end at the start, the loop start
    between them, and a start or end dragged over the loop start takes it along. */
class SampleControlView : public UIView, public SampleCursorDelegate
{
public:
    explicit SampleControlView (SampleControlViewDelegate* delegate);
    ~SampleControlView() override;

    void cursorMoved (int index, float position) override;
    void cursorPressed (int index) override;
    void cursorReleased (int index) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    SampleCursor& getCursor (int index) { return *cursors.at (static_cast<size_t> (index)); }
    /** Moves a marker and lays the markers out again. */
    void setCursorPosition (int index, float position);
    /** Moves all three markers and lays them out once. */
    void setCursorPositions (float start, float end, float loopStart);

    float anchorPosition = 0.0f;
    bool showAnchor = false;
    bool showLoopRegion = false;
    /** Taper of the loop region, 0 to 1. */
    float crossfade = 0.0f;
    /** Marker width in line thicknesses. */
    float cursorWidthFactor = 7.0f;

    static constexpr int cursorCount = 3;

private:
    SampleControlViewDelegate* const delegate;
    std::vector<std::unique_ptr<SampleCursor>> cursors;
};

/** The content of the sample view: one waveform per row, the read heads and the markers. */
class SampleWindow : public UIView
{
public:
    explicit SampleWindow (SampleControlViewDelegate* delegate);
    ~SampleWindow() override;

    void resized() override;

    std::uint64_t rowCount = 2;
    std::vector<std::unique_ptr<SampleWaveform>> waveforms;
    SampleReadHeadsView readHeads;
    SampleControlView markers;
};

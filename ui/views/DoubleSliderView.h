#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/ParameterRange.h"
#include "ui/core/UIView.h"

#include <array>
#include <atomic>
#include <memory>

class Parameter;

/**
    A frequency range on one horizontal bar: a low and a high handle, each driving its own host
    parameter on a pitch scale between that parameter's minimum and maximum. A press between the
    handles, away from both, moves the whole range. Three coloured segments, the two frequencies
    in the corners.
*/
class DoubleSliderView : public UIView
{
public:
    enum DragMode
    {
        dragLow = 0,
        dragHigh = 1,
        dragBoth = 2,
        dragNone = 3
    };

    /** Either parameter may be null: that handle then has no range and moves nothing. */
    DoubleSliderView (Parameter* lowParameter, Parameter* highParameter);

    /** value as a position on the pitch scale of range: 0 at its minimum, 1 at its maximum. */
    static float toPosition (float value, const ParameterRange& range);
    /** Sets a host parameter to the frequency at a position on the pitch scale of range. */
    static void setFromPosition (float position, juce::RangedAudioParameter* hostParameter, const ParameterRange& range);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Replaces the first segment colours by ARGB values given bit for bit as floats; segments
        beyond the values given keep their colours, values beyond the third are ignored. */
    void setSegmentColours (const std::vector<float>& values);

    // Set by the container.
    std::unique_ptr<ParameterRange> lowRange, highRange;
    juce::RangedAudioParameter* lowHostParameter = nullptr;
    juce::RangedAudioParameter* highHostParameter = nullptr;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    Parameter* const lowParameter;
    Parameter* const highParameter;

    /** Handle positions on the bar, 0 (left) to 1 (right); written by the tree's listener on any
        thread and by the drag. */
    std::atomic<float> lowPosition { 0.0f }, highPosition { 0.0f };
    /** A repaint is pending. */
    std::atomic<bool> dirty { false };

    /** Segment k is drawn faint while entry k is set: state for the view's owner. */
    std::array<bool, 3> fadedSegments { false, false, false };
    /** Left of the low handle, between the handles, right of the high handle. */
    std::array<juce::Colour, 3> segmentColours { juce::Colour (0xff54bd61), juce::Colour (0xff00b8f8),
                                                 juce::Colour (0xffff6759) };

    int getDragMode() const noexcept { return dragMode; }
    juce::Label& getLowReadout() noexcept { return lowReadout; }
    juce::Label& getHighReadout() noexcept { return highReadout; }

private:
    void dragStep (const juce::MouseEvent& event);

    float pressPosition = 0.0f;
    float lowAtPress = 0.0f, highAtPress = 0.0f;
    int dragMode = dragNone;
    hostaccess::Gesture gesture;
    juce::Label lowReadout, highReadout;
};

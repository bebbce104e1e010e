#pragma once

#include "ui/views/XYControlView.h"

/**
    An XY pad with a third, hold parameter that is 1 while the pad is pressed and 0 after. It
    draws a square in the centre, a ring revealed along a pie slice, a readout that turns the
    y position into 50 to 2000 ms while held, and a small curve whose bend follows x.
*/
class ValdrixXYControlView : public XYControlView
{
public:
    ValdrixXYControlView();
    ~ValdrixXYControlView() override;

    /** The hold parameter and its range; null leaves the pad without one. */
    void setHoldParameter (Parameter* hold);

    /** Repaints when dirty, and on every call while pulsing. */
    void refreshIfDirty() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The ring of the design box (100 by 100 units), closed. */
    static juce::Path makeRingPath();

    /** Owned; null without a hold parameter. */
    std::unique_ptr<ParameterRange> holdRange;
    juce::String holdParameterId;
    /** Set by the container's attach. Not owned. */
    juce::RangedAudioParameter* holdHostParameter = nullptr;
    /** Not owned. */
    Parameter* holdParameter = nullptr;

    /** Sweep of the pie slice that reveals the ring, in turns (1: a full clockwise turn). The
        initial -1 shows the whole ring. */
    float progress = -1.0f;
    /** Animates a white overlay and keeps the view repainting on every refresh. */
    bool pulsing = false;
    /** Counts the refreshes that repainted. */
    int frameCounter = 0;

    juce::Label timeLabel;
    /** Kept empty. */
    juce::Label secondLabel;

private:
    /** Sets the hold parameter inside the press's gestures. */
    void setHold (float value);

    juce::Path ringPath;
    float labelHeight = 0.0f;
    float boxWidth = 0.0f;
    float edge = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValdrixXYControlView)
};

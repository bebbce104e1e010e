#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/UIView.h"

#include <atomic>

/**
    A bendable response curve over one parameter, the bend: a diagonal drag bends it, a double
    click restores the parameter's default. It may show the engine's live bend as a second curve
    and an engine value as a dot on the curve, and draws unipolar (0 to 1) or bipolar (-1 to 1).
*/
class SimpleCurveView : public UIView
{
public:
    SimpleCurveView() = default;

    /** The curve l (1 - b) / (b - 2 |l| b + 1): l itself at b = 0, bent towards the lower right
        for b towards 1 and the upper left for negative b; -1, 0 and 1 map to themselves. The
        bend is kept just inside -1 and 1, where the formula has no value at some points. */
    static float bend (float l, float b);
    /** The inverse of bend for the same b. */
    static float inverseBend (float m, float b);
    /** The largest bend magnitude the curve uses. */
    static constexpr float bendLimit = 0.9999f;

    /** The curve for a bend in a w by h area (unipolar or bipolar); points that are not numbers
        are left out. */
    static juce::Path createCurve (float bendValue, float w, float h, bool bipolar);

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** The bend: the host parameter's current value (0 without one). */
    float currentBend() const;

    /** Not owned; set by the container's attach. */
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    float defaultValue = 0.0f;
    /** The engine's live (normalised) value of the bend and the value shown as a dot; not owned. */
    const std::atomic<float>* liveValueSource = nullptr;
    const std::atomic<float>* displayValueSource = nullptr;

    /** Written by the container's listener on any thread. */
    std::atomic<bool> dirty { true };
    std::atomic<bool> bipolar { false };

    float lastLiveValue = 0.0f;
    float liveBend = 0.0f;
    float lastDisplayValue = 0.0f;
    bool hovered = false;

private:
    juce::Point<int> pressPosition;
    float bendAtPress = 0.0f;
    bool pressing = false;
    hostaccess::Gesture gestures;
};

#pragma once

#include "engine/dsp/Waveshaper.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/core/UIView.h"

#include <array>

class Parameter;

/**
    A waveshaper's transfer curve from -range to +range on both axes: a grey grid, the curve of the
    selected shape computed by the engine's own Waveshaper, an optional white level line, and a
    frame. A drag changes two host parameters, the first vertically, the second horizontally.
*/
class WaveshaperWindow : public UIView
{
public:
    /** Points of the curve: i = -100 ... 100. */
    static constexpr int pointCount = 201;

    /** Either parameter may be null: then the window ignores drags and draws no level line. */
    WaveshaperWindow (Parameter* firstParameter = nullptr, Parameter* secondParameter = nullptr);

    /** The curve's y at the 201 points x = i / (100 / range), i = -100 ... 100, ripple included. */
    std::array<float, pointCount> curveValues();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Plain settings of the window; nothing in the kit changes them.
    int shape = Waveshaper::hardClip;
    float level = 0.0f;
    float drive = 1.0f;
    float rippleAmount = 0.0f;
    float rippleFrequency = 0.0f;
    float range = 1.6f;

    // Set by the container.
    juce::AudioProcessorValueTreeState* tree = nullptr;
    Parameter* const firstParameter;
    Parameter* const secondParameter;
    juce::RangedAudioParameter* firstHostParameter = nullptr;
    juce::RangedAudioParameter* secondHostParameter = nullptr;

private:
    bool hasBothParameters() const noexcept { return firstHostParameter != nullptr && secondHostParameter != nullptr; }

    Waveshaper shaper;
    juce::Path gridPath, levelPath, curvePath;
    juce::Point<int> dragStart;
    float firstAtPress = 0.0f, secondAtPress = 0.0f;
    bool dragging = false;
    hostaccess::Gesture gesture;
};

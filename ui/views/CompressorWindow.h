#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/UIView.h"

#include <array>
#include <atomic>

/**
    A compressor's static curve: a dashed 1:1 diagonal, the transfer curve with its knee and
    offset, a translucent band for the current level, and a frame. Five display values of the
    engine drive it:
    - 0: the corner level in dB (the window spans -60 to 0 dB on both axes);
    - 1: the slope reduction above the corner, 0 (no reduction: the curve keeps rising 1:1) to
         1 (flat), so a ratio r is 1 - 1/r;
    - 2: the knee width in dB;
    - 3: the current level in dB + 100, shaded from the left;
    - 4: a vertical offset in dB.
    A drag sets two host parameters, one along each diagonal of the window.
*/
class CompressorWindow : public UIView
{
public:
    static constexpr int valueCount = 5;

    /** The curve of the given display values in a window of w x h, open (not closed along the
        bottom). */
    static juce::Path curvePath (const std::array<float, valueCount>& values, float w, float h);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Set by the container's attach.
    juce::AudioProcessorValueTreeState* tree = nullptr;
    /** The engine's display values of the main parameter (five), or null. */
    const std::atomic<float>* displayValues = nullptr;
    juce::RangedAudioParameter* firstHostParameter = nullptr;
    juce::RangedAudioParameter* secondHostParameter = nullptr;

    /** The display values at the last repaint; written by the container's refresh. */
    std::array<float, valueCount> shownValues {};

private:
    juce::Point<float> dragStart;
    float firstAtPress = 0.0f, secondAtPress = 0.0f;
    hostaccess::Gesture gesture;
};

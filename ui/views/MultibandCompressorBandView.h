#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/UIView.h"

#include <utility>
#include <vector>

/**
    One band of a multiband compressor: a vertical scale with a lower and an upper line (two host
    parameters), the area above the upper and below the lower line tinted, a level bar and an
    orange marker from two display values. Both lines and both levels are placed on the upper
    parameter's range. Dragging near a line moves it, between the lines moves both; the upper line
    never ends below the lower one.
*/
class MultibandCompressorBandView : public UIView
{
public:
    /** How close (in the parameters' units) a value must be to a line to take it. */
    static constexpr float nearDistance = 3.0f;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** The upper parameter's value under a y position (snapped, within its range). */
    float valueAt (float y) const;
    /** A value as 0 to 1 of the upper parameter's range; 0 without it. */
    float onScale (float value) const;

    /** Display values 0 and 1 of the band at the last repaint. */
    float shownLevelA = 0.0f, shownLevelB = 0.0f;

    // Set by the band's attach.
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* lowerHostParameter = nullptr;
    juce::RangedAudioParameter* upperHostParameter = nullptr;

    bool isUpperHovered() const noexcept { return upperHovered; }
    bool isLowerHovered() const noexcept { return lowerHovered; }
    /** The host parameters a drag is moving, upper first when both. */
    std::vector<juce::RangedAudioParameter*> grabbedParameters() const;

private:
    bool isNear (float value, const juce::RangedAudioParameter* line) const;

    std::vector<std::pair<juce::RangedAudioParameter*, float>> grabbed;
    float pressValue = 0.0f;
    bool upperHovered = false, lowerHovered = false;
    hostaccess::Gesture gesture;
};

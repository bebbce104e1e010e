#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/UIContainer.h"

#include <atomic>
#include <string>
#include <vector>

class Parameter;

/**
    A container that paints itself: a band with inward-curved edges, a logarithmic frequency grid,
    and, when its owner supplies them, the notches of a two-channel phaser as bars in a rainbow
    gradient. A horizontal drag moves one frequency parameter by 127 semitones per width.
*/
class PhaserViewContainer : public UIContainer
{
public:
    PhaserViewContainer (Parameter* mainParameter, Parameter* frequencyParameter, std::string label);

    /** Finds the frequency's host parameter (null when the tree has none). */
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    /** A right press changes nothing and describes nothing. */
    void containerMouseDown (const juce::MouseEvent&) override {}

    /** x of a frequency's grid line on a container of width w. */
    float gridX (float hertz, float w) const;

    // State for the container's owner; nothing in the kit writes it.
    int notchCount = 1;
    float barWidth = 4.0f;
    float opacity = 1.0f;
    /** The notches' centres of channels 0 and 1 as note numbers; no bars while null. */
    const std::atomic<float>* centreNotes = nullptr;
    /** Per channel, a level in dB that narrows the notch spread; no bars while null. */
    const std::atomic<float>* spreadLevels = nullptr;

    const int lowestNote = 13;
    const int highestNote = 138;
    const std::vector<int> majorGrid { 100, 1000, 10000 };
    const std::vector<int> minorGrid { 20,  30,  40,   50,   60,   80,   90,   200,  300,  400,  500,
                                       600, 800, 900, 2000, 3000, 4000, 5000, 6000, 8000, 9000, 20000 };

private:
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::Path bandPath;
    juce::Point<int> pressPosition;
    float startNote = 0.0f;
    Parameter* const frequencyParameter;
    juce::RangedAudioParameter* frequencyHostParameter = nullptr;
    hostaccess::Gesture gesture;
};

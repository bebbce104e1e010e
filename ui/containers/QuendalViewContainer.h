#pragma once

#include "ui/core/UIContainer.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class ParameterUI;

/** One of the Quendal view's four wings: 0 and 1 the upper pair, 2 and 3 the lower; 0 and 2
    stand left of the centre line (drawn mirrored). */
class QuendalWing : public juce::Component
{
public:
    explicit QuendalWing (int index);

    /** The wing's outline in a w by h area. */
    juce::Path createPath (float w, float h) const;
    /** The fill colour for the current amount and highlight. */
    juce::Colour fillColour() const;

    void paint (juce::Graphics& g) override;

    const int index;
    float foldAmount = 0.0f;
    bool highlight = false;
};

/**
    Four wings around a vertical centre line that fold inwards as two engine values grow, and two
    labels that show two frequencies as note name, deviation and frequency. It reads four display
    values of its display parameter (two fold amounts, then two frequencies) on the editor's
    refresh; a display parameter with fewer leaves the view at rest.
*/
class QuendalViewContainer : public UIContainer
{
public:
    QuendalViewContainer (ParameterUI* displayParameter, std::string label);
    ~QuendalViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** "A4" for 69, "C4" for 60, "B-1" for -1: the note name and its octave. */
    static juce::String noteName (int noteNumber);
    /** The three lines a label shows for a frequency: note, deviation in semitones, "440.0Hz". */
    static juce::String frequencyText (float hz);

    juce::Label& getLeftLabel() noexcept { return leftLabel; }
    juce::Label& getRightLabel() noexcept { return rightLabel; }
    QuendalWing& getWing (int index) { return *wings.at (static_cast<size_t> (index)); }

    /** Passed to the wings (nothing in the kit changes it). */
    bool highlight = false;

private:
    /** Places the wings for the current fold amounts. */
    void layoutWings();

    /** The display values: fold amounts at 0 and 1, frequencies at 2 and 3; not owned. */
    const std::atomic<float>* wingSource = nullptr;
    const std::atomic<float>* frequencySource = nullptr;
    juce::Label leftLabel, rightLabel;
    std::vector<juce::Label*> labels;
    juce::Font labelFont;
    std::array<float, 2> foldAmounts {};
    std::array<float, 2> lastFrequencies {};
    std::vector<std::unique_ptr<QuendalWing>> wings;
    bool lastHighlight = false;
};

#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <vector>

/**
    A decorative animation of sine curves in two rows of four, in the kit's four accent colours,
    scrolling with time on the framework's animation timer (every 16 ms) and clock. A press with
    any button pauses or resumes it; only time that passes while running moves the curves.
*/
class MultiCurvesComponent : public juce::AnimatedAppComponent
{
public:
    MultiCurvesComponent();
    ~MultiCurvesComponent() override;

    void update() override;
    /** Adds the milliseconds since the last update unless paused. */
    void advance (float milliseconds);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** The horizontal scroll of every curve, in points, after the elapsed time. */
    float scrollOffset() const;

    float brightness = 1.0f;
    bool paused = false;
    float points = 70.0f;
    int rows = 2;
    int columns = 4;
    float columnPhaseSpread = 0.4f;
    float rowPhaseSpread = 0.6f;
    float fullAmplitude = 1.0f;
    float reducedAmplitude = 0.4f;
    bool allFull = false;
    float strokeFactor = 0.5f;
    float speed = 5.0f;
    /** Pair c: colour c and colour c darkened. */
    std::vector<std::vector<juce::Colour>> colours;
    /** Milliseconds of animation so far. */
    float elapsed = 0.0f;

private:
    float centreY = 0.0f;
    float spacing = 0.0f;
    float phaseStep = 0.0f;
};

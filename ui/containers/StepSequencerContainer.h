#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/ParameterPipe.h"
#include "ui/core/PicturedLook.h"
#include "ui/core/UIContainer.h"

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

class Parameter;

/** What a row of steps learns of its steps between two ticks, so that a tick with nothing new
    reads two flags and touches no step. */
struct StepChanges
{
    /** Any thread: a step's value changed. */
    std::atomic<bool> values { false };
    /** Message thread: a step was triggered, or a flash is still running. */
    bool flashes = false;
};

/**
    One step of a step sequencer: a vertical bar showing the step parameter's value. A click turns
    the step fully on or off, a vertical drag sets its value; the press and what follows are one
    undo step. The step that the engine plays flashes white when the owner triggers it.

    On an opaque background the step is opaque and draws itself from a picture (PicturedLook): the
    background, its bar and its outline are copied, and a flash is one colour blended over them.
*/
class StepSequencerStep : public UIContainer
{
public:
    explicit StepSequencerStep (Parameter* stepParameter);

    /** Finds the host parameter of the step's name and listens to it. */
    void attach (juce::AudioProcessorValueTreeState& state) override;

    /** Any thread: only marks the value as changed; the next tick repaints the step if its bar
        moved. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Advances the flash by one tick, and repaints the step when what it draws changed. */
    void refresh() override;

    /** Advances the flash by one tick, takes the value that the bar shows from now on, and says
        whether the step must be drawn again: its flash level or its bar changed. The caller
        repaints it. */
    bool advance();

    /** Starts a flash unless one is running. */
    void trigger() noexcept
    {
        triggered = true;

        if (changes != nullptr)
            changes->flashes = true;
    }

    /** Tells a row of steps of this step's changes from now on (null: none). */
    void reportChangesTo (StepChanges* row) noexcept { changes = row; }

    void setStepColour (juce::Colour colour);
    juce::Colour getStepColour() const noexcept { return stepColour; }

    juce::RangedAudioParameter* getHostParameter() const noexcept { return hostParameter; }
    bool isTriggered() const noexcept { return triggered; }
    float getFlashLevel() const noexcept { return flashLevel; }

    /** The host parameter's value as a proportion 0 to 1 of its range, snapped to a legal value. */
    float proportion() const;

    /** The proportion the bar is drawn at: the value as the last tick took it, or the value as it
        is before the first tick. */
    float shownProportion() const;

    /** Whether the value changed since the last call (clears the mark). */
    bool takeValueChange() noexcept { return valueChanges.take(); }

    /** How the step's look was last painted, for tests. */
    const PicturedLook& getLook() const noexcept { return look; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    /** Sets the host parameter to a plain value; the host hears of it only when it changes. */
    void assign (float value);
    /** The bar at proportion p and the outline: what stays between flashes. */
    void drawStill (juce::Graphics& g, const Snap& snap, float p) const;
    /** Takes the outline's width from the layout metrics (a layout, a new parent). */
    void takeMetrics();

    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    juce::Colour stepColour { palette::accentBlue };
    bool dragging = false;
    bool wasOn = true;
    bool pressIsOurs = false;
    bool triggered = false;
    int flashTick = 0;
    float flashLevel = 0.0f;
    float flashLength = 10.0f;
    /** The outline's width, from the layout metrics at the last layout or new parent. */
    float outlineThickness = 1.0f;
    /** The proportion the last tick took and asked to draw; NaN before the first. Every paint
        draws it, so a paint of part of the step never meets a value that moved meanwhile. */
    float takenProportion = std::numeric_limits<float>::quiet_NaN();
    /** Not owned: the row's, which outlives its steps. */
    StepChanges* changes = nullptr;
    /** The press's host gesture; a step destroyed mid-press still ends it. */
    hostaccess::Gesture gesture;
    ParameterPipe<> valueChanges { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
    PicturedLook look { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerStep)
};

/**
    A row of step parameters shown as bars, one StepSequencerStep each. Only the first steps up
    to the visible count are shown; steps are grouped in alternating colours by the steps per
    beat. The container itself takes no clicks: its steps do, and a right press on a step hands
    over that step alone.
*/
class StepSequencerContainer : public UIContainer
{
public:
    StepSequencerContainer (Parameter* firstStep, std::vector<Parameter*> furtherSteps, std::string label);

    void attach (juce::AudioProcessorValueTreeState& state) override;

    /** Advances the steps' flashes and repaints each step whose drawing changed, nothing when
        none did. With no value changed and no flash running it touches no step. */
    void refresh() override;

    /** Presses reach the steps, which describe themselves. */
    void containerMouseDown (const juce::MouseEvent&) override {}

    /** Shows the first count steps (limited to the steps there are) and lays them out again. */
    void setVisibleStepCount (int count);
    int getVisibleStepCount() const noexcept { return visibleStepCount; }

    /** Colours the steps in groups: white, accent, white, ... */
    void setStepsPerBeat (float stepsPerBeat);
    float getStepsPerBeat() const noexcept { return stepsPerBeat; }

    /** The group size for a steps-per-beat value. */
    static int groupSizeFor (float stepsPerBeat);

    int getNumSteps() const noexcept { return (int) steps.size(); }
    /** The step at an index, or null outside the steps. */
    StepSequencerStep* getStep (int index) const noexcept;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void parentHierarchyChanged() override;

private:
    // Declared before the steps: it outlives them.
    StepChanges changes;
    std::vector<std::unique_ptr<StepSequencerStep>> steps;
    /** Until the first refresh every step takes its value. */
    bool valuesTaken = false;
    int visibleStepCount = 16;
    float stepsPerBeat = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerContainer)
};

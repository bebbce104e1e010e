#pragma once

#include "editor/Editor.h"

#include <atomic>

class StepSequencerContainer;
class TamrelKestroveDSPKernel;

/**
    This product's editor: the generic editor on KestroveDesign, plus what it cannot know. The
    step sequencer shows as many steps as "SequenceLength" says and groups them by
    "StepsPerBeat"; the step that the engine's sequencer plays flashes; the kick meter shows a
    plain proportion and the source meter stands on its bottom edge.
*/
class KestroveEditor : public Editor
{
public:
    explicit KestroveEditor (PluginProcessor& processorToEdit);
    ~KestroveEditor() override;

    /** Any thread: records a new sequence length or steps per beat for the next tick. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    StepSequencerContainer* getStepSequencer() const noexcept { return stepSequencer; }

private:
    StepSequencerContainer* stepSequencer = nullptr;
    std::atomic<bool> lengthPending { true };
    std::atomic<bool> stepsPerBeatPending { true };
    // Negative until a value is known: the constructor's reading never replaces a newer value
    // that the listener stored meanwhile.
    std::atomic<int> sequenceLength { -1 };
    std::atomic<float> stepsPerBeat { -1.0f };
    int lastStep = -1;
    TamrelKestroveDSPKernel* kernel = nullptr;
};

/*
 * Builds the product's editor on the generic Editor with KestroveDesign, turns the kick meter to a
 * plain proportion and inverts the source meter, and keeps the step sequencer's step count and
 * beat grouping in line with "SequenceLength" and "StepsPerBeat". parameterChanged may run on any
 * thread, so it only stores the new value in an atomic and raises a pending flag. timerCallback
 * then clears each raised flag and applies the stored value to the sequencer. It also flashes the
 * step that the kernel reports as playing whenever that step changes.
 */
#include "editor/KestroveEditor.h"

#include "editor/KestroveDesign.h"
#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/processor/KestroveProcessor.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/StepSequencerContainer.h"

#include <cmath>

namespace
{
constexpr int sequencerId = KestroveParameterIds::step01;
constexpr int kickMeterId = KestroveParameterIds::kickPeak;
constexpr int sourceMeterId = KestroveParameterIds::sourcePeak;
} // namespace

KestroveEditor::KestroveEditor (PluginProcessor& processorToEdit)
    : Editor (processorToEdit, std::make_unique<KestroveDesign>(), std::make_unique<ContainerBuilder>())
{
    // Null when the processor's kernel is of another type; timerCallback then treats the step as
    // -1 and flashes nothing.
    kernel = dynamic_cast<TamrelKestroveDSPKernel*> (processorToEdit.kernel.get());
    // The sequencer is registered under the first step's id; if that container is not a
    // StepSequencerContainer this stays null and timerCallback stops right after the base tick.
    stepSequencer = dynamic_cast<StepSequencerContainer*> (getContainer (sequencerId));

    if (auto* meter = dynamic_cast<PeakMeterContainer*> (getContainer (kickMeterId)))
        meter->getView().setDecibelScale (false);

    if (auto* meter = dynamic_cast<PeakMeterContainer*> (getContainer (sourceMeterId)))
        meter->getView().setInverted (true);

    // Listening first, then reading: a change that arrives meanwhile is not lost.
    startListening();

    auto& tree = processorToEdit.parameterState;
    // These markers match the members' starting values: each compare_exchange writes only while
    // the member still holds its marker. If the listener stored 12 before this read, the compare
    // fails and 12 stays.
    int knownLength = -1;
    float knownStepsPerBeat = -1.0f;

    if (auto* length = tree.getRawParameterValue ("SequenceLength"))
        sequenceLength.compare_exchange_strong (knownLength, (int) length->load());

    if (auto* rate = tree.getRawParameterValue ("StepsPerBeat"))
        stepsPerBeat.compare_exchange_strong (knownStepsPerBeat, (float) stepsPerBeatOf (rate->load()));

    if (stepSequencer != nullptr)
    {
        // The pending flags start raised, so the first tick sets these same stored values again.
        stepSequencer->setVisibleStepCount (sequenceLength.load (std::memory_order_relaxed));
        stepSequencer->setStepsPerBeat (stepsPerBeat.load (std::memory_order_relaxed));
        stepSequencer->setTitleVisible (false);
    }
}

KestroveEditor::~KestroveEditor()
{
    // Stops the listener before the members go, so no late call writes into the atomics of a dying
    // editor.
    stopListening();
}

void KestroveEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    Editor::parameterChanged (parameterID, newValue);

    if (parameterID == "SequenceLength")
    {
        // A value of 15.6 becomes 16 steps.
        sequenceLength.store ((int) std::round (newValue), std::memory_order_relaxed);
        // The value is stored before the flag goes up, and timerCallback clears the flag before
        // reading the value, so no new value can be left unapplied.
        lengthPending.store (true, std::memory_order_relaxed);
    }
    else if (parameterID == "StepsPerBeat")
    {
        stepsPerBeat.store ((float) stepsPerBeatOf (newValue), std::memory_order_relaxed);
        stepsPerBeatPending.store (true, std::memory_order_relaxed);
    }
}

void KestroveEditor::timerCallback()
{
    Editor::timerCallback();

    if (stepSequencer == nullptr)
        return;

    // Cleared before the value is read, so a change that arrives meanwhile is applied next tick;
    // a flag that is down is only read.
    auto take = [] (std::atomic<bool>& pending)
    { return pending.load (std::memory_order_relaxed) && pending.exchange (false, std::memory_order_relaxed); };

    if (take (lengthPending))
        stepSequencer->setVisibleStepCount (sequenceLength.load (std::memory_order_relaxed));

    if (take (stepsPerBeatPending))
        stepSequencer->setStepsPerBeat (stepsPerBeat.load (std::memory_order_relaxed));

    // -1 without a kernel; any negative step means nothing is flashed.
    const int step = kernel != nullptr ? kernel->getCurrentStep() : -1;

    // A step reported on several ticks flashes once: reports of 3, 3, 4 trigger step 3 on the
    // first tick and step 4 on the third; a step with no shown container is skipped.
    if (step >= 0 && step != lastStep)
        if (auto* playing = stepSequencer->getStep (step))
            playing->trigger();

    // Stored even when it is -1, so a step that plays again after a stop flashes again.
    lastStep = step;
}

// The caller takes ownership of the editor created with new.
juce::AudioProcessorEditor* createKestroveEditor (KestroveProcessor& processor)
{
    return new KestroveEditor (processor);
}

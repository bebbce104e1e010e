/*
 * Drives a live Kestrove editor through the test harness and checks behaviour that spans the
 * processor and the UI. It covers the step strip following the length and rate parameters, the
 * flash of the played step, the modified mark and undo after a step click, and binding the control
 * editor with a right press. Component state changes on h.tick(), not inside the parameter
 * listener, so most checks come after a tick. AudioDriver runs the processor so that the kernel's
 * current step moves. CountingEditor records listener callbacks to show that each host parameter
 * is heard exactly once.
 */
#include "support/EditorHarness.h"
#include "support/AudioDriver.h"
#include "support/ModifiedMark.h"
#include "support/UiTestSupport.h"

#include "editor/KestroveDesign.h"
#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "presets/PresetManager.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/StepSequencerContainer.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The reference is taken only after the editor that owns the sequencer is open. The tests assume
// the editor has built it.
StepSequencerContainer& sequencerOf (KestroveEditor& editor)
{
    return *editor.getStepSequencer();
}

TEST (KestroveEditorBehaviour, StripFollowsSequenceLengthAndStepsPerBeat)
{
    uitest::EditorHarness h;
    auto& sequencer = sequencerOf (*h.editor);
    h.tick();
    EXPECT_EQ (sequencer.getVisibleStepCount(), 16);

    h.setParameter ("SequenceLength", 4.0f);
    EXPECT_EQ (sequencer.getVisibleStepCount(), 16); // the listener changes no component
    h.tick (2);
    // With a length of 4, steps 0 to 3 show and the rest hide. Each visible step takes about a
    // quarter of the strip's width, within 2 pixels.
    EXPECT_EQ (sequencer.getVisibleStepCount(), 4);
    EXPECT_TRUE (sequencer.getStep (3)->isVisible());
    EXPECT_FALSE (sequencer.getStep (4)->isVisible());
    EXPECT_NEAR ((float) sequencer.getStep (0)->getWidth(), (float) sequencer.getWidth() / 4.0f, 2.0f);

    h.setParameter ("SequenceLength", 16.0f);
    h.tick();
    EXPECT_TRUE (sequencer.getStep (15)->isVisible());

    // StepsPerBeat is an index. Values 0 to 4 select 2, 3, 4, 6 and 8 steps per beat, so a value
    // of 3 gives 6.
    const std::pair<float, float> rates[] = { { 0.0f, 2.0f }, { 1.0f, 3.0f }, { 2.0f, 4.0f }, { 3.0f, 6.0f }, { 4.0f, 8.0f } };
    for (const auto& [value, stepsPerBeat] : rates)
    {
        h.setParameter ("StepsPerBeat", value);
        h.tick();
        EXPECT_EQ (sequencer.getStepsPerBeat(), stepsPerBeat) << value;
    }
}

TEST (KestroveEditorBehaviour, OpensWithTheStoredSequenceLength)
{
    uitest::EditorHarness h;
    h.close();
    h.setParameter ("SequenceLength", 8.0f);
    h.open();

    auto& sequencer = sequencerOf (*h.editor);
    // The count is already right before any tick, so the editor reads the stored length when it is
    // built, not only from later notifications.
    EXPECT_EQ (sequencer.getVisibleStepCount(), 8);
    EXPECT_FALSE (sequencer.getStep (8)->isVisible());
    h.tick();
    EXPECT_EQ (sequencer.getVisibleStepCount(), 8);
}

TEST (KestroveEditorBehaviour, PlayedStepFlashesAndFades)
{
    uitest::EditorHarness h;
    auto& sequencer = sequencerOf (*h.editor);
    auto* kernel = dynamic_cast<TamrelKestroveDSPKernel*> (h.processor.kernel.get());

    h.tick();
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE (sequencer.getStep (i)->isTriggered()); // nothing played yet

    uitest::AudioDriver audio (h.processor);
    // The kernel reports a negative step until the sequencer plays its first one, so audio is run
    // again and again until a step is played.
    while (kernel->getCurrentStep() < 0)
        audio.play();

    const int played = kernel->getCurrentStep();
    auto* step = sequencer.getStep (played);
    h.tick(); // the tick that sees the step starts its flash; the next ones draw it
    EXPECT_TRUE (step->isTriggered());

    // From 0.8 the level falls evenly over ten ticks. Tick 0 gives 0.8, tick 5 gives 0.4 and tick
    // 10 gives 0. The step still counts as triggered at 0.
    for (int tick = 0; tick <= 10; ++tick)
    {
        h.tick();
        EXPECT_NEAR (step->getFlashLevel(), 0.8f * (float) (10 - tick) / 10.0f, 1e-6f) << tick;
        EXPECT_TRUE (step->isTriggered()) << tick;
    }
    // The next tick after the level reaches 0 ends the flash.
    h.tick();
    EXPECT_FALSE (step->isTriggered());

    // The same step again, with no other step in between: no new flash.
    h.tick();
    EXPECT_FALSE (step->isTriggered());

    // Once the kernel moves on to another step, that step flashes on the next tick.
    while (kernel->getCurrentStep() == played)
        audio.play();
    h.tick();
    EXPECT_TRUE (sequencer.getStep (kernel->getCurrentStep())->isTriggered());
}

TEST (KestroveEditorBehaviour, AChangeMarksThePresetModifiedAndCanBeUndone)
{
    uitest::EditorHarness h;
    auto& header = h.editor->getHeader();
    uitest::OnDesktop window (*h.editor);
    // Flushing pending state, clearing the history and clearing the modified mark give a clean
    // start: the plain preset name, with undo disabled.
    h.processor.parameterState.copyState();
    h.processor.undoManager.clearUndoHistory();
    restoreModifiedMark (h.processor, false);
    h.tick();
    EXPECT_EQ (header.getPresetNameButton().getButtonText(), "DEFAULT");
    EXPECT_FALSE (header.getUndoButton().isEnabled());

    auto* step = sequencerOf (*h.editor).getStep (1);
    const float before = h.parameterValue ("Step02");
    // A left click at (4, 10) inside the second step changes its Step02 value.
    uitest::click (*step, { 4.0f, 10.0f });
    h.processor.parameterState.copyState(); // the tree's flush records the undo step
    EXPECT_NE (h.parameterValue ("Step02"), before);

    h.tick (2);
    // Two ticks later the name carries an asterisk, and the header offers undo but not redo.
    EXPECT_EQ (header.getPresetNameButton().getButtonText(), "*DEFAULT");
    EXPECT_TRUE (header.getUndoButton().isEnabled());
    EXPECT_FALSE (header.getRedoButton().isEnabled());

    // Clicking undo restores the value only once the message queue has been pumped. After the next
    // tick, redo becomes available.
    uitest::click (header.getUndoButton(), header.getUndoButton().getLocalBounds().getCentre().toFloat());
    uitest::pumpMessages (20);
    EXPECT_EQ (h.parameterValue ("Step02"), before);
    h.tick();
    EXPECT_TRUE (header.getRedoButton().isEnabled());
}

TEST (KestroveEditorBehaviour, RightPressOnAStepBindsTheControlEditorToThatStep)
{
    uitest::EditorHarness h;
    uitest::OnDesktop window (*h.editor);
    auto* step = sequencerOf (*h.editor).getStep (4);
    const float before = h.parameterValue ("Step05");

    // A right press at the same point binds the control editor to Step05 alone and shows it,
    // without touching the value.
    uitest::click (*step, { 4.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);

    const auto& entries = h.editor->getControlEditor().getEntries();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].second.displayName, "STEP05");
    EXPECT_EQ (entries[0].first, h.processor.parameterState.getParameter ("Step05"));
    EXPECT_TRUE (h.editor->getControlEditor().isVisible());
    EXPECT_EQ (h.parameterValue ("Step05"), before);

    // A meter's display value is no host parameter: nothing opens.
    h.editor->getControlEditor().setVisible (false);
    // Container 36 is the kick meter. Right-pressing it neither shows the control editor nor
    // replaces its Step05 binding.
    auto* meter = h.editor->getContainer (36);
    uitest::click (*meter, meter->getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (h.editor->getControlEditor().isVisible());
    EXPECT_EQ (h.editor->getControlEditor().getEntries()[0].second.displayName, "STEP05");
}

/** Counts the parameter ids the editor hears of. */
class CountingEditor : public KestroveEditor
{
public:
    using KestroveEditor::KestroveEditor;

    // Forwards to the editor first, then records the id under the lock. Listener calls arrive on
    // whichever thread sets a parameter.
    void parameterChanged (const juce::String& id, float value) override
    {
        KestroveEditor::parameterChanged (id, value);
        const juce::ScopedLock lock (mutex);
        heard.push_back (id);
    }

    juce::CriticalSection mutex;
    std::vector<juce::String> heard;
};

TEST (KestroveEditorBehaviour, ListensToEveryHostParameterOnce)
{
    KestroveProcessor processor;
    auto editor = std::make_unique<CountingEditor> (processor);
    auto& tree = processor.parameterState;
    const auto* list = processor.kernel->getParameterList();

    for (auto* p : list->all)
    {
        auto* parameter = tree.getParameter (p->name);
        // Each value moves to the far side of 0.5, so every parameter really changes.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    }

    // There are exactly 36 callbacks with 36 distinct ids. The two meter peaks are not host
    // parameters at all.
    EXPECT_EQ (editor->heard.size(), 36u);
    EXPECT_EQ (std::set<juce::String> (editor->heard.begin(), editor->heard.end()).size(), 36u);
    EXPECT_EQ (tree.getParameter ("KickPeak"), nullptr);
    EXPECT_EQ (tree.getParameter ("SourcePeak"), nullptr);

    // Closed, it hears nothing (and nothing is left listening).
    editor.reset();
    // This loop has no expectations of its own. It sets every parameter after the editor has been
    // destroyed.
    for (auto* p : list->all)
        tree.getParameter (p->name)->setValueNotifyingHost (0.5f);
}

TEST (KestroveEditorBehaviour, MetersGetTheirScales)
{
    uitest::EditorHarness h;
    auto* kick = dynamic_cast<PeakMeterContainer*> (h.editor->getContainer (36));
    auto* source = dynamic_cast<PeakMeterContainer*> (h.editor->getContainer (37));
    ASSERT_NE (kick, nullptr);
    ASSERT_NE (source, nullptr);
    // The kick meter (36) uses a linear, upright scale in blue. The source meter (37) uses an
    // inverted decibel scale in orange.
    EXPECT_FALSE (kick->getView().decibelScale);
    EXPECT_FALSE (kick->getView().inverted);
    EXPECT_TRUE (source->getView().decibelScale);
    EXPECT_TRUE (source->getView().inverted);
    EXPECT_EQ (kick->getAccentColour(), juce::Colour (0xff00b8f8));
    EXPECT_EQ (source->getAccentColour(), juce::Colour (0xffffa600));
    EXPECT_EQ (h.editor->getContainer (0), nullptr); // "Trigger" has no control
}
} // namespace

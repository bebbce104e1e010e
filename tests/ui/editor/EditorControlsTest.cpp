/*
 * Checks the editor's controls one at a time. For each parameter id it checks which container is
 * there, with its title, class, accent colour and parent section. It also checks where the kick
 * section places its cells at the 790 by 330 base size, and how controls and parameters move each
 * other. The interaction tests use real mouse input on a desktop window, host automation from
 * another thread (NaN included) and the undo manager. Parameter state is flushed with copyState()
 * before undo is checked. Finally, a rendered snapshot is sampled at two points to check the TUNE
 * bar and the GHOST fill.
 */
#include "support/EditorHarness.h"
#include "support/JuceAssertions.h"
#include "support/ModifiedMark.h"
#include "support/UiTestSupport.h"

#include "editor/KestroveDesign.h"
#include "ui/containers/OnOffContainer.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/containers/StepSequencerContainer.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace
{
using Rect = juce::Rectangle<int>;

// These are the container classes a test can expect. Kind::slider means a slider that is not a
// knob.
enum class Kind { slider, knob, waveformKnob, onOff, meter, sequencer };

// Each case rules out the more specific class, so a knob never passes as a slider and a waveform
// knob never passes as a plain knob.
bool isKind (UIContainer* c, Kind kind)
{
    switch (kind)
    {
        case Kind::slider: return dynamic_cast<SliderContainer*> (c) != nullptr && dynamic_cast<KnobContainer*> (c) == nullptr;
        case Kind::knob: return dynamic_cast<KnobContainer*> (c) != nullptr && dynamic_cast<WaveformKnobContainer*> (c) == nullptr;
        case Kind::waveformKnob: return dynamic_cast<WaveformKnobContainer*> (c) != nullptr;
        case Kind::onOff: return dynamic_cast<OnOffContainer*> (c) != nullptr;
        case Kind::meter: return dynamic_cast<PeakMeterContainer*> (c) != nullptr;
        case Kind::sequencer: return dynamic_cast<StepSequencerContainer*> (c) != nullptr;
    }
    // This is reached only for a value outside the listed enumerators.
    return false;
}

TEST (KestroveEditorControls, TwentyTwoContainersWithTheirTitlesAndKinds)
{
    struct Expected
    {
        int id;
        const char* title;
        Kind kind;
        juce::uint32 colour;
    };

    constexpr juce::uint32 blue = 0xff00b8f8, orange = 0xffffa600;
    // Ids follow the parameter list. Id 0 has no container, and the two meters have empty titles.
    // Ids 30 to 34 and the source meter 37 are orange; all others are blue.
    const Expected expected[] = {
        { 18, "SEQ. LEN.", Kind::knob, blue },   { 17, "STEPS RES.", Kind::knob, blue },
        { 19, "GROOVE", Kind::knob, blue },      { 22, "TUNE", Kind::slider, blue },
        { 20, "WAVEFORM", Kind::waveformKnob, blue }, { 21, "HARDNESS", Kind::knob, blue },
        { 23, "BODY", Kind::slider, blue },      { 24, "IMPACT", Kind::slider, blue },
        { 25, "PUNCH", Kind::knob, blue },       { 26, "PUNCH DECAY", Kind::knob, blue },
        { 27, "DECAY", Kind::slider, blue },     { 29, "GHOST", Kind::onOff, blue },
        { 28, "GAIN", Kind::slider, blue },      { 32, "THRESHOLD", Kind::slider, orange },
        { 30, "ATTACK", Kind::knob, orange },    { 31, "RELEASE", Kind::knob, orange },
        { 33, "RATIO", Kind::slider, orange },   { 34, "MAKEUP", Kind::slider, orange },
        { 36, "", Kind::meter, blue },           { 37, "", Kind::meter, orange },
        { 35, "MIDI IN", Kind::onOff, blue },    { 1, "SEQUENCER", Kind::sequencer, blue },
    };

    uitest::EditorHarness h;
    // The 22 containers are exactly the 22 rows above. Each must be visible and sit directly
    // inside a Section.
    EXPECT_EQ (h.editor->getContainers().size(), 22u);
    EXPECT_EQ (h.editor->getContainer (0), nullptr); // "Trigger"

    for (const auto& e : expected)
    {
        auto* container = h.editor->getContainer (e.id);
        ASSERT_NE (container, nullptr) << e.id;
        EXPECT_EQ (container->getContainerName(), e.title) << e.id;
        EXPECT_TRUE (isKind (container, e.kind)) << e.id;
        EXPECT_EQ (container->getAccentColour(), juce::Colour (e.colour)) << e.id;
        EXPECT_TRUE (container->isVisible() && dynamic_cast<Section*> (container->getParentComponent()) != nullptr) << e.id;
    }

    auto* sequencer = dynamic_cast<StepSequencerContainer*> (h.editor->getContainer (1));
    // The sequencer holds 16 steps and keeps no title height of its own.
    EXPECT_EQ (sequencer->getNumSteps(), 16);
    EXPECT_EQ (sequencer->getStoredTitleHeight(), 0.0f);
}

TEST (KestroveEditorControls, KickSectionCellsAtTheBaseSize)
{
    uitest::EditorHarness h;
    // Bounds are in kick-section coordinates. Cells start at y 28, below the 27-pixel title at y
    // 1. Full-height cells end at 28 + 191 = 219, the bottom of the inner area (1 + 218). GHOST
    // (51 high) stacks over GAIN, which starts at 28 + 51 = 79.
    const std::pair<int, Rect> cells[] = {
        { 18, { 3, 28, 65, 64 } },   { 17, { 3, 91, 65, 64 } },   { 19, { 3, 155, 65, 64 } },
        { 22, { 67, 28, 54, 191 } }, { 20, { 120, 28, 81, 96 } }, { 21, { 120, 123, 81, 96 } },
        { 23, { 201, 28, 54, 191 } }, { 24, { 254, 28, 54, 191 } }, { 25, { 308, 28, 81, 96 } },
        { 26, { 308, 123, 81, 96 } }, { 27, { 388, 28, 54, 191 } }, { 29, { 442, 28, 54, 51 } },
        { 28, { 442, 79, 54, 140 } }, { 36, { 496, 28, 27, 191 } },
    };

    for (const auto& [id, bounds] : cells)
        EXPECT_EQ (h.editor->getContainer (id)->getBounds(), bounds) << id;
}

TEST (KestroveEditorControls, AKnobChangeMarksModifiedAndUndoRestoresIt)
{
    uitest::EditorHarness h;
    uitest::OnDesktop window (*h.editor);
    auto& header = h.editor->getHeader();
    // The test starts from a clean state: flushed parameters, an empty history and no modified
    // mark.
    h.processor.parameterState.copyState();
    h.processor.undoManager.clearUndoHistory();
    restoreModifiedMark (h.processor, false);
    h.tick();
    ASSERT_EQ (header.getPresetNameButton().getButtonText(), "DEFAULT");

    auto& groove = dynamic_cast<KnobContainer&> (*h.editor->getContainer (19)).getSlider();
    const float before = h.parameterValue ("Groove");
    const auto centre = groove.getLocalBounds().getCentre().toFloat();
    // Dragging 40 pixels up from the knob's centre raises Groove.
    uitest::drag (groove, centre, centre - juce::Point<float> (0.0f, 40.0f));
    h.processor.parameterState.copyState(); // the tree's flush records the undo step
    EXPECT_GT (h.parameterValue ("Groove"), before);

    h.tick (2);
    EXPECT_EQ (header.getPresetNameButton().getButtonText(), "*DEFAULT");
    EXPECT_TRUE (header.getUndoButton().isEnabled());

    // Editor undo reverts the parameter at once. The knob shows the old value only after messages
    // are pumped.
    h.editor->undo();
    EXPECT_FLOAT_EQ (h.parameterValue ("Groove"), before);
    uitest::pumpMessages (20);
    EXPECT_FLOAT_EQ ((float) groove.getValue(), before);
}

TEST (KestroveEditorControls, HostAutomationMovesTheTuneSlider)
{
    uitest::EditorHarness h;
    auto& tune = dynamic_cast<SliderContainer&> (*h.editor->getContainer (22)).getSlider();
    auto* parameter = h.processor.parameterState.getParameter ("KickTune");

    // Set from a worker thread, the change reaches the slider only through the message loop, hence
    // the pumping before the check.
    std::thread automation ([parameter] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (60.0f)); });
    automation.join();
    uitest::pumpMessages (50);

    EXPECT_NEAR (tune.getValue(), 60.0, 0.5);
}

// The framework's slider attachment hands on whatever a host sends, NaN included (and its range
// says so in a debug build); the parameter keeps its value, and so does the slider.
TEST (KestroveEditorControls, NaNAutomationLeavesTheSliderWhereItWas)
{
    const juceassertions::ExpectJuceInputChecks nanFromTheHost;
    uitest::EditorHarness h;
    auto& tune = dynamic_cast<SliderContainer&> (*h.editor->getContainer (22)).getSlider();
    auto* parameter = h.processor.parameterState.getParameter ("KickTune");
    h.setParameter ("KickTune", 60.0f);
    ASSERT_NEAR (tune.getValue(), 60.0, 0.5);

    // A NaN set on the message thread leaves the slider at 60 immediately.
    parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR (tune.getValue(), 60.0, 0.5);

    // The same NaN from another thread also leaves both slider and parameter near 60, once the
    // asynchronous update has had its chance.
    std::thread automation ([parameter] { parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN()); });
    automation.join();
    uitest::pumpMessages (50);
    EXPECT_NEAR (tune.getValue(), 60.0, 0.5);
    EXPECT_NEAR (h.parameterValue ("KickTune"), 60.0f, 0.5f);
}

TEST (KestroveEditorControls, ClickOnGhostSetsItAsOneUndoStepAndARightPressLeavesIt)
{
    uitest::EditorHarness h;
    uitest::OnDesktop window (*h.editor);
    auto& ghost = dynamic_cast<OnOffContainer&> (*h.editor->getContainer (29));
    auto& button = ghost.getButton();
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    h.processor.parameterState.copyState();
    h.processor.undoManager.clearUndoHistory();
    ASSERT_EQ (h.parameterValue ("GhostMode"), 0.0f);

    // A right press binds the control editor to GHOST and does not toggle the parameter.
    uitest::click (button, centre, juce::ModifierKeys::rightButtonModifier);
    uitest::pumpMessages (20);
    EXPECT_EQ (h.parameterValue ("GhostMode"), 0.0f);
    ASSERT_EQ (h.editor->getControlEditor().getEntries().size(), 1u);
    EXPECT_EQ (h.editor->getControlEditor().getEntries()[0].second.displayName, "GHOST");
    h.editor->getControlEditor().setVisible (false);

    // A left click sets GhostMode to 1, and after a tick the button shows on.
    uitest::click (button, centre);
    uitest::pumpMessages (20);
    h.processor.parameterState.copyState();
    EXPECT_EQ (h.parameterValue ("GhostMode"), 1.0f);
    h.tick();
    EXPECT_TRUE (button.getToggleState());

    // One undo returns it to 0 and empties the history, so the click made exactly one undo step.
    ASSERT_TRUE (h.processor.undoManager.canUndo());
    h.processor.undoManager.undo();
    EXPECT_EQ (h.parameterValue ("GhostMode"), 0.0f);
    EXPECT_FALSE (h.processor.undoManager.canUndo());
    h.tick();
    EXPECT_FALSE (button.getToggleState());
}

TEST (KestroveEditorControls, SnapshotProbesOnASliderBarAndGhost)
{
    uitest::EditorHarness h;
    h.setParameter ("KickTune", 100.0f); // the top of its range: a full bar
    h.setParameter ("GhostMode", 1.0f);
    // Two ticks and a pump let both values reach the components before the snapshot is rendered.
    h.tick (2);
    uitest::pumpMessages (20);
    auto image = uitest::snapshot (*h.editor, "editor-controls");

    // Maps a fractional point of a child component into editor pixels, which is how the snapshot
    // image is addressed. For example, (0.3, 0.35) is a point on the TUNE slider.
    auto centreOf = [&] (juce::Component& c, float fx, float fy)
    {
        const auto area = h.editor->getLocalArea (&c, c.getLocalBounds());
        return juce::Point<int> (area.getX() + (int) (fx * (float) area.getWidth()),
                                 area.getY() + (int) (fy * (float) area.getHeight()));
    };

    // The TUNE bar: the accent itself in its upper half (the gradient fades below the middle).
    auto& tune = dynamic_cast<SliderContainer&> (*h.editor->getContainer (22)).getSlider();
    const auto bar = centreOf (tune, 0.3f, 0.35f);
    const auto barColour = uitest::argbAt (image, bar.x, bar.y);
    // The sampled bar pixel must match blue within a tolerance of 0x08.
    EXPECT_TRUE (uitest::looksLike (barColour, 0xff00b8f8, 0x08)) << std::hex << barColour;

    // GHOST on: filled with the accent.
    auto& ghost = dynamic_cast<OnOffContainer&> (*h.editor->getContainer (29)).getButton();
    // A point 10% across the button's middle row must match blue within 0x10.
    const auto on = centreOf (ghost, 0.1f, 0.5f);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, on.x, on.y), 0xff00b8f8, 0x10))
        << std::hex << uitest::argbAt (image, on.x, on.y);
}
} // namespace

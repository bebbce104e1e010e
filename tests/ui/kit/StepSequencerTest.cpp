/*
 * Exercises the step-sequencer container end to end. The fixture builds it through
 * ContainerBuilder from the processor's parameter list, gives it a recording delegate, attaches it
 * to the processor's parameter state and holds it at 400 x 100 in a metrics host. Tests then drive
 * it through setters, refresh ticks and synthetic mouse events. They check step colours, layout,
 * values in the parameter tree, undo history, delegate calls, flash levels and snapshot pixels.
 * Values are read and written in the parameter's plain units, so expected numbers such as 127 or
 * 64 compare directly. Tests that press the mouse first put the host on the desktop through
 * OnDesktop or RecordingWindow.
 */
#include "support/MetricsHost.h"
#include "support/RecordingWindow.h"
#include "support/SamePixels.h"
#include "support/UiTestSupport.h"

#include "engine/processor/KestroveProcessor.h"
#include "ui/containers/StepSequencerContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Stands in for the editor's delegate and keeps every right press's descriptions in arrival order,
// so a test can count the calls and inspect what each one handed over.
struct RecordingDelegate : UIContainerDelegate
{
    void containerRightClicked (std::vector<ControlDescription> descriptions) override
    {
        calls.push_back (std::move (descriptions));
    }
    // One entry per containerRightClicked call; it stays empty when no right press reached the
    // delegate.
    std::vector<std::vector<ControlDescription>> calls;
};

/** The product's sixteen steps in a container 400 x 100 inside an editor's metrics. */
class StepSequencerTest : public ::testing::Test
{
protected:
    // Id 1 is the primary parameter and ids 2 to 16 are the fifteen further ones, sixteen steps in
    // all. The builder's base-class result is released and dynamic_cast, so the fixture's
    // unique_ptr owns the StepSequencerContainer from here on.
    StepSequencerTest()
    {
        auto* list = processor.kernel->getParameterList();
        std::vector<ParameterBase*> further;
        for (size_t id = 2; id < 17; ++id)
            further.push_back (list->byId[id].get());
        sequencer.reset (dynamic_cast<StepSequencerContainer*> (
            ContainerBuilder().createContainer (list->byId[1].get(), "SEQUENCER", 18, further, {}, {}).release()));
        // Set before any test runs, so right presses on a step land in RecordingDelegate.calls.
        sequencer->delegate = &delegate;
        sequencer->attach (processor.parameterState);
        sequencer->setTitleVisible (false);
        host.hold (*sequencer, { 0, 0, 400, 100 });
    }

    // Steps are found by id, one-based and zero-padded: index 0 looks up "Step01" and index 15
    // looks up "Step16". The result is dereferenced unchecked, so index must stay within 0 to 15.
    juce::RangedAudioParameter& stepParameter (int index)
    {
        return *processor.parameterState.getParameter (juce::String::formatted ("Step%02d", index + 1));
    }

    // Reads the normalised value and maps it back through the parameter's own range, giving the
    // plain number the step stands for.
    float stepValue (int index) { return stepParameter (index).convertFrom0to1 (stepParameter (index).getValue()); }

    // Converts the plain value to 0..1 and sets it through the notifying path, so the change
    // reaches the tree and its listeners as a change from outside the container would; the undo
    // and repaint tests depend on that.
    void setStep (int index, float value) { stepParameter (index).setValueNotifyingHost (stepParameter (index).convertTo0to1 (value)); }

    KestroveProcessor processor;
    RecordingDelegate delegate;
    uitest::MetricsHost host;
    // Declared last, so it is destroyed first, before the host, the delegate and the processor it
    // points into.
    std::unique_ptr<StepSequencerContainer> sequencer;
};

TEST_F (StepSequencerTest, GroupsStepsInAlternatingColours)
{
    // Each pair is steps per beat and the expected group size. Steps are coloured by group parity:
    // with 3 per beat, steps 0-2 are white, 3-5 accent and 6-8 white. The inputs 0.01 and -1 give
    // a group of 16, so every step is white.
    const std::pair<float, int> cases[] = { { 4.0f, 4 }, { 3.0f, 3 }, { 0.5f, 2 }, { 0.01f, 16 }, { 8.0f, 8 }, { -1.0f, 16 } };

    for (const auto& [stepsPerBeat, group] : cases)
    {
        EXPECT_EQ (StepSequencerContainer::groupSizeFor (stepsPerBeat), group) << stepsPerBeat;
        sequencer->setStepsPerBeat (stepsPerBeat);

        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (sequencer->getStep (i)->getStepColour(),
                       (i / group) % 2 == 0 ? juce::Colours::white : sequencer->getAccentColour())
                << stepsPerBeat << " step " << i;
    }
}

TEST_F (StepSequencerTest, ShowsOnlyTheVisibleStepsAcrossTheContentWidth)
{
    sequencer->setVisibleStepCount (8);
    // The content width is the 400-pixel container minus the margin on both sides. Step i starts
    // at margin + i x width / 8, truncated. If marginLeft were 10, width is 380 and step 3 starts
    // at (int) (142.5 + 10) = 152, 47 pixels wide.
    const float margin = sequencer->marginLeft();
    const float width = 400.0f - 2.0f * margin;

    for (int i = 0; i < 16; ++i)
    {
        auto* step = sequencer->getStep (i);
        // Steps past the visible count stay in the container but are hidden.
        EXPECT_EQ (step->isVisible(), i < 8) << i;

        if (i < 8)
        {
            EXPECT_EQ (step->getX(), (int) ((float) i * width / 8.0f + margin));
            EXPECT_EQ (step->getWidth(), (int) (width / 8.0f));
        }
    }

    sequencer->setVisibleStepCount (40); // more than there are: all of them
    EXPECT_EQ (sequencer->getVisibleStepCount(), 16);
    EXPECT_TRUE (sequencer->getStep (15)->isVisible());
    // An index past the sixteen steps returns null instead of failing.
    EXPECT_EQ (sequencer->getStep (40), nullptr);
}

TEST_F (StepSequencerTest, ClicksToggleAndDragsSetAsOneUndoStepEach)
{
    // Clicks need the host on screen; the window goes away when the test ends.
    uitest::OnDesktop window (host);
    auto& undo = processor.undoManager;
    undo.clearUndoHistory();

    auto* step = sequencer->getStep (2);
    setStep (2, 0.0f);
    // The tree records changes into the undo history when it flushes them (copyState flushes).
    auto flush = [this] { processor.parameterState.copyState(); };
    // Flushing records the setStep (2, 0), and the clear then drops it, so the history holds only
    // the gestures that follow.
    flush();
    undo.clearUndoHistory();

    // A click on a step at zero sets it to the top of its range, 127 here; the flush after each
    // gesture records it.
    uitest::click (*step, { 5.0f, 20.0f });
    flush();
    EXPECT_EQ (stepValue (2), 127.0f);

    setStep (2, 64.0f);
    // From any value above zero, here 64, a click goes to zero.
    uitest::click (*step, { 5.0f, 20.0f });
    flush();
    EXPECT_EQ (stepValue (2), 0.0f);

    // A press that hardly moves is still a click.
    step->mouseDown (uitest::mouseEvent (*step, { 5.0f, 40.0f }));
    step->mouseUp (uitest::mouseEvent (*step, { 5.0f, 40.0f }));
    flush();
    EXPECT_EQ (stepValue (2), 127.0f);

    // Top to the middle: about half the range.
    const auto H = (float) step->getHeight();
    // The press is at the top edge and the drag ends at half the height, which gives about half of
    // 127, within 1 of 64.
    auto press = uitest::mouseEvent (*step, { 5.0f, 0.0f });
    step->mouseDown (press);
    const auto now = juce::Time::getCurrentTime();
    // Built by hand so the drag carries the press point (5, 0) as its mouse-down position, one
    // click, the left button, and the step as both event and originating component.
    const juce::MouseEvent drag (press.source, { 5.0f, H / 2.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, step, step, now, { 5.0f, 0.0f }, now, 1, false);
    step->mouseDrag (drag);
    step->mouseUp (drag);
    flush();
    EXPECT_NEAR (stepValue (2), 64.0f, 1.0f);

    // The history now holds four gestures. Three undos walk back the drag (to 127), the still
    // press (to 0) and the set-and-click pair (to 127), leaving the first click's entry.
    ASSERT_TRUE (undo.canUndo());
    undo.undo();
    EXPECT_EQ (stepValue (2), 127.0f);
    undo.undo();
    EXPECT_EQ (stepValue (2), 0.0f);
    undo.undo(); // the setStep (64) and the click that followed are one step
    EXPECT_EQ (stepValue (2), 127.0f);
}

TEST_F (StepSequencerTest, RightPressOnAStepHandsOverThatStepAloneAndChangesNothing)
{
    // A right press with the step at 0 must leave the value alone and hand the delegate exactly
    // one description.
    uitest::OnDesktop window (host);
    setStep (4, 0.0f);

    uitest::click (*sequencer->getStep (4), { 5.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);

    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "STEP05");
    // Step index 4 maps to parameter id 5, since the fixture gave ids 1 to 16 in step order.
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.kernel->getParameterList()->byId[5].get());
    EXPECT_EQ (stepValue (4), 0.0f);
}

TEST_F (StepSequencerTest, FlashFadesOverElevenTicksAndEndsOnTheTwelfth)
{
    // After trigger, each refresh lowers the flash by a tenth of 0.8. Tick 0 reads 0.8 and tick 5
    // reads 0.4. Tick 10 reads 0, yet the step still counts as triggered; only the twelfth refresh
    // ends it.
    auto* step = sequencer->getStep (0);
    step->trigger();

    for (int tick = 0; tick <= 10; ++tick)
    {
        sequencer->refresh();
        EXPECT_NEAR (step->getFlashLevel(), 0.8f * (10.0f - (float) tick) / 10.0f, 1e-6f) << tick;
        EXPECT_TRUE (step->isTriggered());

        // With the retrigger ignored, tick 4 still expects 0.8 x 6 / 10 = 0.48.
        if (tick == 3)
            step->trigger(); // does not restart a running flash
    }

    sequencer->refresh();
    EXPECT_FALSE (step->isTriggered());
    EXPECT_EQ (step->getFlashLevel(), 0.0f);
}

TEST_F (StepSequencerTest, BarsStandOnTheBottomEdgeAndTheFlashIsWhite)
{
    sequencer->setStepsPerBeat (4.0f);
    setStep (0, 127.0f);
    setStep (4, 0.0f);
    setStep (5, 63.5f); // snapped to 64

    // Pixels are read at step centres: step 0, at full value, against a colour within looksLike's
    // tolerance of 2; step 4, at zero, against fully transparent 0.
    auto image = uitest::snapshot (host, "step-sequencer");
    const auto step0 = sequencer->getStep (0)->getBounds().getCentre();
    const auto step4 = sequencer->getStep (4)->getBounds().getCentre();
    const auto step5 = sequencer->getStep (5)->getBounds();
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, step0.x, step0.y), 0x66ffffff, 2)) << std::hex << uitest::argbAt (image, step0.x, step0.y);
    EXPECT_EQ (uitest::argbAt (image, step4.x, step4.y), 0u);
    // Step 5, at half value, is empty a quarter down from its top and filled a quarter up from its
    // bottom, so its bar grows from the bottom edge.
    EXPECT_EQ (uitest::argbAt (image, step5.getCentreX(), step5.getY() + step5.getHeight() / 4), 0u);
    EXPECT_NE (uitest::argbAt (image, step5.getCentreX(), step5.getBottom() - step5.getHeight() / 4), 0u);

    // One refresh after trigger puts step 4's flash at its first level, 0.8 as the fade test
    // shows, so the centre of a step with no bar now shows the flash colour.
    sequencer->getStep (4)->trigger();
    sequencer->refresh();
    image = uitest::snapshot (host, "step-sequencer-flash");
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, step4.x, step4.y), 0xccffffff, 2)) << std::hex << uitest::argbAt (image, step4.x, step4.y);
}

// On a screen each tick repaints only the steps whose bar, colour or flash changed, each alone
// (never the steps between two that changed: the last and the first at a wrap), and the window
// then shows what a whole paint shows. A step draws its bar as the last tick took it, so a paint
// it did not ask for changes nothing.
TEST_F (StepSequencerTest, TicksRepaintOnlyTheStepsThatChanged)
{
    // All steps start at zero with 4 steps per beat. A tick and a painted frame follow, so the
    // first case starts from a screen already up to date and only its own change can cause a
    // repaint.
    for (int i = 0; i < 16; ++i)
        setStep (i, 0.0f);
    sequencer->setStepsPerBeat (4.0f);
    uitest::RecordingWindow window (host);
    sequencer->refresh();
    window.paintFrame();

    // A row names the change for failure messages, makes the change, and lists the step indices
    // the next tick must repaint, in any order.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> repainted;
    };

    // A repaint of the step's upper half that the step did not ask for (a neighbour's, an overlay
    // going), painted at once: it shows the bar as the last tick took it, never half of another.
    const auto paintUpperHalfOf = [&] (int index)
    {
        // Step bounds are relative to the container, so adding the container's position gives host
        // coordinates for host.repaint.
        const auto step = sequencer->getStep (index)->getBoundsInParent() + sequencer->getPosition();
        host.repaint (step.withHeight (step.getHeight() / 2));
        window.paintFrame();
        EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole())) << "step " << index << " half painted";
    };

    const auto flashTicks = [this] (int count)
    {
        // Returns a change that runs count extra ticks; the loop's own refresh adds one more, so
        // flashTicks (9) covers ten frames.
        return [this, count]
        {
            for (int i = 0; i < count; ++i)
                sequencer->refresh();
        };
    };

    // Flash rows count ticks against the fade test. Start, next frame, and nine plus one make
    // twelve refreshes, which ends the flash, so "the flash gone" repaints nothing; steps 15 and 0
    // get one plus eleven. Going from 4 to 2 steps per beat, groups of two recolour steps 2-5 and
    // 10-13 only, while 0-1, 6-7, 8-9 and 14-15 keep their colour.
    const Case cases[] = {
        { "nothing", [] {}, {} },
        { "a step's value", [this] { setStep (2, 64.0f); }, { 2 } },
        { "two steps' values", [this] { setStep (1, 127.0f); setStep (15, 1.0f); }, { 1, 15 } },
        { "the same value again", [this] { setStep (1, 127.0f); }, {} },
        { "part of a step painted", [&] { paintUpperHalfOf (3); }, {} },
        { "a value that moved while part of its step was painted",
          [&]
          {
              setStep (3, 90.0f);
              paintUpperHalfOf (3);
          },
          { 3 } },
        { "a value that came and went while part of its step was painted",
          [&]
          {
              // The value goes to 100 and back to 0 before the tick, so the tick sees the value it
              // last took and repaints nothing, while the half paint in between still shows the
              // empty bar.
              setStep (4, 100.0f);
              paintUpperHalfOf (4);
              setStep (4, 0.0f);
          },
          {} },
        { "a flash starting", [this] { sequencer->getStep (5)->trigger(); }, { 5 } },
        { "the flash's next frame", [] {}, { 5 } },
        { "its last frames", flashTicks (9), { 5 } },
        { "the flash gone", [] {}, {} },
        { "the last step's flash and the first's, as the sequence wraps",
          [this]
          {
              sequencer->getStep (15)->trigger();
              sequencer->getStep (0)->trigger();
          },
          { 0, 15 } },
        { "their last frames", flashTicks (10), { 0, 15 } },
        { "their flashes gone", [] {}, {} },
        { "a drag by the user",
          [this]
          {
              auto& step = *sequencer->getStep (9);
              const auto H = (float) step.getHeight();
              // A press one pixel above the bottom and a drag to 30% of the height change step 9
              // alone.
              auto press = uitest::mouseEvent (step, { 5.0f, H - 1.0f });
              step.mouseDown (press);
              const auto now = juce::Time::getCurrentTime();
              const juce::MouseEvent drag (press.source, { 5.0f, H * 0.3f }, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                           0.0f, 0.0f, 0.0f, 0.0f, &step, &step, now, press.mouseDownPosition, now, 1, false);
              step.mouseDrag (drag);
              step.mouseUp (drag);
          },
          { 9 } },
        { "the same steps per beat again", [this] { sequencer->setStepsPerBeat (4.0f); }, {} },
        { "other steps per beat", [this] { sequencer->setStepsPerBeat (2.0f); }, { 2, 3, 4, 5, 10, 11, 12, 13 } },
        { "the same visible count again", [this] { sequencer->setVisibleStepCount (16); }, {} },
    };

    for (const auto& c : cases)
    {
        // Each row runs its change, then one tick, then a painted frame that returns the areas
        // painted.
        c.change();
        sequencer->refresh();
        const auto areas = window.paintFrame();

        // The steps named, whole, and nothing else.
        juce::RectangleList<int> expected;
        for (int i : c.repainted)
            expected.add (sequencer->getStep (i)->getBoundsInParent() + sequencer->getPosition());

        // Painted and expected areas must match both ways: empty together, every painted area
        // inside the expected steps, and every expected step covered whole.
        EXPECT_EQ (areas.isEmpty(), expected.isEmpty()) << c.what;
        for (const auto& area : areas)
            EXPECT_TRUE (expected.containsRectangle (area)) << c.what << ": " << area.toString();
        for (const auto& step : expected)
            EXPECT_TRUE (areas.containsRectangle (step)) << c.what << ": " << step.toString();

        // Partial paints must leave the window identical to painting everything afresh.
        EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole())) << c.what;
        EXPECT_TRUE (sequencer->getStep (0)->isOpaque());
        // Repainted steps draw from their look's picture; only the first named step is checked.
        EXPECT_TRUE (c.repainted.empty() || sequencer->getStep (c.repainted.front())->getLook().paintedFromPicture()) << c.what;
    }
}

TEST_F (StepSequencerTest, AStepWithoutHostParameterIsInert)
{
    // A parameter with id 99 outside the processor's tree, given to the container directly rather
    // than through the builder.
    Parameter loose (99, "NotInTheTree", 0.0f, 127.0f, 0.0f, {}, 1.0f);
    StepSequencerContainer lonely (&loose, {}, "X");
    lonely.attach (processor.parameterState);
    host.hold (lonely, { 0, 100, 100, 50 });
    uitest::OnDesktop window (host);

    // Its steps find no host parameter; the click and snapshot below only have to complete.
    EXPECT_EQ (lonely.getStep (0)->getHostParameter(), nullptr);
    uitest::click (*lonely.getStep (0), { 3.0f, 3.0f });
    uitest::snapshot (host, "step-sequencer-inert");
}
} // namespace

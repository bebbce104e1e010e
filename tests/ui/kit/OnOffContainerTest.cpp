/*
 * Checks an on/off container, a button bound to one parameter, against the product processor's
 * GhostMode parameter and against standalone parameters. Host changes, including those from
 * another thread, are only recorded by the listener; refresh() is what moves the button's toggle
 * state. Left clicks flip the parameter as one undo step each, while right clicks and right drags
 * only hand the parameter's description to the delegate. The options list chooses the on and off
 * texts. Unbound containers, the button's layout and the drawn look of the off, on and dimmed
 * states are checked as well.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/ParameterList.h"
#include "ui/containers/OnOffContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class ProductOnOff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The product processor can come back null, and the assertion then ends the test.
        processor = uitest::makeProductProcessor();
        ASSERT_NE (processor, nullptr);
        processor->undoManager.clearUndoHistory();

        auto* ghostMode = processor->kernel->getParameterList()->findParameter ("GhostMode");
        // Empty options give the default ON and OFF texts, as OnOffTexts shows.
        ghost = std::make_unique<OnOffContainer> (ghostMode, "GHOST", std::vector<std::string>());
        ghost->delegate = &delegate;
        ghost->attach (processor->parameterState);
        host.hold (*ghost, { 0, 0, 80, 60 });
        // The initial refresh makes the button match the parameter's starting value of 0.
        ghost->refresh();
    }

    float ghostValue() { return uitest::plainValue (*processor, "GhostMode"); }
    // Reads what the button shows, which can lag behind the parameter until refresh().
    bool shown() { return ghost->getButton().getToggleState(); }

    std::unique_ptr<PluginProcessor> processor;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<OnOffContainer> ghost;
};

TEST_F (ProductOnOff, AHostChangeShowsAtTheNextRefresh)
{
    ASSERT_TRUE (ghost->isAttached());
    EXPECT_FALSE (shown());

    uitest::setPlainValue (*processor, "GhostMode", 1.0f);
    EXPECT_FALSE (shown()) << "the listener touches no component";
    ghost->refresh();
    EXPECT_TRUE (shown());

    // Automation on another thread: only the atomics are written there.
    std::thread automation ([this] { uitest::setPlainValue (*processor, "GhostMode", 0.0f); });
    automation.join();
    // The write from the other thread is waiting, so the button still shows on.
    EXPECT_TRUE (shown());
    ghost->refresh();
    EXPECT_FALSE (shown());
}

TEST_F (ProductOnOff, AClickFlipsTheParameterAsOneUndoStep)
{
    uitest::OnDesktop window (host);
    uitest::click (ghost->getButton(), { 20.0f, 20.0f });

    EXPECT_FLOAT_EQ (ghostValue(), 1.0f);
    EXPECT_TRUE (shown());
    // A left click flips the parameter without any hand-over to the delegate.
    EXPECT_TRUE (delegate.calls.empty());

    processor->parameterState.copyState();
    ASSERT_TRUE (processor->undoManager.undo());
    // Nothing is left to undo, so the click made exactly one step.
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_FLOAT_EQ (ghostValue(), 0.0f);
    EXPECT_TRUE (shown()) << "the undo reaches the button at the next refresh";
    ghost->refresh();
    EXPECT_FALSE (shown());

    // A second click is a second step of its own.
    for (int i = 0; i < 2; ++i)
    {
        uitest::click (ghost->getButton(), { 20.0f, 20.0f });
        processor->parameterState.copyState();
    }
    EXPECT_FLOAT_EQ (ghostValue(), 0.0f);
    ASSERT_TRUE (processor->undoManager.undo());
    // The undo only reverses the second click, and the first one can still be undone.
    EXPECT_FLOAT_EQ (ghostValue(), 1.0f);
    EXPECT_TRUE (processor->undoManager.canUndo());
}

TEST_F (ProductOnOff, ARightClickDescribesTheParameterAndNeverFlipsIt)
{
    uitest::OnDesktop window (host);
    uitest::click (ghost->getButton(), { 20.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
    // A right drag from (20, 20) to (30, 25) must not flip the button either.
    uitest::drag (ghost->getButton(), { 20.0f, 20.0f }, { 30.0f, 25.0f }, juce::ModifierKeys::rightButtonModifier);
    ghost->refresh();

    EXPECT_FLOAT_EQ (ghostValue(), 0.0f);
    EXPECT_FALSE (shown());
    EXPECT_FALSE (processor->undoManager.canUndo());
    // The right click and the right drag each hand over one description of GhostMode.
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "GHOST");
    EXPECT_EQ (delegate.calls[0][0].parameter, ghost->getParameter());
}

TEST_F (ProductOnOff, RoundsTheHostValue)
{
    // The listener rounds a plain value: 0.6 shows on and 0.4 shows off.
    ghost->parameterChanged ("GhostMode", 0.6f);
    ghost->refresh();
    EXPECT_TRUE (shown());
    ghost->parameterChanged ("GhostMode", 0.4f);
    ghost->refresh();
    EXPECT_FALSE (shown());
}

TEST_F (ProductOnOff, FillsTheAreaBelowTheTitle)
{
    // The button fills the area under the stored title, inset by the left margin on both sides and
    // the top margin above and below. For 80 by 60 that is 80 - 2 * marginLeft wide.
    const int left = static_cast<int> (ghost->marginLeft());
    const int top = static_cast<int> (ghost->getStoredTitleHeight() + ghost->marginTop());
    EXPECT_EQ (ghost->getButton().getBounds(),
               juce::Rectangle<int> (left, top, static_cast<int> (80.0f - 2.0f * ghost->marginLeft()),
                                     static_cast<int> (60.0f - ghost->getStoredTitleHeight() - 2.0f * ghost->marginTop())));

    // In compact mode the button becomes a small square centred at x 40, narrower than a third of
    // the width.
    ghost->compact = true;
    ghost->resized();
    const auto square = ghost->getButton().getBounds();
    EXPECT_NEAR (square.getCentreX(), 40, 1);
    EXPECT_LT (square.getWidth(), 80 / 3);
}

//==============================================================================
TEST (OnOffTexts, OptionsNameTheStates)
{
    Parameter flag (0, "Flag", 0.0f, 1.0f, 0.0f, {}, 1.0f);
    // No options give ON and OFF, one option names both states, two options give the on text then
    // the off text, and three options fall back to ON and OFF.
    const std::pair<std::vector<std::string>, std::pair<juce::String, juce::String>> cases[] = {
        { {}, { "ON", "OFF" } },
        { { "MIDI" }, { "MIDI", "MIDI" } },
        { { "OFF", "ON" }, { "OFF", "ON" } },
        { { "A", "B", "C" }, { "ON", "OFF" } },
    };

    for (const auto& [options, texts] : cases)
    {
        OnOffContainer container (&flag, "F", options);
        EXPECT_EQ (container.getButtonLookAndFeel().onText, texts.first) << options.size();
        EXPECT_EQ (container.getButtonLookAndFeel().offText, texts.second) << options.size();
    }
}

TEST (OnOffUnbound, WithoutAParameterOrOutsideTheTreeAClickChangesNothingElsewhere)
{
    uitest::KitTestProcessor processor;
    // ID 99 and the name "NotInTheTree" match nothing in the processor's tree.
    Parameter stranger (99, "NotInTheTree", 0.0f, 1.0f, 0.0f, {}, 1.0f);
    OnOffContainer outside (&stranger, "X", {}), empty (nullptr, "Y", {});
    uitest::MetricsHost host;
    host.hold (outside, { 0, 0, 80, 60 });
    host.hold (empty, { 80, 0, 80, 60 });
    uitest::RecordingDelegate delegate;
    empty.delegate = &delegate;

    outside.attach (processor.parameterState);
    empty.attach (processor.parameterState);
    // Neither container attaches: one has a parameter outside the tree and the other has none.
    EXPECT_FALSE (outside.isAttached());
    EXPECT_FALSE (empty.isAttached());

    uitest::OnDesktop window (host);
    uitest::click (outside.getButton(), { 10.0f, 30.0f });
    uitest::click (empty.getButton(), { 10.0f, 30.0f });
    uitest::click (empty.getButton(), { 10.0f, 30.0f }, juce::ModifierKeys::rightButtonModifier);
    outside.refresh();
    empty.refresh();

    // Enabled stays at 0, no undo step exists, and the parameterless container hands nothing to
    // the delegate even on a right click.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Enabled"), 0.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_TRUE (delegate.calls.empty());
}

TEST (OnOffLook, OnIsFilledOffIsOutlinedDimmedIsFaint)
{
    uitest::KitTestProcessor processor;
    auto* enabled = dynamic_cast<Parameter*> (processor.slot (uitest::KitTestIds::enabled));
    // All three containers share Enabled. Their states differ because each one is fed through its
    // own parameterChanged call, not through the tree.
    OnOffContainer off (enabled, "OFF STATE", {}), on (enabled, "ON STATE", {}), dimmedOn (enabled, "DIMMED", {});
    uitest::MetricsHost host;
    host.hold (off, { 0, 0, 100, 70 });
    host.hold (on, { 100, 0, 100, 70 });
    host.hold (dimmedOn, { 200, 0, 100, 70 });
    for (auto* c : { &off, &on, &dimmedOn })
        c->attach (processor.parameterState);

    on.parameterChanged ("Enabled", 1.0f);
    dimmedOn.parameterChanged ("Enabled", 1.0f);
    dimmedOn.setAccentColour (juce::Colour (0xffffa600));
    dimmedOn.setDimmed (true);
    for (auto* c : { &off, &on, &dimmedOn })
        c->refresh();

    const auto picture = uitest::snapshot (host, "onoff-off-on-dimmed");
    // Samples a row 4 pixels below the button's top, at the centres x 50, 150 and 250 of the three
    // 100-pixel containers.
    const int y = on.getButton().getY() + 4;
    // Off is outlined, so its centre is transparent; on is filled opaque; dimmed on is the orange
    // accent at alpha 0x66.
    EXPECT_EQ (uitest::argbAt (picture, 50, y) >> 24, 0u);
    EXPECT_EQ (uitest::argbAt (picture, 150, y), 0xff00b8f8u);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 250, y), 0x66ffa600u, 2));
}
} // namespace

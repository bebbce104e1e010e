/*
 * Tests the toggle containers (radio lists, on/off groups, bit-flag groups and a plain button)
 * against a kit test processor. The Toggles fixture places a container the way an editor does and
 * clicks through a window that exists only for that click. ToggleCases turns the table of
 * edge-case rows into one parameterised test per row, named after it. Each row builds its own
 * container, writes or clicks values, refreshes, and checks which toggles are on, the plain values
 * written and undo. Separate tests cover bit counting, right presses reaching the delegate, the
 * plain button's listener and snapshot pixels.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/OnOffGroupContainer.h"
#include "ui/containers/RadioContainer.h"
#include "ui/containers/SimpleButtonContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace uitest::KitTestIds;

class Toggles : public ::testing::Test
{
protected:
    // Looks up a slot of the kit processor by id; dynamic_cast yields null when the slot holds
    // something other than a Parameter.
    Parameter* p (int id) { return dynamic_cast<Parameter*> (processor.slot (id)); }

    /** Attaches, places and shows a container, as the editor does. */
    void place (UIContainer& container, juce::Rectangle<int> bounds = { 0, 0, 120, 160 })
    {
        // The delegate is set before attach and layout, so right presses are recorded from the
        // start. The closing refresh makes the toggles show the parameter values before a test
        // reads them.
        container.delegate = &delegate;
        container.attach (processor.parameterState);
        host.hold (container, bounds);
        container.refresh();
    }

    /** A press and release in the middle of a button, through the window. */
    void clickOn (juce::Component& button)
    {
        // The on-desktop window lives only for this click and leaves the desktop when the function
        // returns.
        uitest::OnDesktop window (host);
        uitest::click (button, button.getLocalBounds().getCentre().toFloat());
    }

    static std::vector<bool> states (RadioContainer& radio)
    {
        // One bool per choice, in toggle order, so a whole selection compares in one EXPECT_EQ.
        std::vector<bool> on;
        for (int i = 0; i < radio.getNumChoices(); ++i)
            on.push_back (radio.getToggle (i).getToggleState());
        return on;
    }

    static std::vector<bool> states (OnOffGroupContainerBase& group)
    {
        std::vector<bool> on;
        // Each child is cast by reference, so a child that is not an OnOffContainer throws
        // std::bad_cast.
        for (int i = 0; i < group.getNumChildContainers(); ++i)
            on.push_back (dynamic_cast<OnOffContainer&> (group.getChildContainer (i)).getButton().getToggleState());
        return on;
    }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
};

//==============================================================================
// The edge cases of the toggle groups, one row each.
struct ToggleCase
{
    const char* name;
    // Receives the fixture as Toggles& and casts it to ToggleCases to reach its helpers.
    std::function<void (Toggles&)> run;
};

// Lets GoogleTest print a row by its name instead of its raw bytes.
void PrintTo (const ToggleCase& toggleCase, std::ostream* os)
{
    *os << toggleCase.name;
}

// Re-exports the protected helpers publicly, since the row lambdas are free functions holding only
// a Toggles&; kit() exposes the processor the same way.
class ToggleCases : public Toggles, public ::testing::WithParamInterface<ToggleCase>
{
public:
    using Toggles::clickOn;
    using Toggles::p;
    using Toggles::place;
    using Toggles::states;
    uitest::KitTestProcessor& kit() { return processor; }
};

const ToggleCase toggleCases[] = {
    { "RadioNormalised",
      [] (Toggles& t)
      {
          // The cast holds because Behaves passes *this, which is a ToggleCases.
          auto& f = static_cast<ToggleCases&> (t);
          RadioContainer radio (f.p (mix), "Scale", { "Chrom", "Major", "Minor" });
          // With normalised set, a value maps to the toggle at value times (choices - 1). Mix 0.5
          // over three choices selects index 1, and clicking index 2 writes 2 / 2 = 1.
          radio.normalised = true;
          f.place (radio);
          uitest::setPlainValue (f.kit(), "Mix", 0.5f);
          // Flushes the setPlainValue into the history first, so the undo below reverts only the
          // click.
          f.kit().parameterState.copyState();
          radio.refresh();
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, true, false }));
          EXPECT_EQ (radio.getToggle (1).getButtonText(), "Major");

          f.clickOn (radio.getToggle (2));
          EXPECT_FLOAT_EQ (uitest::plainValue (f.kit(), "Mix"), 1.0f);
          f.kit().parameterState.copyState();
          ASSERT_TRUE (f.kit().undoManager.undo()) << "the click is an undo step";
          EXPECT_FLOAT_EQ (uitest::plainValue (f.kit(), "Mix"), 0.5f);
      } },
    { "RadioWithoutOptions",
      [] (Toggles& t)
      {
          auto& f = static_cast<ToggleCases&> (t);
          // With no option texts the labels come from the parameter, four here, and the default 1
          // selects the second toggle.
          RadioContainer radio (f.p (mode), "Mode", {});
          f.place (radio);
          ASSERT_EQ (radio.getNumChoices(), 4);
          const char* texts[] = { "Sine", "Triangle", "Saw", "Square" };
          for (int i = 0; i < 4; ++i)
              EXPECT_EQ (radio.getToggle (i).getButtonText(), texts[i]);
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, true, false, false })) << "the default, 1";

          f.clickOn (radio.getToggle (3));
          EXPECT_FLOAT_EQ (uitest::plainValue (f.kit(), "Mode"), 3.0f);
          radio.refresh();
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, false, false, true }));
      } },
    { "RadioOnARangeFromOne",
      [] (Toggles& t)
      {
          // The choices of "Division" are its values 1 to 4, not positions from 0.
          auto& f = static_cast<ToggleCases&> (t);
          RadioContainer radio (f.p (division), "Division", {});
          f.place (radio);
          ASSERT_EQ (radio.getNumChoices(), 4);
          EXPECT_EQ (radio.getToggle (0).getButtonText(), "One");
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, true, false, false })) << "the default, 2";
          // Toggle i stands for value i + 1: clicking toggle 2 writes 3, and value 4 selects
          // toggle 3.
          f.clickOn (radio.getToggle (2));
          EXPECT_FLOAT_EQ (uitest::plainValue (f.kit(), "Division"), 3.0f);
          uitest::setPlainValue (f.kit(), "Division", 4.0f);
          radio.refresh();
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, false, false, true }));
      } },
    { "RadioIndexBeyondTheChoices",
      [] (Toggles& t)
      {
          auto& f = static_cast<ToggleCases&> (t);
          // Three options on a parameter with four choices give three toggles. parameterChanged is
          // called directly with 7 and then -1, and a selection outside 0 to 2 leaves the old one
          // lit.
          RadioContainer radio (f.p (mode), "Three", { "A", "B", "C" });
          f.place (radio);
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, true, false }));
          radio.parameterChanged ("Mode", 7.0f);
          radio.refresh();
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, true, false })) << "index 7 of 3 changes nothing";
          radio.parameterChanged ("Mode", -1.0f);
          radio.refresh();
          EXPECT_EQ (f.states (radio), (std::vector<bool> { false, true, false }));
      } },
    { "GridOfThree",
      [] (Toggles& t)
      {
          auto& f = static_cast<ToggleCases&> (t);
          // Three parameters, Enabled appearing twice, with two options. Children fill two
          // columns; the third wraps to the second row's first column at the same size and gets
          // "ON" for lack of an option.
          OnOffGroupContainer group ({ f.p (enabled), f.p (hold), f.p (enabled) }, "Group", { "A", "B" });
          f.place (group, { 0, 0, 200, 120 });
          ASSERT_EQ (group.getNumChildContainers(), 3);
          const auto a = group.getChildContainer (0).getBounds();
          const auto b = group.getChildContainer (1).getBounds();
          const auto c = group.getChildContainer (2).getBounds();
          EXPECT_EQ (a.getY(), b.getY());
          EXPECT_GT (b.getX(), a.getRight());
          EXPECT_EQ (c.getX(), a.getX()) << "the third in the first column";
          EXPECT_GT (c.getY(), a.getBottom()) << "of the second row";
          EXPECT_EQ (c.withPosition (0, 0), a.withPosition (0, 0));
          EXPECT_EQ (dynamic_cast<OnOffContainer&> (group.getChildContainer (1)).getButtonLookAndFeel().onText, "B");
          EXPECT_EQ (dynamic_cast<OnOffContainer&> (group.getChildContainer (2)).getButtonLookAndFeel().onText, "ON")
              << "no option left for the third";
          // Children carry no title of their own.
          EXPECT_EQ (group.getChildContainer (0).titleHeight(), 0.0f);

          f.clickOn (dynamic_cast<OnOffContainer&> (group.getChildContainer (1)).getButton());
          EXPECT_FLOAT_EQ (uitest::plainValue (f.kit(), "Hold"), 1.0f);
          group.refresh();
          EXPECT_EQ (f.states (group), (std::vector<bool> { false, true, false }));
      } },
    { "BitFlagsFifteenShowFiveAndAClickSetsSeven",
      [] (Toggles& t)
      {
          auto& f = static_cast<ToggleCases&> (t);
          // Each child tests one bit, mask 1 << i. Flags 5 is binary 0101, lighting bits 0 and 2.
          // Clicking bit 1 sets it (5 | 2 = 7), and clicking bit 0 then clears it (7 & ~1 = 6),
          // lighting bits 1 and 2.
          BitFlagsGroupContainer bits (f.p (flags), "Bits", { "1", "2", "4", "8" });
          f.place (bits, { 0, 0, 200, 120 });
          ASSERT_EQ (bits.getNumChildContainers(), 4);
          for (int i = 0; i < 4; ++i)
              EXPECT_EQ (dynamic_cast<BitFlagsContainer&> (bits.getChildContainer (i)).getMask(), 1 << i);

          uitest::setPlainValue (f.kit(), "Flags", 5.0f);
          bits.refresh();
          EXPECT_EQ (f.states (bits), (std::vector<bool> { true, false, true, false }));

          f.clickOn (dynamic_cast<OnOffContainer&> (bits.getChildContainer (1)).getButton());
          EXPECT_FLOAT_EQ (uitest::plainValue (f.kit(), "Flags"), 7.0f);
          f.clickOn (dynamic_cast<OnOffContainer&> (bits.getChildContainer (0)).getButton());
          EXPECT_FLOAT_EQ (uitest::plainValue (f.kit(), "Flags"), 6.0f);
          bits.refresh();
          EXPECT_EQ (f.states (bits), (std::vector<bool> { false, true, true, false }));
      } },
};

TEST_P (ToggleCases, Behaves)
{
    // Runs the row's checks against this fixture instance.
    GetParam().run (*this);
}

// Each instance is named by its row, so a failure reads as
// EdgeCases/ToggleCases.Behaves/GridOfThree, for example.
INSTANTIATE_TEST_SUITE_P (EdgeCases, ToggleCases, ::testing::ValuesIn (toggleCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (BitFlags, OneTogglePerBitOfTheMaximum)
{
    // bitCount gives the bit length of the maximum: 15 needs 4, 16 and 31 need 5, 255 needs 8, and
    // 0 and -3 give 0. Each maximum also builds a group, which must hold that many toggles.
    const std::pair<float, int> counts[] = { { 0.0f, 0 }, { 1.0f, 1 },  { 3.0f, 2 },  { 7.0f, 3 },  { 15.0f, 4 },
                                             { 16.0f, 5 }, { 31.0f, 5 }, { 63.0f, 6 }, { 255.0f, 8 }, { -3.0f, 0 } };
    for (const auto& [maximum, expected] : counts)
    {
        EXPECT_EQ (BitFlagsGroupContainer::bitCount (maximum), expected) << maximum;
        // A parameter ranging from 0 to the maximum, with no option texts for the group.
        Parameter wide (0, "Wide", 0.0f, maximum, 0.0f, {}, 1.0f);
        BitFlagsGroupContainer group (&wide, "", {});
        EXPECT_EQ (group.getNumChildContainers(), expected) << maximum;
    }
}

TEST_F (Toggles, ARightClickDescribesTheParameterAndClicksNoToggle)
{
    // Both containers are placed side by side; a right press on each must change neither value, so
    // Mode stays at its default 1 and Flags at 0.
    RadioContainer radio (p (mode), "Mode", {});
    BitFlagsGroupContainer bits (p (flags), "Bits", {});
    place (radio);
    place (bits, { 120, 0, 200, 120 });

    uitest::OnDesktop window (host);
    uitest::click (radio.getToggle (3), { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier);
    uitest::click (dynamic_cast<OnOffContainer&> (bits.getChildContainer (0)).getButton(), { 5.0f, 5.0f },
                   juce::ModifierKeys::rightButtonModifier);

    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 1.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 0.0f);
    // One description per press: the bit toggles have no delegate of their own; the group has.
    ASSERT_EQ (delegate.calls.size(), 2u);
    // Names come back upper-cased from the titles "Mode" and "Bits".
    EXPECT_EQ (delegate.calls[0][0].displayName, "MODE");
    EXPECT_EQ (delegate.calls[1][0].displayName, "BITS");
}

TEST_F (Toggles, ASimpleButtonForwardsLeftClicksOnly)
{
    // Counts every buttonClicked callback it receives.
    struct Counter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    } counter;

    SimpleButtonContainer button (p (enabled), "Reset all");
    // Given as externalListener, the counter receives the button's left clicks.
    button.externalListener = &counter;
    place (button, { 0, 0, 120, 40 });

    EXPECT_EQ (button.getButton().getButtonText(), "Reset all");
    EXPECT_EQ (button.titleHeight(), 0.0f);
    EXPECT_FALSE (button.getTitleLabel().isVisible());

    clickOn (button.getButton());
    EXPECT_EQ (counter.clicks, 1);
    {
        uitest::OnDesktop window (host);
        // A right press goes to the delegate instead of the counter.
        uitest::click (button.getButton(), { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
    }
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_EQ (delegate.calls.size(), 1u);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Enabled"), 0.0f) << "it binds to no parameter";

    // setAccentColour leaves getAccentColour unchanged, yet the snapshot shows orange four pixels
    // inside the button's left edge, a third of its height above its centre.
    const auto accentBefore = button.getAccentColour();
    button.setAccentColour (juce::Colour (palette::orange));
    EXPECT_EQ (button.getAccentColour(), accentBefore);
    auto picture = uitest::snapshot (button, "simple-button");
    const auto inside = button.getButton().getBounds().getCentre().translated (0, -button.getButton().getHeight() / 3);
    EXPECT_EQ (uitest::argbAt (picture, 4 + button.getButton().getX(), inside.y), palette::orange);
}

TEST_F (Toggles, Snapshots)
{
    // Three containers sit side by side with different accents. Hold 1 lights the group's second
    // toggle, and Flags 9, binary 1001, lights bits 0 and 3.
    RadioContainer radio (p (mode), "Mode", {});
    OnOffGroupContainer group ({ p (enabled), p (hold), p (enabled) }, "Group", { "A", "B", "C" });
    BitFlagsGroupContainer bits (p (flags), "Bits", { "1", "2", "4", "8" });
    place (radio, { 0, 0, 110, 170 });
    place (group, { 110, 0, 160, 170 });
    place (bits, { 270, 0, 160, 170 });
    group.setAccentColour (juce::Colour (palette::green));
    bits.setAccentColour (juce::Colour (palette::orange));
    uitest::setPlainValue (processor, "Hold", 1.0f);
    uitest::setPlainValue (processor, "Flags", 9.0f);
    for (UIContainer* c : std::initializer_list<UIContainer*> { &radio, &group, &bits })
        c->refresh();

    const auto picture = uitest::snapshot (host, "toggle-groups");
    // Converts a toggle's screen position to the top-level image's coordinates and reads the pixel
    // offset by dx, dy; 3, 3 lands inside the toggle's outline.
    auto probe = [&picture] (juce::Component& toggle, int dx, int dy)
    {
        const auto at = toggle.getScreenPosition() - toggle.getTopLevelComponent()->getScreenPosition();
        return uitest::argbAt (picture, at.x + dx, at.y + dy);
    };

    // On: filled in the accent; off: only the outline, transparent inside.
    EXPECT_EQ (probe (radio.getToggle (1), 3, 3), palette::accentBlue);
    // Shifting by 24 keeps only the alpha byte; 0 there means the off toggle's inside is
    // transparent.
    EXPECT_EQ (probe (radio.getToggle (0), 3, 3) >> 24, 0u);
    auto& holdButton = dynamic_cast<OnOffContainer&> (group.getChildContainer (1)).getButton();
    auto& enabledButton = dynamic_cast<OnOffContainer&> (group.getChildContainer (0)).getButton();
    EXPECT_EQ (probe (holdButton, 3, 3), palette::green);
    EXPECT_EQ (probe (enabledButton, 3, 3) >> 24, 0u);
    EXPECT_EQ (probe (dynamic_cast<OnOffContainer&> (bits.getChildContainer (0)).getButton(), 3, 3), palette::orange);
    EXPECT_EQ (probe (dynamic_cast<OnOffContainer&> (bits.getChildContainer (1)).getButton(), 3, 3) >> 24, 0u);
    EXPECT_EQ (probe (dynamic_cast<OnOffContainer&> (bits.getChildContainer (3)).getButton(), 3, 3), palette::orange);

    // Once dimmed, the lit first bit must paint near the dimmed form of orange, within a tolerance
    // of 3.
    bits.setDimmed (true);
    const auto dimmedPicture = uitest::snapshot (bits, "bit-flags-dimmed");
    auto& first = dynamic_cast<OnOffContainer&> (bits.getChildContainer (0));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (dimmedPicture, first.getX() + first.getButton().getX() + 3,
                                                    first.getY() + first.getButton().getY() + 3),
                                    palette::dimmed (juce::Colour (palette::orange)).getARGB(), 3));
}
} // namespace

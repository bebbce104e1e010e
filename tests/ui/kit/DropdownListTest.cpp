/*
 * Tests the dropdown list container over parameters with value texts, option lists or a display
 * value. It checks which entries appear and how the previous and next arrows step and wrap. It
 * also covers which choices open undo steps, what happens with values outside the entries, the
 * layout under given metrics, and the pop-up's columns, item colours and drawing. The fixture's
 * make builds, attaches, sizes and refreshes one list per call. preset and clickArrow flush values
 * into the parameter state, so the undo history holds only the steps a test means to count.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/DropdownListContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
using namespace uitest::KitTestIds;

class Dropdown : public ::testing::Test
{
protected:
    // options name the entries when the parameter has no value texts of its own; values carry item
    // colours as float bit patterns.
    std::unique_ptr<DropdownListContainer> make (int id, std::vector<std::string> options = {},
                                                 std::vector<float> values = {})
    {
        auto built = builder.createContainer (processor.slot (id), "List", ContainerType::dropdownList, {},
                                              std::move (options), std::move (values));
        // Ownership moves from the built container into a typed pointer, so tests reach the list's
        // own accessors.
        std::unique_ptr<DropdownListContainer> list (dynamic_cast<DropdownListContainer*> (built.release()));
        list->delegate = &delegate;
        list->attach (processor.parameterState);
        // Gives the list a 200 by 60 area before the refresh that brings its label and combo box
        // up to date.
        host.hold (*list, { 0, 0, 200, 60 });
        list->refresh();
        return list;
    }

    // Values set before the test's own actions, flushed and out of the undo history.
    void preset (const juce::String& id, float value)
    {
        uitest::setPlainValue (processor, id, value);
        // Flushing before clearing the history keeps this write out of the undo steps the test
        // then counts.
        processor.parameterState.copyState();
        processor.undoManager.clearUndoHistory();
    }

    void clickArrow (juce::Button& arrow)
    {
        uitest::OnDesktop window (host);
        // Clicks the arrow's centre; the flush that follows puts the stepped value into the state
        // as an undo step of its own.
        uitest::click (arrow, arrow.getLocalBounds().getCentre().toFloat());
        processor.parameterState.copyState();
    }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
};

TEST_F (Dropdown, EntriesFromValueTextsOrFromOptions)
{
    // "Mode" has value texts, so its four names take precedence over the given option.
    auto modes = make (mode, { "Ignored" });
    EXPECT_EQ (modes->getEntryNames(), juce::StringArray ({ "Sine", "Triangle", "Saw", "Square" }));
    EXPECT_EQ (modes->getLabel().getText(), "Triangle") << "the default, 1";
    EXPECT_EQ (modes->getComboBox().getNumItems(), 4);
    // Combo box ids are one above the entry index, so the default value 1 is id 2.
    EXPECT_EQ (modes->getComboBox().getSelectedId(), 2);

    // Run-together option names are split before each capital; a lower-case first letter stays
    // lower case and a single letter stays as given.
    auto named = make (flags, { "StepsPerBeat", "MidiNotes", "lowerThenUpper", "X" });
    EXPECT_EQ (named->getEntryNames(),
               juce::StringArray ({ "Steps Per Beat", "Midi Notes", "lower Then Upper", "X" }));
    EXPECT_EQ (named->getLabel().getText(), "Steps Per Beat");
}

TEST_F (Dropdown, ArrowsWrapAndEachPressIsAnUndoStep)
{
    auto list = make (flags, { "A", "B", "C" });
    // With three entries, 2 is the last, so next wraps to 0 and previous from 0 wraps back to 2.
    preset ("Flags", 2.0f);
    list->refresh();
    EXPECT_EQ (list->getLabel().getText(), "C");

    clickArrow (list->getNextArrow());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 0.0f);
    list->refresh();
    EXPECT_EQ (list->getLabel().getText(), "A");

    clickArrow (list->getPreviousArrow());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 2.0f);
    clickArrow (list->getPreviousArrow());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 1.0f);

    // The three arrow presses undo in reverse order, 1 back to 2, 2 back to 0, 0 back to 2. The
    // preset's own write was cleared from the history, so nothing is left after them.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 2.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 0.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 2.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (Dropdown, ChoosingTheSelectedEntrySetsNothingAndOpensNoUndoStep)
{
    auto list = make (mode);
    preset ("Mode", 1.0f);
    // parameterChanged shows the value at once. Clearing the selection without a notification lets
    // the later setSelectedId (2) fire a change, even though id 2 matches the value.
    list->parameterChanged ("Mode", 1.0f);
    list->getComboBox().setSelectedId (0, juce::dontSendNotification);

    // An earlier action in a transaction of its own...
    processor.undoManager.beginNewTransaction();
    uitest::setPlainValue (processor, "Mix", 0.9f);
    processor.parameterState.copyState();

    // ...choosing the entry the parameter already has...
    list->getComboBox().setSelectedId (2, juce::sendNotificationSync);
    // Id 2 is the value 1 the parameter already has, so nothing is written and no new transaction
    // begins.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 1.0f);

    // ...so a later change still joins that transaction: one undo takes both back.
    uitest::setPlainValue (processor, "Mix", 0.7f);
    processor.parameterState.copyState();
    ASSERT_TRUE (processor.undoManager.undo());
    // 0.25 is "Mix" before the first write, so the one undo removes both 0.9 and 0.7.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mix"), 0.25f);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Another entry is an undo step of its own.
    list->getComboBox().setSelectedId (4, juce::sendNotificationSync);
    processor.parameterState.copyState();
    // Id 4 is entry 3, the value 3.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 3.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 1.0f);
}

// "Division" runs from 1 to 4: entry 0 is the value 1.
TEST_F (Dropdown, ARangeFromOneShowsAndChoosesTheRightEntry)
{
    // The value is the entry index plus the range's start of 1, so the default 2 is entry 1,
    // "Two".
    auto list = make (division);
    EXPECT_EQ (list->getEntryNames(), juce::StringArray ({ "One", "Two", "Three", "Four" }));
    EXPECT_EQ (list->getLabel().getText(), "Two") << "the default, 2";
    EXPECT_EQ (list->getComboBox().getText(), "Two");

    list->getComboBox().setSelectedId (4, juce::sendNotificationSync);
    // Id 4 is entry 3, which on a range starting at 1 is the value 4.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Division"), 4.0f);
    list->refresh();
    EXPECT_EQ (list->getLabel().getText(), "Four");

    clickArrow (list->getNextArrow());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Division"), 1.0f) << "wrapped to the first entry";

    // Written on another thread and joined; the label keeps its old text until the next refresh.
    std::thread automation ([this] { uitest::setPlainValue (processor, "Division", 3.0f); });
    automation.join();
    EXPECT_EQ (list->getLabel().getText(), "Four") << "shown at the next refresh";
    list->refresh();
    EXPECT_EQ (list->getLabel().getText(), "Three");
}

TEST_F (Dropdown, ValuesOutsideTheEntriesAndEmptyListsAreHarmless)
{
    auto list = make (flags, { "A", "B" });
    // 9 lies past both entries of a two-entry list: the label goes empty and the combo box selects
    // id 0, meaning nothing.
    list->parameterChanged ("Flags", 9.0f);
    list->refresh();
    EXPECT_TRUE (list->getLabel().getText().isEmpty());
    EXPECT_EQ (list->getComboBox().getSelectedId(), 0);

    auto empty = make (flags);
    EXPECT_TRUE (empty->getEntryNames().isEmpty());
    // With no entries, both steps and the arrow click write nothing, so "Flags" stays 0 and no
    // undo step exists.
    empty->stepBy (1);
    empty->stepBy (-1);
    clickArrow (empty->getNextArrow());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Flags"), 0.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // A display value: shows its first entry once refreshed and writes nothing.
    auto display = make (scope, { "A", "B" });
    // A display value has nothing to write: a step leaves the label on its first entry and the
    // history empty.
    EXPECT_EQ (display->getLabel().getText(), "A");
    display->stepBy (1);
    display->refresh();
    EXPECT_EQ (display->getLabel().getText(), "A");
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (Dropdown, ARightClickDescribesAndOpensNothing)
{
    auto list = make (mode);
    uitest::OnDesktop window (host);
    // Right presses on the combo box and on the arrow each give one delegate call. Neither opens
    // the pop-up or steps the value, and the name is upper-cased from the container's "List".
    uitest::click (list->getComboBox(), { 100.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
    uitest::click (list->getNextArrow(), { 5.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);

    EXPECT_FALSE (list->getComboBox().isPopupActive());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 1.0f);
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "LIST");
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.slot (mode));
}

TEST_F (Dropdown, LayoutOfArrowsAndName)
{
    // Metrics with a line unit of 1 pixel and a title 24 pixels high.
    host.metrics = LayoutMetrics();
    // With default metrics, a font unit of 20 gives the 24-pixel title asserted below.
    host.metrics.fontUnit = 20.0f;
    auto list = make (mode);
    list->resized();
    ASSERT_FLOAT_EQ (list->getStoredTitleHeight(), 24.0f);

    // Each arrow is 18 wide and set 2 in from its edge below the title. The label fills the 160
    // between the arrows and is 2 shorter than the remaining 36, while the combo box spans the
    // whole 200.
    EXPECT_EQ (list->getPreviousArrow().getBounds(), juce::Rectangle<int> (2, 24, 18, 36));
    EXPECT_EQ (list->getNextArrow().getBounds(), juce::Rectangle<int> (182, 24, 18, 36));
    EXPECT_EQ (list->getLabel().getBounds(), juce::Rectangle<int> (20, 24, 160, 34));
    EXPECT_EQ (list->getComboBox().getBounds(), juce::Rectangle<int> (0, 24, 200, 36));

    // Without arrows the label takes the full width less 2 at each side: 196.
    list->arrowsShown = false;
    list->resized();
    EXPECT_EQ (list->getPreviousArrow().getWidth(), 0);
    EXPECT_EQ (list->getLabel().getBounds(), juce::Rectangle<int> (2, 24, 196, 34));
}

TEST_F (Dropdown, PopUpColumnsAndItemColours)
{
    std::vector<std::string> nine (9, "E"), twenty (20, "E");
    // Nine entries fit one pop-up column, and twenty need two.
    auto small = make (flags, nine);
    auto large = make (flags, twenty);
    auto columns = [] (DropdownListContainer& list)
    {
        // The pop-up options call takes a label; a local one is enough to read the column count.
        juce::Label label;
        return list.getComboBoxLookAndFeel().getOptionsForComboBoxPopupMenu (list.getComboBox(), label).getMinimumNumColumns();
    };
    EXPECT_EQ (columns (*small), 1);
    EXPECT_EQ (columns (*large), 2);

    // Item colours come from the design's values, bit for bit; without them items take the
    // accent and follow its changes.
    const juce::uint32 red = palette::red, green = palette::green;
    // The colours are copied bit for bit into floats, the form descriptor values take.
    float values[2];
    std::memcpy (&values[0], &red, 4);
    std::memcpy (&values[1], &green, 4);
    auto coloured = make (flags, { "A", "B" }, { values[0], values[1] });
    auto itemColour = [] (DropdownListContainer& list, int index)
    {
        juce::PopupMenu::MenuItemIterator items (*list.getComboBox().getRootMenu());
        // Walks the root menu's items in order and returns the colour at index, or zero when there
        // are fewer items.
        for (int i = 0; items.next(); ++i)
            if (i == index)
                return items.getItem().colour.getARGB();
        return juce::uint32 {};
    };
    EXPECT_EQ (itemColour (*coloured, 0), red);
    EXPECT_EQ (itemColour (*coloured, 1), green);
    // An accent change leaves a colour given by values alone.
    coloured->setAccentColour (juce::Colour (palette::purple));
    EXPECT_EQ (itemColour (*coloured, 1), green);

    // Without values, items take the accent and change with it.
    EXPECT_EQ (itemColour (*small, 3), palette::accentBlue);
    small->setAccentColour (juce::Colour (palette::purple));
    EXPECT_EQ (itemColour (*small, 3), palette::purple);

    // Dimming draws the name, the arrows and the pop-up at alpha 0x66; the items keep theirs.
    small->setDimmed (true);
    EXPECT_EQ (small->getNextArrow().getArrowColour(), palette::dimmed (juce::Colour (palette::purple)));
    EXPECT_EQ (small->getLabel().findColour (juce::Label::textColourId), palette::dimmed (juce::Colour (palette::purple)));
    EXPECT_EQ (small->getComboBoxLookAndFeel().popupColour, palette::dimmed (juce::Colour (palette::purple)));
    // Dimming leaves the item colours as they were.
    EXPECT_EQ (itemColour (*small, 3), palette::purple);
}

TEST_F (Dropdown, PopUpItemsAndBackground)
{
    // Drawn straight through the look-and-feel, with no combo box involved.
    ComboBoxLookAndFeel lookAndFeel;
    lookAndFeel.popupColour = juce::Colour (palette::orange);
    juce::Image image (juce::Image::ARGB, 300, 40, true);
    {
        juce::Graphics g (image);
        const juce::Colour blue (0xff0080f0);
        // The flags after the area are separator, active, highlighted, ticked and sub-menu: the
        // first item is plain, the second highlighted, and the third ticked with no text colour
        // passed.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, 20 }, false, true, false, false, false, "Plain", {}, nullptr, &blue);
        lookAndFeel.drawPopupMenuItem (g, { 100, 0, 100, 20 }, false, true, true, false, false, "Lit", {}, nullptr, &blue);
        lookAndFeel.drawPopupMenuItem (g, { 200, 0, 100, 20 }, false, true, false, true, false, "Ticked", {}, nullptr,
                                       nullptr);
    }
    // Darkened to half, lightened a sixth of the way to white, or as it is; alpha 0xb2.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 2, 2), 0xb2004078u, 2)) << std::hex << uitest::argbAt (image, 2, 2);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 102, 2), 0xb22a95f2u, 2)) << std::hex << uitest::argbAt (image, 102, 2);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 202, 2), 0xb2ffa600u, 2)) << std::hex << uitest::argbAt (image, 202, 2);

    juce::Image ground (juce::Image::ARGB, 10, 100, true);
    {
        juce::Graphics g (ground);
        lookAndFeel.drawPopupMenuBackground (g, 10, 100);
    }
    // The background is opaque at the top, and its red channel is compared between the first and
    // last rows.
    EXPECT_EQ (uitest::argbAt (ground, 5, 0) >> 24, 0xffu);
    EXPECT_GT (uitest::argbAt (ground, 5, 0) & 0xff0000u, uitest::argbAt (ground, 5, 99) & 0xff0000u)
        << "more of the pop-up colour at the top";
}

TEST_F (Dropdown, Snapshot)
{
    auto list = make (mode);
    auto picture = uitest::snapshot (*list, "dropdown");
    auto arrowCentre = [&] (juce::Component& arrow) { return arrow.getBounds().getCentre(); };
    // Undimmed, both arrow centres are drawn in the accent blue, within 3.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, arrowCentre (list->getPreviousArrow()).x,
                                                    arrowCentre (list->getPreviousArrow()).y),
                                    palette::accentBlue, 3));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, arrowCentre (list->getNextArrow()).x,
                                                    arrowCentre (list->getNextArrow()).y),
                                    palette::accentBlue, 3));
    // More than 20 pixels in the label's area differ from 0.
    EXPECT_GT (uitest::pixelsUnlike (picture, list->getLabel().getBounds(), 0), 20) << "the name is drawn";

    // Dimmed, the arrow lets the ground through: on the editor's dark ground its blue is faint.
    list->setDimmed (true);
    picture = uitest::snapshot (*list, "dropdown-dimmed");
    // Laying the dimmed pixel over the opaque 0xff1d1d1d ground gives what the editor shows; its
    // blue must fall between 0x50 and 0xa0 while red stays below 0x20.
    const auto dimmedArrow = juce::Colour (0xff1d1d1du).overlaidWith (
        picture.getPixelAt (arrowCentre (list->getNextArrow()).x, arrowCentre (list->getNextArrow()).y));
    EXPECT_GT (dimmedArrow.getBlue(), 0x50);
    EXPECT_LT (dimmedArrow.getBlue(), 0xa0);
    EXPECT_LT (dimmedArrow.getRed(), 0x20);
}
} // namespace

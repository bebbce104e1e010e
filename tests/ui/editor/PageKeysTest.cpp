// Keys over the page: a click on a control, on the page or on the header leaves the keyboard focus
// where it was, so a key pressed after it changes no parameter and, with no box open, is left
// unused for the host (a DAW's transport keys). Clicks and keys go through the window's peer, as
// a user's arrive.

#include "support/EditorHarness.h"
#include "support/UiTestSupport.h"

#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace
{
/** Every host parameter's normalised value, and whether the preset is marked modified. */
struct Snapshot
{
    std::vector<float> values;
    bool modified = false;
};

Snapshot snapshotOf (KestroveProcessor& processor)
{
    Snapshot snapshot;

    for (auto* parameter : processor.getParameters())
        snapshot.values.push_back (parameter->getValue());

    snapshot.modified = processor.presetManager->isModified();
    return snapshot;
}

struct Spot
{
    const char* name;
    std::function<void (uitest::EditorHarness&)> click;
};

/** A click at a point of the editor at its design size, 790 x 330. */
Spot at (const char* name, float x, float y)
{
    return { name, [x, y] (uitest::EditorHarness& h) { uitest::click (*h.editor, { x, y }); } };
}

/** A click in the middle of a parameter's control. */
Spot onControl (const char* name, int id)
{
    return { name, [id] (uitest::EditorHarness& h)
             {
                 auto& target = *h.editor->getContainer (id);
                 uitest::click (target, target.getLocalBounds().getCentre().toFloat());
             } };
}

/** A click in the middle of one of the header's buttons. */
Spot onHeader (const char* name, juce::Button& (PluginHeader::*button)())
{
    return { name, [button] (uitest::EditorHarness& h)
             {
                 auto& target = (h.editor->getHeader().*button)();
                 uitest::click (target, target.getLocalBounds().getCentre().toFloat());
             } };
}
} // namespace

TEST (PageKeys, AKeyAfterAClickOnThePageOrTheHeaderChangesNothingAndIsLeftForTheHost)
{
    uitest::EditorHarness h;
    uitest::OnDesktop window (*h.editor);
    ASSERT_EQ (h.editor->getWidth(), 790);

    // The page's spots where a click used to leave the focus on GHOST (or, from the strip, on
    // MIDI IN), the two buttons themselves, and the header's buttons that act on a click.
    const Spot spots[] = {
        at ("above KICK", 150.0f, 47.0f),   at ("DECAY", 395.0f, 240.0f),   at ("TUNE", 95.0f, 200.0f),
        at ("PUNCH", 350.0f, 115.0f),       at ("SEQ. LEN.", 35.0f, 100.0f), at ("ATTACK", 640.0f, 130.0f),
        at ("step 11", 600.0f, 290.0f),     onControl ("GHOST", 29),        onControl ("MIDI IN", 35),
        onHeader ("dice", &PluginHeader::getDiceButton),
        onHeader ("next", &PluginHeader::getNextButton),
        onHeader ("previous", &PluginHeader::getPreviousButton),
    };

    const juce::KeyPress keys[] = {
        juce::KeyPress (juce::KeyPress::returnKey),
        juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' '),
        juce::KeyPress (juce::KeyPress::tabKey),
        juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
        juce::KeyPress (juce::KeyPress::escapeKey),
        juce::KeyPress (juce::KeyPress::upKey),
        juce::KeyPress (juce::KeyPress::rightKey),
        juce::KeyPress ('a', juce::ModifierKeys(), 'a'),
    };

    for (const auto& spot : spots)
    {
        SCOPED_TRACE (spot.name);
        juce::Component::unfocusAllComponents();
        spot.click (h);
        uitest::pumpMessages (30);
        h.tick();

        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
        const auto before = snapshotOf (h.processor);

        for (const auto& key : keys)
        {
            SCOPED_TRACE (key.getTextDescription());
            EXPECT_FALSE (uitest::pressKey (*h.editor, key));
            uitest::pumpMessages (30); // a button presses itself through a posted message
            h.tick();
            const auto after = snapshotOf (h.processor);
            EXPECT_EQ (after.values, before.values);
            EXPECT_EQ (after.modified, before.modified);
        }
    }
}

namespace
{
/** Every component of a tree that would take the keyboard focus, hidden ones too (a notice that
    shows later, a control that a rule hides). */
void collectTakingKeyboardFocus (juce::Component& component, std::vector<juce::String>& taking)
{
    if (component.getWantsKeyboardFocus())
    {
        const auto* parent = component.getParentComponent();
        taking.push_back (juce::String (typeid (component).name()) + " \"" + component.getName() + "\" in "
                          + (parent != nullptr ? juce::String (typeid (*parent).name()) : juce::String ("no parent")));
    }

    for (auto* child : component.getChildren())
        collectTakingKeyboardFocus (*child, taking);
}
} // namespace

// One rule for every control outside the boxes: whatever the header or the page holds, or gains
// later, takes no keyboard focus, so no click and no Tab can leave the keys on it.
TEST (PageKeys, NoComponentOfTheHeaderThePageOrThePageSelectorTakesTheKeyboardFocus)
{
    uitest::EditorHarness h;
    auto& editor = *h.editor;
    auto& header = editor.getHeader();
    // The product has one page and shows no selector; the selector's buttons obey the rule too.
    editor.getPageSelector().setPages ({ "ONE", "TWO" }, 0);

    std::vector<juce::String> taking;
    collectTakingKeyboardFocus (header, taking);
    collectTakingKeyboardFocus (editor.getPageSelector(), taking);

    for (auto* page : editor.getDesign().pages)
        collectTakingKeyboardFocus (*page, taking);

    EXPECT_TRUE (taking.empty()) << juce::StringArray (taking.data(), (int) taking.size()).joinIntoString ("\n");

    // With no box open, Tab finds nothing in the window to go to.
    uitest::OnDesktop window (editor);
    header.getNewVersionButton().setVisible (true);
    auto traverser = editor.createKeyboardFocusTraverser();
    ASSERT_NE (traverser, nullptr);
    EXPECT_EQ (traverser->getDefaultComponent (&editor), nullptr);
}

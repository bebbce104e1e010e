#include "support/EditorHarness.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/browser/PresetBrowser.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

namespace
{
constexpr int tuneId = 22;

/** The product's editor on the desktop, driven with clicks and keys through its window. */
struct Session
{
    Session() : window (*h.editor) {}

    PluginHeader& header() { return h.editor->getHeader(); }
    PresetBrowser& browser() { return header().getPresetBrowser(); }
    ControlEditorOverlay& controlEditor() { return h.editor->getControlEditor(); }
    AboutOverlay& about() { return header().getAboutBox(); }

    void press (juce::Component& c, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        uitest::click (c, c.getLocalBounds().getCentre().toFloat(), button);
        uitest::pumpMessages (30);
    }

    void rightPressTune() { press (*h.editor->getContainer (tuneId), juce::ModifierKeys::rightButtonModifier); }

    /** What a right press on TUNE hands over, wherever the page lies. */
    void describeTune()
    {
        auto* tune = dynamic_cast<Parameter*> (h.processor.kernel->getParameterList()->byId.at (tuneId).get());
        h.editor->containerRightClicked ({ ControlDescription ("TUNE", tune) });
    }

    /** A key as the window receives it: to the focused component, then up to the editor. */
    void key (int code)
    {
        ASSERT_NE (h.editor->getPeer(), nullptr);
        h.editor->getPeer()->handleKeyPress (juce::KeyPress (code));
        uitest::pumpMessages (30);
    }

    void clickPresetRow (const juce::String& name)
    {
        const auto& items = browser().getPresetListModel().getItems();
        int row = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name == name)
                row = (int) i;
        ASSERT_GE (row, 0) << name;

        auto& list = browser().getPresetList();
        list.scrollToEnsureRowIsOnscreen (row);
        const auto area = list.getRowPosition (row, true);
        uitest::click (list, { (float) area.getX() + 0.6f * (float) area.getWidth(), (float) area.getCentreY() });
        uitest::pumpMessages (30);
    }

    /** Which overlays show, as "control editor", "browser", "about", joined by "+". */
    juce::String shown()
    {
        juce::StringArray names;
        if (controlEditor().isVisible())
            names.add ("control editor");
        if (browser().isVisible())
            names.add ("browser");
        if (about().isVisible())
            names.add ("about");
        return names.joinIntoString ("+");
    }

    uitest::EditorHarness h;
    uitest::OnDesktop window;
};

TEST (OverlayStack, TheOverlayOnTopTakesTheClick)
{
    Session s;

    // The browser opened over the control editor: the first click on a row loads its preset.
    s.rightPressTune();
    ASSERT_EQ (s.shown(), "control editor");
    s.press (s.header().getPresetNameButton());
    EXPECT_EQ (s.shown(), "browser");
    s.clickPresetRow ("DISTORTION");
    EXPECT_EQ (s.h.processor.presetManager->getCurrentPresetName(), "DISTORTION");
    s.press (s.browser().getDoneButton());
    EXPECT_EQ (s.shown(), "");

    // The about box opened over the control editor, and the other way round.
    s.rightPressTune();
    s.press (s.header().getProductNameButton());
    EXPECT_EQ (s.shown(), "about");
    s.describeTune();
    EXPECT_EQ (s.shown(), "control editor");

    // A dialog of the browser closes the control editor too.
    s.press (s.header().getPresetNameButton());
    s.describeTune();
    ASSERT_EQ (s.shown(), "control editor+browser");
    s.browser().getSaveAsDialog().setVisible (true);
    EXPECT_EQ (s.shown(), "browser");
}

TEST (OverlayStack, EscapeClosesTheTopmostAndReturnConfirms)
{
    Session s;
    s.h.setParameter ("KickTune", 50.0f);

    // Escape leaves the control editor without writing what was typed.
    s.rightPressTune();
    uitest::fieldOf (s.controlEditor().getRow (0).getValueEditor()).setText ("80");
    s.key (juce::KeyPress::escapeKey);
    EXPECT_EQ (s.shown(), "");
    EXPECT_EQ (s.h.parameterValue ("KickTune"), 50.0f);

    // Return confirms it, also when the focus has left its field.
    s.rightPressTune();
    uitest::fieldOf (s.controlEditor().getRow (0).getValueEditor()).setText ("70");
    juce::Component::unfocusAllComponents();
    s.key (juce::KeyPress::returnKey);
    EXPECT_EQ (s.shown(), "");
    EXPECT_EQ (s.h.parameterValue ("KickTune"), 70.0f);

    // A dialog over the browser goes first, then the browser.
    s.press (s.header().getPresetNameButton());
    s.press (s.browser().getSaveAsButton());
    ASSERT_TRUE (s.browser().getSaveAsDialog().isVisible());
    s.key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (s.browser().getSaveAsDialog().isVisible());
    EXPECT_EQ (s.shown(), "browser");

    // Return saves from the save-as dialog, also with the focus off its name field.
    s.press (s.browser().getSaveAsButton());
    uitest::fieldOf (s.browser().getSaveAsDialog().getNameField()).setText ("Typed Here");
    juce::Component::unfocusAllComponents();
    s.key (juce::KeyPress::returnKey);
    EXPECT_FALSE (s.browser().getSaveAsDialog().isVisible());
    ASSERT_NE (s.h.processor.presetManager->getLoadedPreset(), nullptr);
    EXPECT_EQ (s.h.processor.presetManager->getLoadedPreset()->name, "TYPED HERE");

    // The user preset can be deleted: Escape on the question keeps it.
    s.press (s.browser().getDeleteButton());
    ASSERT_TRUE (s.browser().getConfirmDialog().isVisible());
    s.key (juce::KeyPress::escapeKey);
    EXPECT_FALSE (s.browser().getConfirmDialog().isVisible());
    EXPECT_EQ (s.shown(), "browser");
    EXPECT_NE (s.h.processor.presetManager->getLoadedPreset(), nullptr);

    uitest::fieldOf (s.browser().getSearchField()).grabKeyboardFocus();
    s.key (juce::KeyPress::escapeKey);
    EXPECT_EQ (s.shown(), "");

    // The about box, and nothing at all: Escape then goes on to the host.
    s.press (s.header().getProductNameButton());
    ASSERT_EQ (s.shown(), "about");
    s.key (juce::KeyPress::escapeKey);
    EXPECT_EQ (s.shown(), "");
    EXPECT_FALSE (s.h.editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}
} // namespace

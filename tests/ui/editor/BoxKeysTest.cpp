// The keys in the boxes (the control editor, the save-as dialog, the questions and notices): Tab
// goes round the box, Return confirms what was typed wherever the focus is (in a question it
// presses the focused answer), Space presses the focused button, and that button shows it. Keys go
// through the window's peer, as a user's arrive.

#include "support/EditorHarness.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/browser/PresetBrowser.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

namespace
{
constexpr int tuneId = 22;

const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');
const juce::KeyPress escape (juce::KeyPress::escapeKey);

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (JucePlugin_Manufacturer)
        .getChildFile (JucePlugin_Name)
        .getChildFile ("Presets");
}

struct Session
{
    Session() : window (*h.editor) {}

    PresetBrowser& browser() { return h.editor->getHeader().getPresetBrowser(); }
    SaveAsDialog& saveAs() { return browser().getSaveAsDialog(); }
    ConfirmDialog& question() { return browser().getConfirmDialog(); }
    ControlEditorOverlay& controlEditor() { return h.editor->getControlEditor(); }
    ControlEditorParameter& row (int i = 0) { return controlEditor().getRow (i); }

    void key (const juce::KeyPress& k)
    {
        ASSERT_NE (h.editor->getPeer(), nullptr);
        h.editor->getPeer()->handleKeyPress (k);
        uitest::pumpMessages (30); // fields and buttons report through posted messages
    }

    void keys (const juce::KeyPress& k, int count)
    {
        for (int i = 0; i < count; ++i)
            key (k);
    }

    void press (juce::Component& c, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        uitest::click (c, c.getLocalBounds().getCentre().toFloat(), button);
        uitest::pumpMessages (30);
    }

    /** A right press on TUNE, then the user's text typed over the selected value. */
    void typeIntoTune (const juce::String& text)
    {
        press (*h.editor->getContainer (tuneId), juce::ModifierKeys::rightButtonModifier);
        ASSERT_TRUE (controlEditor().isVisible());
        ASSERT_TRUE (uitest::fieldOf (row().getValueEditor()).hasKeyboardFocus (false));
        uitest::fieldOf (row().getValueEditor()).insertTextAtCaret (text);
    }

    /** The browser, SAVE AS..., and a name typed into the focused field. */
    void typeNewName (const juce::String& name)
    {
        if (! browser().isVisible())
            press (h.editor->getHeader().getPresetNameButton());
        press (browser().getSaveAsButton());
        ASSERT_TRUE (saveAs().isVisible());
        ASSERT_TRUE (uitest::fieldOf (saveAs().getNameField()).hasKeyboardFocus (false));
        uitest::fieldOf (saveAs().getNameField()).insertTextAtCaret (name);
        uitest::pumpMessages (20);
    }

    /** Where the keyboard focus is, by the part's own name. */
    juce::String focused()
    {
        const std::pair<juce::Component*, const char*> parts[] = {
            { row (0).getValueEditor().getField(), "field" },
            { &row (0).getOkButton(), "OK" },
            { &row (0).getDefaultButton(), "default" },
            { row (1).getValueEditor().getField(), "field 2" },
            { &row (1).getOkButton(), "OK 2" },
            { &row (1).getDefaultButton(), "default 2" },
            { saveAs().getNameField().getField(), "name" },
            { &saveAs().getSaveButton(), "SAVE" },
            { &saveAs().getCancelButton(), "CANCEL" },
            { &question().getConfirmButton(), "answer" },
            { &question().getCancelButton(), "no" },
        };

        // A field exists only while its box shows it.
        for (const auto& [component, name] : parts)
            if (component != nullptr && component->hasKeyboardFocus (false))
                return name;

        return juce::Component::getCurrentlyFocusedComponent() != nullptr ? "elsewhere" : "nowhere";
    }

    uitest::EditorHarness h;
    uitest::OnDesktop window;
};

/** The focus ring of a button, seen in a picture of the editor: a pixel on its top edge, left of
    any text. */
juce::uint32 ringPixel (const juce::Image& picture, juce::Component& editor, juce::Component& button)
{
    const auto area = editor.getLocalArea (&button, button.getLocalBounds());
    return uitest::argbAt (picture, area.getX() + 8, area.getY() + 4);
}

TEST (BoxKeys, TabGoesRoundTheControlEditorAndReturnConfirmsTheTypedValueWhereverTheFocusIs)
{
    struct Case
    {
        juce::KeyPress key;
        int count;
        const char* focus;
    };

    // Field, OK, default, and round again; Shift+Tab the other way.
    const Case cases[] = {
        { tab, 0, "field" },   { tab, 1, "OK" },           { tab, 2, "default" }, { tab, 3, "field" },
        { shiftTab, 1, "default" }, { shiftTab, 2, "OK" },
    };

    Session s;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.count) + " x " + c.key.getTextDescription());
        s.h.setParameter ("KickTune", 50.0f);
        s.typeIntoTune ("66");
        s.keys (c.key, c.count);
        EXPECT_EQ (s.focused(), c.focus);

        s.key (returnKey);
        EXPECT_FALSE (s.controlEditor().isVisible());
        EXPECT_EQ (s.h.parameterValue ("KickTune"), 66.0f);
    }
}

TEST (BoxKeys, SpacePressesTheFocusedButtonAndEscapeLeavesTheControlEditor)
{
    Session s;

    // Space on "Set to default value" sets the default, not what was typed.
    s.h.setParameter ("KickTune", 50.0f);
    s.typeIntoTune ("66");
    s.keys (tab, 2);
    ASSERT_EQ (s.focused(), "default");
    s.key (space);
    EXPECT_FALSE (s.controlEditor().isVisible());
    EXPECT_EQ (s.h.parameterValue ("KickTune"), 37.0f);

    // Space on OK writes what was typed.
    s.typeIntoTune ("61");
    s.key (tab);
    ASSERT_EQ (s.focused(), "OK");
    s.key (space);
    EXPECT_EQ (s.h.parameterValue ("KickTune"), 61.0f);

    // Escape on a button closes without writing.
    s.typeIntoTune ("70");
    s.keys (tab, 2);
    s.key (escape);
    EXPECT_FALSE (s.controlEditor().isVisible());
    EXPECT_EQ (s.h.parameterValue ("KickTune"), 61.0f);
}

TEST (BoxKeys, ARefusedTextTakesTheFocusBackToTheFieldWhereverTheConfirmCameFrom)
{
    Session s;

    // From OK pressed with Space, from Return on OK and from Return in the field: the box stays,
    // and what is typed next replaces the refused text.
    for (const int tabs : { 1, 0 })
    {
        for (const bool withSpace : { true, false })
        {
            if (tabs == 0 && withSpace)
                continue;

            SCOPED_TRACE (juce::String (tabs) + (withSpace ? " tab, space" : " tabs, return"));
            s.h.setParameter ("KickTune", 50.0f);
            s.typeIntoTune ("70 dB");
            s.keys (tab, tabs);
            s.key (withSpace ? space : returnKey);

            EXPECT_TRUE (s.controlEditor().isVisible());
            EXPECT_EQ (s.focused(), "field");
            EXPECT_EQ (s.h.parameterValue ("KickTune"), 50.0f);

            uitest::fieldOf (s.row().getValueEditor()).insertTextAtCaret ("66");
            s.key (returnKey);
            EXPECT_FALSE (s.controlEditor().isVisible());
            EXPECT_EQ (s.h.parameterValue ("KickTune"), 66.0f);
        }
    }
}

TEST (BoxKeys, WithTwoRowsTabGoesOnToTheSecondAndReturnConfirmsTheRowThatHasTheFocus)
{
    Session s;
    auto* tune = dynamic_cast<Parameter*> (s.h.processor.kernel->getParameterList()->byId.at (tuneId).get());
    auto* gain = dynamic_cast<Parameter*> (s.h.processor.kernel->getParameterList()->byId.at (28).get()); // KickVolume
    ASSERT_NE (tune, nullptr);
    ASSERT_NE (gain, nullptr);

    s.h.editor->containerRightClicked ({ ControlDescription ("TUNE", tune), ControlDescription ("GAIN", gain) });
    uitest::pumpMessages (20);
    ASSERT_EQ (s.focused(), "field");
    s.keys (tab, 3);
    ASSERT_EQ (s.focused(), "field 2");
    uitest::fieldOf (s.row (1).getValueEditor()).insertTextAtCaret ("-6");
    s.keys (tab, 2);
    ASSERT_EQ (s.focused(), "default 2");

    const float tuneBefore = s.h.parameterValue ("KickTune");
    s.key (returnKey);
    EXPECT_FALSE (s.controlEditor().isVisible());
    EXPECT_EQ (s.h.parameterValue ("KickVolume"), -6.0f);
    EXPECT_EQ (s.h.parameterValue ("KickTune"), tuneBefore);
}

TEST (BoxKeys, TabGoesRoundTheSaveAsDialogAndReturnSavesWhereverTheFocusIs)
{
    struct Case
    {
        juce::KeyPress key;
        int count;
        const char* focus;
    };

    // Name, SAVE, CANCEL, and round again; Shift+Tab the other way.
    const Case cases[] = {
        { tab, 0, "name" }, { tab, 1, "SAVE" }, { tab, 2, "CANCEL" }, { tab, 3, "name" }, { shiftTab, 1, "CANCEL" },
    };

    Session s;
    int made = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.count) + " x " + c.key.getTextDescription());
        const auto name = "Keyed " + juce::String (++made);
        s.typeNewName (name);
        s.keys (c.key, c.count);
        EXPECT_EQ (s.focused(), c.focus);

        s.key (returnKey);
        EXPECT_FALSE (s.saveAs().isVisible());
        EXPECT_TRUE (userPresetFolder().getChildFile (name + ".kvtpx").existsAsFile());
        ASSERT_NE (s.h.processor.presetManager->getLoadedPreset(), nullptr);
        EXPECT_EQ (s.h.processor.presetManager->getLoadedPreset()->name, name.toUpperCase());
    }

    // Space on CANCEL cancels; Escape on SAVE too.
    s.typeNewName ("Never");
    s.keys (tab, 2);
    s.key (space);
    EXPECT_FALSE (s.saveAs().isVisible());
    s.typeNewName ("Never");
    s.key (tab);
    s.key (escape);
    EXPECT_FALSE (s.saveAs().isVisible());
    EXPECT_FALSE (userPresetFolder().getChildFile ("Never.kvtpx").exists());
}

TEST (BoxKeys, AFocusedButtonShowsItsRing)
{
    Session s;
    const auto ring = PresetButtonLookAndFeel::focusRingColour();
    const auto fill = juce::Colour (0xff252525u);
    const auto ringOverFill = fill.overlaidWith (ring).getARGB();

    // The control editor: OK, then the default, each ringed only while it has the focus.
    s.typeIntoTune ("66");
    s.key (tab);
    {
        const auto picture = uitest::snapshot (*s.h.editor, "control-editor-focus-on-ok");
        EXPECT_TRUE (uitest::looksLike (ringPixel (picture, *s.h.editor, s.row().getOkButton()), ringOverFill, 0x18));
        EXPECT_EQ (ringPixel (picture, *s.h.editor, s.row().getDefaultButton()), fill.getARGB());
    }
    s.key (tab);
    {
        const auto picture = uitest::snapshot (*s.h.editor, "control-editor-focus-on-default");
        EXPECT_EQ (ringPixel (picture, *s.h.editor, s.row().getOkButton()), fill.getARGB());
        EXPECT_TRUE (uitest::looksLike (ringPixel (picture, *s.h.editor, s.row().getDefaultButton()), ringOverFill, 0x18));
    }
    s.key (escape);

    // The save-as dialog's CANCEL.
    s.typeNewName ("Ringed");
    s.keys (tab, 2);
    {
        const auto picture = uitest::snapshot (*s.h.editor, "save-as-focus-on-cancel");
        EXPECT_TRUE (uitest::looksLike (ringPixel (picture, *s.h.editor, s.saveAs().getCancelButton()), ringOverFill, 0x18));
        EXPECT_EQ (ringPixel (picture, *s.h.editor, s.saveAs().getSaveButton()), fill.getARGB());
    }
}
TEST (BoxKeys, ARefusedNameTakesTheFocusBackToTheNameField)
{
    Session s;

    // SAVE is disabled, so Tab goes to CANCEL; Return there refuses the name and hands the field
    // its text, selected, to type over.
    s.typeNewName ("a/b");
    s.key (tab);
    ASSERT_EQ (s.focused(), "CANCEL");
    s.key (returnKey);
    EXPECT_TRUE (s.saveAs().isVisible());
    EXPECT_EQ (s.focused(), "name");

    uitest::fieldOf (s.saveAs().getNameField()).insertTextAtCaret ("ab");
    s.key (returnKey);
    EXPECT_FALSE (s.saveAs().isVisible());
    EXPECT_TRUE (userPresetFolder().getChildFile ("ab.kvtpx").existsAsFile());
}

TEST (BoxKeys, SpaceAndReturnPressTheFocusedAnswerOfAQuestionAndANotice)
{
    Session s;
    s.typeNewName ("Asked");
    s.key (returnKey);
    const auto file = userPresetFolder().getChildFile ("Asked.kvtpx");
    ASSERT_TRUE (file.existsAsFile());

    const auto ask = [&s]
    {
        s.press (s.browser().getDeleteButton());
        ASSERT_TRUE (s.question().isVisible());
        ASSERT_EQ (s.focused(), "answer");
    };

    // The focused answer shows its ring.
    const auto ringOverFill = juce::Colour (0xff252525u).overlaidWith (PresetButtonLookAndFeel::focusRingColour()).getARGB();
    const auto ringed = [&s, ringOverFill] (const juce::String& picture, juce::Component& button)
    { return uitest::looksLike (ringPixel (uitest::snapshot (*s.h.editor, picture), *s.h.editor, button), ringOverFill, 0x18); };

    // Tab to CANCEL: Space, and Return, each cancel; Shift+Tab comes back to DELETE.
    for (const auto& answer : { space, returnKey })
    {
        SCOPED_TRACE (answer.getTextDescription());
        ask();
        EXPECT_TRUE (ringed ("question-focus-on-delete", s.question().getConfirmButton()));
        EXPECT_FALSE (ringed ("question-focus-on-delete", s.question().getCancelButton()));
        s.key (tab);
        ASSERT_EQ (s.focused(), "no");
        EXPECT_TRUE (ringed ("question-focus-on-cancel", s.question().getCancelButton()));
        EXPECT_FALSE (ringed ("question-focus-on-cancel", s.question().getConfirmButton()));
        s.key (answer);
        EXPECT_FALSE (s.question().isVisible());
        EXPECT_TRUE (file.existsAsFile());
    }

    ask();
    s.key (tab);
    s.key (shiftTab);
    EXPECT_EQ (s.focused(), "answer");
    s.key (space);
    EXPECT_FALSE (s.question().isVisible());
    EXPECT_FALSE (file.exists());

    // A notice has OK alone: Tab stays on it, and Space closes it.
    s.browser().showNotice ("The preset could not be deleted.");
    uitest::pumpMessages (20);
    ASSERT_TRUE (s.question().isVisible());
    s.key (tab);
    EXPECT_EQ (s.focused(), "answer");
    EXPECT_TRUE (ringed ("notice-focus-on-ok", s.question().getConfirmButton()));
    s.key (space);
    EXPECT_FALSE (s.question().isVisible());
}

} // namespace

// The editor's text fields exist only while the box that shows them is open: every JUCE text field
// listens to the whole desktop's mouse, and while one does, JUCE polls the mouse position ten times
// a second, which would keep an idle editor waking. A field made as its box opens shows what the
// box had, in the font of the editor's size.

#include "support/EditorHarness.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/browser/PresetBrowser.h"
#include "engine/parameters/Parameter.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr int tuneId = 22, volumeId = 28;

const juce::KeyPress escape (juce::KeyPress::escapeKey);

struct Session
{
    PluginHeader& header() { return h.editor->getHeader(); }
    PresetBrowser& browser() { return header().getPresetBrowser(); }
    ControlEditorOverlay& controlEditor() { return h.editor->getControlEditor(); }

    ControlDescription describe (const char* name, int id)
    {
        return ControlDescription (name, dynamic_cast<Parameter*> (h.processor.kernel->getParameterList()->byId.at ((size_t) id).get()));
    }

    size_t fields() { return uitest::textEditorsIn (*h.editor).size(); }

    uitest::EditorHarness h;
};

TEST (TextFields, ExistOnlyWhileTheirBoxIsOpenAndLeaveNoMouseListenerBehind)
{
    const int listenersBefore = uitest::globalMouseListenerCount();
    Session s;

    // Idle, with no box open: no field, and nothing of the editor's listens to the desktop's mouse.
    EXPECT_EQ (s.fields(), 0u);
    EXPECT_EQ (uitest::globalMouseListenerCount(), listenersBefore);

    struct Box
    {
        const char* name;
        std::function<void (Session&)> open, close;
        size_t fields;
    };

    const Box boxes[] = {
        { "control editor",
          [] (Session& t) { t.h.editor->containerRightClicked ({ t.describe ("TUNE", tuneId) }); },
          [] (Session& t) { t.controlEditor().keyPressed (escape); }, 1 },
        { "control editor with two rows",
          [] (Session& t) { t.h.editor->containerRightClicked ({ t.describe ("TUNE", tuneId), t.describe ("GAIN", volumeId) }); },
          [] (Session& t) { t.controlEditor().keyPressed (escape); }, 2 },
        { "browser", [] (Session& t) { t.header().togglePresetBrowser(); }, [] (Session& t) { t.header().togglePresetBrowser(); }, 1 },
        { "save-as dialog over the browser",
          [] (Session& t)
          {
              t.header().togglePresetBrowser();
              t.browser().getSaveAsDialog().setVisible (true);
          },
          [] (Session& t)
          {
              t.browser().getSaveAsDialog().keyPressed (escape);
              t.header().togglePresetBrowser();
          },
          2 },
        { "question over the browser",
          [] (Session& t)
          {
              t.header().togglePresetBrowser();
              t.browser().getConfirmDialog().setMode (0);
              t.browser().getConfirmDialog().setVisible (true);
          },
          [] (Session& t)
          {
              t.browser().getConfirmDialog().keyPressed (escape);
              t.header().togglePresetBrowser();
          },
          1 },
        { "about box", [] (Session& t) { t.header().toggleAboutOverlay(); }, [] (Session& t) { t.header().toggleAboutOverlay(); }, 0 },
    };

    for (int round = 0; round < 2; ++round)
    {
        for (const auto& box : boxes)
        {
            SCOPED_TRACE (juce::String (box.name) + ", round " + juce::String (round + 1));
            box.open (s);
            uitest::pumpMessages (10);
            EXPECT_EQ (s.fields(), box.fields);
            EXPECT_EQ (uitest::globalMouseListenerCount(), listenersBefore + (int) box.fields);

            box.close (s);
            uitest::pumpMessages (10);
            EXPECT_EQ (s.fields(), 0u);
            EXPECT_EQ (uitest::globalMouseListenerCount(), listenersBefore);
        }
    }

    // The save-as dialog's field goes with the browser around it, and comes back with it.
    s.header().togglePresetBrowser();
    s.browser().getSaveAsDialog().setVisible (true);
    s.header().togglePresetBrowser();
    ASSERT_TRUE (s.browser().getSaveAsDialog().isVisible());
    EXPECT_EQ (s.fields(), 0u);
    EXPECT_EQ (uitest::globalMouseListenerCount(), listenersBefore);
    s.header().togglePresetBrowser();
    EXPECT_EQ (s.fields(), 2u);
    EXPECT_NE (s.browser().getSaveAsDialog().getNameField().getField(), nullptr);

    s.h.close();
    EXPECT_EQ (uitest::globalMouseListenerCount(), listenersBefore);
}

TEST (TextFields, AFieldShowsWhatItsBoxHadAndTheEditorsSize)
{
    Session s;

    // The search as typed, across openings of the browser and of the editor (the manager keeps it).
    s.header().togglePresetBrowser();
    uitest::fieldOf (s.browser().getSearchField()).setText ("oo");
    uitest::pumpMessages (20);
    ASSERT_EQ (s.h.processor.presetManager->getSearchText(), "oo");
    s.header().togglePresetBrowser();
    s.header().togglePresetBrowser();
    EXPECT_EQ (uitest::fieldOf (s.browser().getSearchField()).getText(), "oo");

    s.h.close();
    s.h.open();
    s.header().togglePresetBrowser();
    EXPECT_EQ (uitest::fieldOf (s.browser().getSearchField()).getText(), "oo");
    EXPECT_EQ (s.browser().getPresetListModel().getItems().size(), 3u); // GROOVE, GROOVYXTREM, IS THAT TOO MUCH?
    s.header().togglePresetBrowser();

    // Each field's font follows the editor's size: one made after a resize with its box closed is
    // in the font of one that was open through the same resize.
    struct Field
    {
        const char* name;
        std::function<void()> open, close;
        std::function<TransientTextField&()> place;
    };

    const Field fields[] = {
        { "value", [&s] { s.h.editor->containerRightClicked ({ s.describe ("TUNE", tuneId) }); },
          [&s] { s.controlEditor().setVisible (false); }, [&s]() -> TransientTextField& { return s.controlEditor().getRow (0).getValueEditor(); } },
        { "search", [&s] { s.header().togglePresetBrowser(); }, [&s] { s.header().togglePresetBrowser(); },
          [&s]() -> TransientTextField& { return s.browser().getSearchField(); } },
        { "name",
          [&s]
          {
              s.header().togglePresetBrowser();
              s.browser().getSaveAsDialog().setVisible (true);
          },
          [&s]
          {
              s.browser().getSaveAsDialog().setVisible (false);
              s.header().togglePresetBrowser();
          },
          [&s]() -> TransientTextField& { return s.browser().getSaveAsDialog().getNameField(); } },
    };

    const auto fontHeight = [] (const Field& field) { return uitest::fieldOf (field.place()).getFont().getHeight(); };

    for (const auto& field : fields)
    {
        for (const int width : { 1185, 632 })
        {
            SCOPED_TRACE (juce::String (field.name) + " at " + juce::String (width));
            const int height = width * 330 / 790;

            field.open();
            const float atDesignSize = fontHeight (field);
            s.h.editor->setSize (width, height);
            const float resizedOpen = fontHeight (field);
            EXPECT_NE (resizedOpen, atDesignSize);
            field.close();

            s.h.editor->setSize (790, 330);
            s.h.editor->setSize (width, height);
            field.open();
            EXPECT_EQ (fontHeight (field), resizedOpen);
            field.close();

            s.h.editor->setSize (790, 330);
            field.open();
            EXPECT_EQ (fontHeight (field), atDesignSize);
            field.close();
        }
    }
}
} // namespace

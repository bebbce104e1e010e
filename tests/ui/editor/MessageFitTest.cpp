// Every message and question of the browser, its dialogs and the control editor is set whole in
// its box at every size of the editor, from the smallest to the largest: its lines, as drawn,
// measured with the font they are drawn in against the bounds they are drawn in. The texts come
// from where the code keeps them, so a new one is measured as soon as it is there.

#include "support/EditorHarness.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/browser/BrowserNotices.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/overlays/ControlEditorOverlay.h"
#include "engine/parameters/Parameter.h"
#include "engine/parameters/ParameterList.h"
#include "presets/PresetNames.h"
#include "ui/lookandfeel/KitFonts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
struct EditorSize
{
    int width, height;
};

juce::String nameOf (EditorSize size)
{
    return juce::String (size.width) + "x" + juce::String (size.height);
}

void PrintTo (const EditorSize& size, std::ostream* os)
{
    *os << nameOf (size);
}

/** Checks that a shown message is drawn whole: every word, in lines no wider than its bounds, at
    its own font height (its box made room for its lines instead of shrinking them), inside the
    panel of the box it stands in (box's coordinates) and clear of the box's other parts. */
void expectSetWhole (const WrappedText& message, juce::Component& box, juce::Rectangle<float> panel)
{
    SCOPED_TRACE (message.getText());
    ASSERT_TRUE (message.isShowing());
    EXPECT_EQ (message.getDrawnFontHeight(), message.getFontHeight());

    // The lines as drawn: the glyphs of each baseline, in order.
    std::map<float, juce::String> lines;
    for (const auto& glyph : message.getDrawnGlyphs())
        lines[glyph.getBaselineY()] += juce::String::charToString (glyph.getCharacter());

    juce::StringArray words, drawnLines;
    words.addTokens (message.getText(), " ", {});
    words.removeEmptyStrings();
    for (const auto& [baseline, line] : lines)
        drawnLines.add (line.trim());
    EXPECT_EQ (drawnLines.joinIntoString (" "), words.joinIntoString (" ")); // nothing cut, no ellipsis

    // The font's own measure of each line against the width, and of the lines against the height.
    const auto font = kitFontOfHeight (message.getDrawnFontHeight());
    for (const auto& line : drawnLines)
        EXPECT_LE (font.getStringWidthFloat (line), (float) message.getWidth()) << line;
    EXPECT_LE ((float) lines.size() * font.getHeight(), (float) message.getHeight() + 0.01f);

    const auto drawn = message.getDrawnGlyphs().getBoundingBox (0, -1, false);
    EXPECT_TRUE (message.getLocalBounds().toFloat().expanded (0.01f).contains (drawn)) << drawn.toString();

    const auto inBox = box.getLocalArea (&message, drawn);
    EXPECT_TRUE (panel.contains (inBox)) << inBox.toString() << " in " << panel.toString();
    EXPECT_TRUE (box.getLocalBounds().toFloat().contains (panel)) << panel.toString();

    auto* parent = message.getParentComponent();
    for (auto* part : parent->getChildren())
    {
        if (part != &message && part->isVisible())
        {
            EXPECT_FALSE (parent->getLocalArea (&message, drawn).intersects (part->getBounds().toFloat()))
                << part->getName() << " " << part->getBounds().toString();
        }
    }
}

/** A dialog's panel: its box with a tenth of the box around it (as the dialog paints it). */
juce::Rectangle<float> panelOf (const Dialog& dialog)
{
    const auto box = dialog.getBox();
    return box.expanded (0.1f * box.getWidth(), 0.1f * box.getHeight());
}

class MessagesFit : public ::testing::TestWithParam<EditorSize>
{
protected:
    MessagesFit()
    {
        h.editor->setSize (GetParam().width, GetParam().height);
        window = std::make_unique<uitest::OnDesktop> (*h.editor);
    }

    PresetBrowser& openBrowser()
    {
        auto& browser = h.editor->getHeader().getPresetBrowser();
        if (! browser.isVisible())
            h.editor->getHeader().togglePresetBrowser();
        uitest::pumpMessages (20);
        return browser;
    }

    uitest::EditorHarness h;
    std::unique_ptr<uitest::OnDesktop> window;
};

TEST_P (MessagesFit, TheBrowsersQuestionsAndNotices)
{
    auto& browser = openBrowser();
    auto& confirm = browser.getConfirmDialog();
    ASSERT_TRUE (browser.getContentArea().contains (confirm.getBounds()));

    for (int mode : { 0, 1 })
    {
        confirm.setMode (mode);
        confirm.setVisible (true);
        EXPECT_EQ (confirm.getQuestion().getText(), ConfirmDialog::questionOf (mode));
        expectSetWhole (confirm.getQuestion(), confirm, panelOf (confirm));
        confirm.setVisible (false);
    }

    juce::String longest;
    for (const auto& text : allNoticeTexts())
    {
        browser.showNotice (text);
        expectSetWhole (confirm.getQuestion(), confirm, panelOf (confirm));
        EXPECT_TRUE (confirm.getConfirmButton().isShowing());
        confirm.setVisible (false);

        if (text.length() > longest.length())
            longest = text;
    }

    browser.showNotice (longest);
    uitest::snapshot (*h.editor, "message-notice-" + nameOf (GetParam()));
}

TEST_P (MessagesFit, TheSaveAsDialogsReasons)
{
    auto& browser = openBrowser();
    browser.getSaveAsButton().triggerClick();
    uitest::pumpMessages (20);
    auto& dialog = browser.getSaveAsDialog();
    ASSERT_TRUE (dialog.isVisible());
    ASSERT_TRUE (browser.getContentArea().contains (dialog.getBounds()));

    // Each text of the box with OK, as the line under the name shows it: the name rule's reasons
    // are among them.
    auto& reason = dialog.getReasonLine();
    const auto baseBox = dialog.getBox();
    for (const auto& text : allNoticeTexts())
    {
        reason.setText (text);
        reason.setVisible (true);
        dialog.getCategorySelector().setVisible (false);
        dialog.resized();
        expectSetWhole (reason, dialog, panelOf (dialog));
    }

    // A name the rule refuses shows its reason there as it is typed; mended, the box is as it was.
    const auto type = [&dialog] (const juce::String& name)
    {
        auto& field = uitest::fieldOf (dialog.getNameField());
        field.selectAll();
        field.insertTextAtCaret (name);
        uitest::pumpMessages (20);
    };

    type ("Kick" + juce::String::charToString (0x202e) + "2");
    EXPECT_EQ (reason.getText(), describePresetNameProblem (PresetNameProblem::invisibleCharacter));
    expectSetWhole (reason, dialog, panelOf (dialog));
    uitest::snapshot (*h.editor, "message-save-as-reason-" + nameOf (GetParam()));

    type ("Kick 2");
    EXPECT_FALSE (reason.isVisible());
    EXPECT_EQ (dialog.getBox(), baseBox);
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
}

TEST_P (MessagesFit, TheControlEditorsReasons)
{
    auto& overlay = h.editor->getControlEditor();
    auto* list = h.processor.kernel->getParameterList();
    ASSERT_NE (list, nullptr);

    for (auto* parameter : list->all)
    {
        SCOPED_TRACE (parameter->name);
        h.editor->containerRightClicked ({ ControlDescription (juce::String (parameter->name).toUpperCase(), parameter) });
        uitest::pumpMessages (20);
        ASSERT_TRUE (overlay.isVisible());

        // Text that is no value of the parameter: the row says what it takes.
        auto& row = overlay.getRow (0);
        uitest::fieldOf (row.getValueEditor()).setText ("abc");
        row.applyText();
        ASSERT_TRUE (row.showsReason());
        expectSetWhole (row.getReasonLine(), overlay, overlay.getContentArea().toFloat());
        EXPECT_TRUE (overlay.getLocalBounds().contains (overlay.getContentArea()));

        if (parameter->name == "StepsPerBeat")
            uitest::snapshot (*h.editor, "message-control-editor-reason-" + nameOf (GetParam()));

        overlay.setVisible (false);
    }
}

INSTANTIATE_TEST_SUITE_P (SmallestToLargest, MessagesFit,
                          ::testing::Values (EditorSize { 632, 264 }, EditorSize { 711, 297 }, EditorSize { 790, 330 },
                                             EditorSize { 948, 396 }, EditorSize { 1185, 495 }),
                          [] (const auto& info) { return nameOf (info.param).toStdString(); });
} // namespace

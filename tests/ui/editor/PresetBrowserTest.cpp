#include "support/EditorHarness.h"
#include "support/FileFaults.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/StateBytes.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/browser/PresetBrowser.h"
#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "presets/PresetParser.h"
#include "presets/UntoldFailures.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>

namespace
{
using Rect = juce::Rectangle<int>;

std::vector<juce::String> namesOf (const BrowserListBoxModel& model)
{
    std::vector<juce::String> names;
    for (const auto* item : model.getItems())
        names.push_back (item->name);
    return names;
}

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (JucePlugin_Manufacturer)
        .getChildFile (JucePlugin_Name)
        .getChildFile ("Presets");
}

juce::String storedFavourites()
{
    juce::PropertiesFile settings (SettingsFile::defaultLocation(), SettingsFile::juceOptions());
    return settings.getValue ("favorites");
}

/** The product's editor on the desktop with the browser opened from the header, as a user does. */
struct BrowserSession
{
    BrowserSession()
    {
        window = std::make_unique<uitest::OnDesktop> (*h.editor);
        openBrowser();
    }

    PluginHeader& header() { return h.editor->getHeader(); }
    PresetBrowser& browser() { return header().getPresetBrowser(); }
    PresetManager& manager() { return *h.processor.presetManager; }
    BrowserListBoxModel& presets() { return browser().getPresetListModel(); }

    void openBrowser()
    {
        if (! browser().isVisible())
            press (header().getPresetNameButton());
    }

    /** A user's click on the middle of a component. */
    void press (juce::Component& c)
    {
        uitest::click (c, c.getLocalBounds().getCentre().toFloat());
        uitest::pumpMessages (30);
    }

    /** A click on a row of a list, on its name. */
    void clickRow (juce::ListBox& list, int row)
    {
        list.scrollToEnsureRowIsOnscreen (row);
        const auto area = list.getRowPosition (row, true);
        uitest::click (list, { (float) area.getX() + 0.6f * (float) area.getWidth(), (float) area.getCentreY() });
        uitest::pumpMessages (30);
    }

    int rowOf (const juce::String& name)
    {
        const auto& items = presets().getItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name == name)
                return (int) i;
        return -1;
    }

    BrowserListBoxItem* rowComponent (int row)
    {
        browser().getPresetList().scrollToEnsureRowIsOnscreen (row);
        return dynamic_cast<BrowserListBoxItem*> (browser().getPresetList().getComponentForRowNumber (row));
    }

    /** Types into a text field as a user does: over its selection, and lets it report. */
    static void type (TransientTextField& place, const juce::String& text)
    {
        auto& field = uitest::fieldOf (place);
        field.selectAll();
        field.insertTextAtCaret (text);
        // The field reports the change from a message it posts.
        ASSERT_TRUE (uitest::pumpPostedMessages());
    }

    /** The row the preset list shows as selected, as the name of its entry. */
    juce::String selectedName()
    {
        const int row = browser().getPresetList().getSelectedRow();
        return row >= 0 && row < (int) presets().getItems().size() ? presets().getItems()[(size_t) row]->name : juce::String();
    }

    uitest::EditorHarness h;
    std::unique_ptr<uitest::OnDesktop> window;
};

TEST (PresetBrowser, OpensOverThePageWithThePacksAndTheFactoryPresets)
{
    BrowserSession s;
    auto& browser = s.browser();

    ASSERT_TRUE (browser.isVisible());
    EXPECT_FALSE (s.header().getAboutBox().isVisible());
    EXPECT_EQ (browser.getBounds(), Rect (0, 32, 790, 298));
    EXPECT_EQ (browser.getContentArea(), Rect (15, 2, 760, 294));

    EXPECT_EQ (namesOf (browser.getPackListModel()), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "FACTORY" }));
    const auto names = namesOf (s.presets());
    ASSERT_EQ (names.size(), 31u);
    EXPECT_EQ (names.front(), "DEFAULT");
    EXPECT_EQ (s.selectedName(), "DEFAULT");
    EXPECT_FALSE (browser.getSaveButton().isEnabled());
    EXPECT_FALSE (browser.getDeleteButton().isEnabled());
    EXPECT_TRUE (browser.getPresetList().hasKeyboardFocus (true));

    // No categories and no pack view in this product: the lists fill the panel.
    EXPECT_EQ (browser.getPackList().getBounds(), Rect (19, 6, 257, 228));
    EXPECT_EQ (browser.getPresetList().getBounds(), Rect (285, 6, 485, 257));
    EXPECT_EQ (uitest::boundsIn (browser, uitest::fieldOf (browser.getSearchField())), Rect (19, 239, 257, 24));
    EXPECT_EQ (browser.getPresetList().getRowHeight(), 26);
    EXPECT_EQ (browser.getSaveButton().getBounds(), Rect (19, 268, 185, 23));
    EXPECT_EQ (browser.getDoneButton().getBounds(), Rect (589, 268, 185, 23));
    EXPECT_FALSE (browser.getCategorySelector().isVisible());
    EXPECT_EQ (browser.getCategorySelector().getParentComponent(), nullptr);
    EXPECT_EQ (browser.getPackInfoView().getParentComponent(), nullptr);

    const auto picture = uitest::snapshot (browser, "browser-all");
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 17, 150), 0xe6003d52u, 2));  // the panel
    const int x = 285 + 400, row = 26;
    EXPECT_EQ (uitest::argbAt (picture, x, 6 + row / 2), 0xff00b8f8u);           // DEFAULT, selected
    EXPECT_EQ (uitest::argbAt (picture, x, 6 + row + row / 2), 0xff2d2d2du);     // odd row
    EXPECT_EQ (uitest::argbAt (picture, x, 6 + 2 * row + row / 2), 0xff252525u); // even row
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 19 + 92, 268), 0xff0083b1u, 8)); // SAVE, disabled: blue darker
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 209 + 92, 268), 0xff00b8f8u, 8)); // SAVE AS... outline
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 589 + 92, 268), 0xff808080u, 8)); // DONE outline
    EXPECT_EQ (uitest::argbAt (picture, 209 + 5, 268 + 11), 0xff252525u);                      // button fill

    uitest::snapshot (*s.h.editor, "browser-in-editor");

    // DONE closes it; the header's button opens it again; a press beside the panel closes it.
    s.press (browser.getDoneButton());
    EXPECT_FALSE (browser.isVisible());
    s.openBrowser();
    EXPECT_TRUE (browser.isVisible());
    uitest::click (browser, { 5.0f, 100.0f });
    EXPECT_FALSE (browser.isVisible());
}

TEST (PresetBrowser, SearchAndPacksFilterTheList)
{
    BrowserSession s;
    auto& browser = s.browser();

    BrowserSession::type (browser.getSearchField(), "oo");
    EXPECT_EQ (namesOf (s.presets()), (std::vector<juce::String> { "GROOVE", "GROOVYXTREM", "IS THAT TOO MUCH?" }));
    EXPECT_EQ (browser.getPresetList().getSelectedRow(), -1); // DEFAULT is not listed

    const auto picture = uitest::snapshot (browser, "browser-search-oo");
    EXPECT_EQ (uitest::argbAt (picture, 285 + 400, 6 + 13), 0xff252525u);
    EXPECT_EQ (uitest::argbAt (picture, 285 + 400, 6 + 26 + 13), 0xff2d2d2du);

    // Whatever lands in the field filters quietly.
    for (const auto& text : { juce::String::repeatedString ("oo", 100000), juce::String ("\x01\x02\t\x7f"),
                              juce::String ("nan"), juce::String ("%s%n"), juce::String::fromUTF8 ("\xc3\xbc\xe2\x82\xac") })
    {
        uitest::fieldOf (browser.getSearchField()).setText (text);
        uitest::pumpMessages (20);
        EXPECT_TRUE (s.presets().getItems().empty()) << text.substring (0, 10);
        uitest::snapshot (browser, "browser-search-odd");
    }

    BrowserSession::type (browser.getSearchField(), "");
    EXPECT_EQ (s.presets().getItems().size(), 31u);
    EXPECT_EQ (s.selectedName(), "DEFAULT");

    s.clickRow (browser.getPackList(), 1); // USER
    EXPECT_TRUE (s.presets().getItems().empty());
    s.clickRow (browser.getPackList(), 3); // FACTORY
    EXPECT_EQ (s.presets().getItems().size(), 30u);
    EXPECT_EQ (browser.getPresetList().getSelectedRow(), -1);

    // Choosing the pack that holds the current preset keeps it selected.
    s.clickRow (browser.getPresetList(), s.rowOf ("DEEP"));
    ASSERT_EQ (s.manager().getLoadedPreset()->name, "DEEP");
    s.clickRow (browser.getPackList(), 0); // ALL
    EXPECT_EQ (s.selectedName(), "DEEP");
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "DEEP");
}

TEST (PresetBrowser, ClicksAndArrowKeysLoadPresets)
{
    BrowserSession s;
    auto& list = s.browser().getPresetList();

    s.clickRow (list, 3);
    const auto third = s.presets().getItems()[3]->name;
    ASSERT_NE (s.manager().getLoadedPreset(), nullptr);
    EXPECT_EQ (s.manager().getLoadedPreset()->name, third);
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), third);
    EXPECT_FALSE (s.manager().isModified());

    list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (s.manager().getLoadedPreset()->name, s.presets().getItems()[4]->name);
    list.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    list.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (s.manager().getLoadedPreset()->name, s.presets().getItems()[2]->name);
    EXPECT_EQ (s.selectedName(), s.presets().getItems()[2]->name);
}

TEST (PresetBrowser, SaveAsSaveOverAndDeleteAUserPreset)
{
    BrowserSession s;
    auto& browser = s.browser();
    auto& dialog = browser.getSaveAsDialog();
    auto& confirm = browser.getConfirmDialog();

    s.press (browser.getSaveAsButton());
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getBounds(), browser.getContentArea());
    EXPECT_EQ (uitest::fieldOf (dialog.getNameField()).getText(), ""); // DEFAULT leaves it empty
    EXPECT_FALSE (dialog.getSaveButton().isEnabled());

    BrowserSession::type (dialog.getNameField(), "My Kick");
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
    {
        const auto picture = uitest::snapshot (browser, "browser-save-as");
        const auto box = dialog.getBox();
        const int bx = 15 + (int) box.getX(), by = 2 + (int) box.getY();
        EXPECT_EQ (uitest::argbAt (picture, bx - 5, by + 2), 0xff003d52u); // the dialog's panel
        EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 15 + dialog.getSaveButton().getBounds().getCentreX(),
                                                        2 + dialog.getSaveButton().getY()), 0xff00b8f8u, 8));
        EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 15 + dialog.getCancelButton().getBounds().getCentreX(),
                                                        2 + dialog.getCancelButton().getY()), 0xff808080u, 8));
    }

    s.h.setParameter ("KickTune", 55.0f);
    s.press (dialog.getSaveButton());
    EXPECT_FALSE (dialog.isVisible());

    const auto file = userPresetFolder().getChildFile ("My Kick.kvtpx");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (s.selectedName(), "MY KICK");
    EXPECT_EQ (s.manager().getLoadedPreset()->name, "MY KICK");
    EXPECT_EQ (s.manager().getLoadedPreset()->type, (int) presetTypeUser);
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "MY KICK");
    EXPECT_TRUE (browser.getSaveButton().isEnabled());
    EXPECT_TRUE (browser.getDeleteButton().isEnabled());
    EXPECT_EQ (dialog.getNameField().getText(), "MY KICK"); // prefilled from the current preset

    // SAVE asks first, then writes the current state over the file.
    s.h.setParameter ("KickTune", 70.0f);
    const auto before = file.loadFileAsString();
    s.press (browser.getSaveButton());
    ASSERT_TRUE (confirm.isVisible());
    EXPECT_EQ (confirm.getMode(), 1);
    EXPECT_EQ (confirm.getQuestion().getText(), "Are your sure you want to overwrite this preset?");
    EXPECT_EQ (confirm.getConfirmButton().getButtonText(), "SAVE");
    {
        const auto picture = uitest::snapshot (browser, "browser-confirm-save");
        const auto& button = confirm.getConfirmButton();
        EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 15 + button.getBounds().getCentreX(), 2 + button.getY()),
                                        0xff00b8f8u, 8));
    }
    s.press (confirm.getConfirmButton());
    EXPECT_FALSE (confirm.isVisible());
    EXPECT_NE (file.loadFileAsString(), before);
    EXPECT_EQ (userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.kvtpx").size(), 1);
    EXPECT_EQ (s.selectedName(), "MY KICK");
    EXPECT_FALSE (s.manager().isModified());

    // DELETE asks; CANCEL keeps the file, confirming removes it.
    s.press (browser.getDeleteButton());
    ASSERT_TRUE (confirm.isVisible());
    EXPECT_EQ (confirm.getQuestion().getText(), "Are you sure you want to delete this preset?");
    EXPECT_EQ (confirm.getConfirmButton().getButtonText(), "DELETE");
    {
        const auto picture = uitest::snapshot (browser, "browser-confirm-delete");
        const auto& button = confirm.getConfirmButton();
        EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 15 + button.getBounds().getCentreX(), 2 + button.getY()),
                                        0xffff6759u, 8));
    }
    s.press (confirm.getCancelButton());
    EXPECT_FALSE (confirm.isVisible());
    EXPECT_TRUE (file.existsAsFile());

    s.press (browser.getDeleteButton());
    s.press (confirm.getConfirmButton());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (s.rowOf ("MY KICK"), -1);
    EXPECT_EQ (browser.getPresetList().getSelectedRow(), -1);
    EXPECT_EQ (s.manager().getLoadedPreset(), nullptr);
}

// However a box over the lists closes (saved, left, cancelled, answered), the keys are the preset
// list's again, as when the browser opened: Down loads the next preset.
TEST (PresetBrowser, AClosingDialogGivesTheKeysBackToThePresetList)
{
    BrowserSession s;
    auto& browser = s.browser();
    auto& saveAs = browser.getSaveAsDialog();
    auto& confirm = browser.getConfirmDialog();

    const auto key = [&s] (int code)
    {
        uitest::pressKey (*s.h.editor, juce::KeyPress (code));
        uitest::pumpMessages (30);
    };
    const auto expectKeysInThePresetList = [&] (const char* after)
    {
        SCOPED_TRACE (after);
        EXPECT_TRUE (browser.getPresetList().hasKeyboardFocus (true));
        const int row = browser.getPresetList().getSelectedRow();
        key (juce::KeyPress::downKey);
        EXPECT_EQ (browser.getPresetList().getSelectedRow(), row + 1);
        ASSERT_NE (s.manager().getLoadedPreset(), nullptr);
        EXPECT_EQ (s.manager().getLoadedPreset()->name, s.selectedName());
        key (juce::KeyPress::upKey);
    };

    s.press (browser.getSaveAsButton());
    BrowserSession::type (saveAs.getNameField(), "Mine");
    key (juce::KeyPress::returnKey);
    ASSERT_FALSE (saveAs.isVisible());
    ASSERT_EQ (s.selectedName(), "MINE");
    expectKeysInThePresetList ("a save as");
    ASSERT_EQ (s.selectedName(), "MINE");

    s.press (browser.getSaveAsButton());
    key (juce::KeyPress::escapeKey);
    ASSERT_FALSE (saveAs.isVisible());
    expectKeysInThePresetList ("a save as left");

    s.press (browser.getSaveButton());
    ASSERT_TRUE (confirm.isVisible());
    s.press (confirm.getCancelButton());
    ASSERT_FALSE (confirm.isVisible());
    expectKeysInThePresetList ("a question cancelled");

    s.press (browser.getDeleteButton());
    key (juce::KeyPress::returnKey);
    ASSERT_FALSE (confirm.isVisible());
    ASSERT_EQ (s.rowOf ("MINE"), -1);
    expectKeysInThePresetList ("a delete");
}

TEST (PresetBrowser, NamesTheManagerRefusesCannotBeSaved)
{
    BrowserSession s;
    auto& dialog = s.browser().getSaveAsDialog();
    s.press (s.browser().getSaveAsButton());

    const juce::String refused[] = {
        "", "   ", "/", "..", "../evil", "a/b", "a\\b", "tab\there", juce::String::charToString (0x7f), "dot.",
        "CON", juce::String::repeatedString ("k", maximumPresetNameBytes + 1),
        juce::String::repeatedString ("x", 200000), "c1" + juce::String::charToString (0x9b),
        "gnp." + juce::String::charToString (0x202e) + "kick",
    };

    const auto documents = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Documents");

    for (const auto& name : refused)
    {
        SCOPED_TRACE (name.substring (0, 30));
        uitest::fieldOf (dialog.getNameField()).setText (name);
        uitest::pumpMessages (20);
        EXPECT_FALSE (dialog.getSaveButton().isEnabled());
        // Why, for every name but the empty one (whose field shows its hint).
        EXPECT_EQ (dialog.getReasonLine().isVisible(), name.isNotEmpty());
        EXPECT_EQ (dialog.getReasonLine().getText().isNotEmpty(), name.isNotEmpty());
        EXPECT_FALSE (isValidPresetName (name)); // the manager's own rule
        EXPECT_EQ (s.manager().savePreset (name, {}), PresetSaveResult::nameRefused);

        uitest::pressKey (uitest::fieldOf (dialog.getNameField()), juce::KeyPress (juce::KeyPress::returnKey));
        uitest::pumpMessages (30);
        EXPECT_TRUE (dialog.isVisible());
    }

    EXPECT_EQ (documents.findChildFiles (juce::File::findFiles, true, "*.kvtpx").size(), 0);
    EXPECT_FALSE (documents.getParentDirectory().getChildFile ("evil.kvtpx").exists());

    // The longest accepted name saves; Return saves like the button.
    const auto longest = juce::String::repeatedString ("k", maximumPresetNameBytes);
    uitest::fieldOf (dialog.getNameField()).setText (longest);
    uitest::pumpMessages (20);
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
    EXPECT_FALSE (dialog.getReasonLine().isVisible());
    uitest::pressKey (uitest::fieldOf (dialog.getNameField()), juce::KeyPress (juce::KeyPress::returnKey));
    uitest::pumpMessages (30);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (userPresetFolder().getChildFile (longest + ".kvtpx").existsAsFile());
    EXPECT_EQ (s.selectedName(), longest.toUpperCase());
}

// What another program put on the clipboard need not be UTF-8: pasted into either field, its
// bytes read as Latin-1 (a lead byte at the end included), and the name saves as it reads.
TEST (PresetBrowser, PastedTextThatIsNotUtf8ReadsAsLatin1)
{
    BrowserSession s;
    const auto raw = [] (const char* bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes)));
    };
    // A paste hands the clipboard's text to insertTextAtCaret as it is; the clipboard itself
    // belongs to the whole display, which other tests share.
    const auto paste = [&raw] (TransientTextField& field, const char* bytes) { BrowserSession::type (field, raw (bytes)); };

    auto& search = s.browser().getSearchField();
    paste (search, "caf\xe9 \xc3");
    EXPECT_EQ (uitest::fieldOf (search).getText(), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xc3\x83")));
    EXPECT_EQ (s.manager().getSearchText(), uitest::fieldOf (search).getText());
    EXPECT_TRUE (s.presets().getItems().empty());
    paste (search, "\xff");
    EXPECT_EQ (uitest::fieldOf (search).getText(), juce::String (juce::CharPointer_UTF8 ("\xc3\xbf")));
    BrowserSession::type (search, "");

    auto& dialog = s.browser().getSaveAsDialog();
    s.press (s.browser().getSaveAsButton());
    ASSERT_TRUE (dialog.isVisible());
    paste (dialog.getNameField(), "Caf\xe9 \xc3");
    EXPECT_EQ (uitest::fieldOf (dialog.getNameField()).getText(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xc3\x83")));
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
    s.press (dialog.getSaveButton());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (userPresetFolder().getChildFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xc3\x83.kvtpx")).existsAsFile());
    EXPECT_EQ (s.manager().getLoadedPreset()->name, juce::String (juce::CharPointer_UTF8 ("CAF\xc3\x89 \xc3\x83")));

    // Pasted invisible characters are refused with their own reason.
    s.press (s.browser().getSaveAsButton());
    paste (dialog.getNameField(), "Kick\x85");
    EXPECT_EQ (dialog.getReasonLine().getText(), "A name cannot hold an invisible control or direction character.");
    EXPECT_FALSE (dialog.getSaveButton().isEnabled());
}

TEST (PresetBrowser, SaveAsUnderAFactoryNameIsRefusedWithItsReason)
{
    // The plug-in state keeps only the name: such a preset would reopen as the factory one.
    BrowserSession s;
    auto& dialog = s.browser().getSaveAsDialog();
    s.press (s.browser().getSaveAsButton());

    for (const auto* name : { "Deep", "default", "IS THAT TOO MUCH?" })
    {
        SCOPED_TRACE (name);
        BrowserSession::type (dialog.getNameField(), name);
        EXPECT_FALSE (dialog.getSaveButton().isEnabled());
        EXPECT_TRUE (dialog.getReasonLine().isVisible());
        uitest::pressKey (uitest::fieldOf (dialog.getNameField()), juce::KeyPress (juce::KeyPress::returnKey));
        uitest::pumpMessages (30);
        EXPECT_TRUE (dialog.isVisible());
        EXPECT_EQ (s.manager().getLoadedPreset()->type, (int) presetTypeDefault);
    }

    EXPECT_EQ (dialog.getReasonLine().getText(), "A name cannot hold / \\ : * ? \" < > |.");
    BrowserSession::type (dialog.getNameField(), "Deep");
    EXPECT_EQ (dialog.getReasonLine().getText(), "A factory preset has this name.");
    BrowserSession::type (dialog.getNameField(), "default");
    EXPECT_EQ (dialog.getReasonLine().getText(), "DEFAULT is reserved.");
    EXPECT_FALSE (userPresetFolder().exists() && userPresetFolder().getNumberOfChildFiles (juce::File::findFiles) > 0);

    BrowserSession::type (dialog.getNameField(), "Deep 2");
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
    EXPECT_FALSE (dialog.getReasonLine().isVisible());
}

TEST (PresetBrowser, ARefusedNameSaysWhyAndAListedNameStartsWithoutWhatItCannotHold)
{
    BrowserSession s;
    auto& dialog = s.browser().getSaveAsDialog();

    // The factory preset's own name holds "?": the field starts without it, ready to save.
    s.clickRow (s.browser().getPresetList(), s.rowOf ("IS THAT TOO MUCH?"));
    ASSERT_EQ (s.manager().getLoadedPreset()->name, "IS THAT TOO MUCH?");
    s.press (s.browser().getSaveAsButton());
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (uitest::fieldOf (dialog.getNameField()).getText(), "IS THAT TOO MUCH");
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
    EXPECT_FALSE (dialog.getReasonLine().isVisible());

    // A refused name: SAVE goes grey and a red line says why; an invisible character has its own.
    BrowserSession::type (dialog.getNameField(), "Kick?");
    EXPECT_FALSE (dialog.getSaveButton().isEnabled());
    ASSERT_TRUE (dialog.getReasonLine().isVisible());
    EXPECT_EQ (dialog.getReasonLine().getText(), describePresetNameProblem (PresetNameProblem::refusedCharacter));

    for (const juce::juce_wchar invisible : { 0x202e, 0x85, 0x200f, (int) '\t' })
    {
        BrowserSession::type (dialog.getNameField(), "Kick" + juce::String::charToString (invisible) + "2");
        EXPECT_EQ (dialog.getReasonLine().getText(), "A name cannot hold an invisible control or direction character.")
            << std::hex << (int) invisible;
        EXPECT_FALSE (dialog.getSaveButton().isEnabled());
    }

    // The line is drawn in red (the longest reason, the last one typed).
    {
        const auto picture = uitest::snapshot (s.browser(), "browser-save-as-refused");
        uitest::snapshot (s.browser(), "browser-save-as-refused-x2", 2.0f);
        const auto line = dialog.getReasonLine().getBounds() + dialog.getPosition();
        int red = 0;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < line.getRight(); ++x)
                red += uitest::looksLike (uitest::argbAt (picture, x, y), 0xffff6759u, 0x30) ? 1 : 0;
        EXPECT_GT (red, 100);
        // Inside the dialog's panel, below the field and above the buttons.
        EXPECT_GE (line.getY(), uitest::boundsIn (dialog, uitest::fieldOf (dialog.getNameField())).getBottom() + dialog.getY());
        EXPECT_LE (line.getBottom(), dialog.getSaveButton().getY() + dialog.getY());
    }

    BrowserSession::type (dialog.getNameField(), "Trail ");
    EXPECT_EQ (dialog.getReasonLine().getText(), describePresetNameProblem (PresetNameProblem::trailingSpaceOrDot));

    // Mended, it saves under that name.
    BrowserSession::type (dialog.getNameField(), "IS THAT TOO MUCH");
    EXPECT_FALSE (dialog.getReasonLine().isVisible());
    s.press (dialog.getSaveButton());
    EXPECT_FALSE (dialog.isVisible());
    ASSERT_NE (s.manager().getLoadedPreset(), nullptr);
    EXPECT_EQ (s.manager().getLoadedPreset()->name, "IS THAT TOO MUCH");
    EXPECT_EQ (s.manager().getLoadedPreset()->type, (int) presetTypeUser);
    EXPECT_EQ (s.selectedName(), "IS THAT TOO MUCH");
}

TEST (PresetBrowser, TypedTextFollowsTheEditorsSize)
{
    BrowserSession s;
    auto& search = s.browser().getSearchField();
    auto& name = s.browser().getSaveAsDialog().getNameField();
    // The width of what is typed follows the font it is laid out in.
    const auto textWidth = [] (TransientTextField& place)
    {
        auto& field = uitest::fieldOf (place);
        return (float) field.getTextBounds ({ 0, field.getTotalNumChars() }).getBounds().getWidth();
    };

    BrowserSession::type (search, "DEEP");
    s.press (s.browser().getSaveAsButton());
    BrowserSession::type (name, "MY KICK");
    const float searchBefore = textWidth (search), nameBefore = textWidth (name);
    ASSERT_GT (searchBefore, 0.0f);
    ASSERT_GT (nameBefore, 0.0f);

    s.h.editor->setSize (1185, 495);
    uitest::pumpMessages (20);
    uitest::snapshot (*s.h.editor, "editor-1185-save-as-typed");

    // Everything in the browser grew by half; the text already typed with it.
    EXPECT_NEAR (textWidth (search) / searchBefore, 1.5f, 0.15f);
    EXPECT_NEAR (textWidth (name) / nameBefore, 1.5f, 0.15f);
}

/** A user preset file as another machine may have written it. */
juce::File writeUserPreset (const juce::String& fileName, const juce::String& content)
{
    auto file = userPresetFolder().getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
    return file;
}

const juce::String kickDocument ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>KickTune</key><real>33</real></dict></plist>\n");

TEST (PresetBrowser, ASaveThatCannotLandSaysSoAndMarksNothingSaved)
{
    const auto file = writeUserPreset ("Kick?.kvtpx", kickDocument);
    BrowserSession s;
    auto& browser = s.browser();
    auto& confirm = browser.getConfirmDialog();

    s.clickRow (browser.getPresetList(), s.rowOf ("KICK?"));
    ASSERT_EQ (s.manager().getCurrentPresetName(), "KICK?");
    s.h.setParameter ("KickTune", 50.0f);
    s.h.tick();
    ASSERT_EQ (s.header().getPresetNameButton().getButtonText(), "*KICK?");

    // The file cannot be replaced (a folder took its place, as a locked disk would refuse it).
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.getChildFile ("inside.txt").create().wasOk());

    s.press (browser.getSaveButton());
    s.press (confirm.getConfirmButton());
    ASSERT_TRUE (confirm.isVisible());
    EXPECT_EQ (confirm.getMode(), ConfirmDialog::noticeMode);
    EXPECT_EQ (confirm.getQuestion().getText(), "Not saved: the preset folder cannot be written.");
    EXPECT_EQ (confirm.getConfirmButton().getButtonText(), "OK");
    EXPECT_FALSE (confirm.getCancelButton().isVisible());
    {
        const auto picture = uitest::snapshot (browser, "browser-save-failed");
        const auto question = confirm.getQuestion().getBounds() + confirm.getPosition();
        EXPECT_GT (uitest::pixelsUnlike (picture, question, 0xff003d52u), 100);
    }

    // Nothing is marked as saved.
    s.h.tick();
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "*KICK?");
    EXPECT_TRUE (s.manager().isModified());
    EXPECT_EQ (s.manager().getCurrentPresetName(), "KICK?");

    s.press (confirm.getConfirmButton());
    EXPECT_FALSE (confirm.isVisible());

    // Saving as a new preset that cannot be written says so too, and the dialog is gone.
    userPresetFolder().getChildFile ("Blocked.kvtpx").getChildFile ("inside.txt").create();
    s.press (browser.getSaveAsButton());
    BrowserSession::type (browser.getSaveAsDialog().getNameField(), "Blocked");
    s.press (browser.getSaveAsDialog().getSaveButton());
    EXPECT_FALSE (browser.getSaveAsDialog().isVisible());
    EXPECT_TRUE (confirm.isVisible());
    EXPECT_EQ (confirm.getMode(), ConfirmDialog::noticeMode);
    s.h.tick();
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "*KICK?");
    EXPECT_EQ (s.header().getShownPresetName(), "KICK?");

    // The next question is a question again.
    s.press (confirm.getConfirmButton());
    s.press (browser.getDeleteButton());
    EXPECT_EQ (confirm.getConfirmButton().getButtonText(), "DELETE");
    EXPECT_TRUE (confirm.getCancelButton().isVisible());
}

TEST (PresetBrowser, AnUnreadablePresetIsSteppedPastAndItsRowSaysSo)
{
    writeUserPreset ("AAA.kvtpx", "not a preset <plist><dict>");
    writeUserPreset ("DEEQ.kvtpx", "<plist><dict><key>KickTune");
    BrowserSession s;
    auto& header = s.header();
    auto& list = s.browser().getPresetList();
    const auto loaded = [&s] { return s.manager().getCurrentPresetName(); };

    // DEFAULT, AAA, DEEP, DEEQ, DISTORTION, ...: next and previous go past what cannot be read.
    ASSERT_EQ (s.rowOf ("AAA"), 1);
    ASSERT_EQ (s.rowOf ("DEEQ"), 3);
    const char* expected[] = { "DEEP", "DISTORTION", "DUNVARROW" };

    for (const auto* name : expected)
    {
        s.press (header.getNextButton());
        EXPECT_EQ (loaded(), name);
        EXPECT_EQ (s.selectedName(), name);
    }

    for (const auto* name : { "DISTORTION", "DEEP", "DEFAULT" })
    {
        s.press (header.getPreviousButton());
        EXPECT_EQ (loaded(), name);
        EXPECT_EQ (s.selectedName(), name);
    }

    EXPECT_TRUE (s.manager().isUnreadable (static_cast<Preset*> (s.presets().getItems()[(size_t) s.rowOf ("AAA")])));

    // The list's arrow keys go past them too.
    list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    uitest::pumpMessages (20);
    EXPECT_EQ (loaded(), "DEEP");
    list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    uitest::pumpMessages (20);
    EXPECT_EQ (loaded(), "DISTORTION");
    list.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    list.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    uitest::pumpMessages (20);
    EXPECT_EQ (loaded(), "DEFAULT");
    EXPECT_EQ (s.selectedName(), "DEFAULT");

    // A click on such a row leaves the highlight on the preset the header shows, and the row says why.
    s.clickRow (list, s.rowOf ("DEEQ"));
    EXPECT_EQ (loaded(), "DEFAULT");
    EXPECT_EQ (s.selectedName(), "DEFAULT");
    EXPECT_EQ (header.getPresetNameButton().getButtonText(), "DEFAULT");

    const auto picture = uitest::snapshot (s.browser(), "browser-unreadable-rows");
    const auto rowArea = [&list] (int r) { return list.getRowPosition (r, true) + list.getPosition(); };
    const auto area = rowArea (s.rowOf ("DEEQ"));
    // The name is dimmed: no full-white text pixels in its row, while a readable row has them.
    const auto whitePixels = [&picture] (juce::Rectangle<int> r)
    {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += picture.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
        return n;
    };
    const auto deepRow = rowArea (s.rowOf ("DEEP"));
    EXPECT_GT (whitePixels (deepRow.withTrimmedLeft (deepRow.getHeight())), 30);
    EXPECT_LT (whitePixels (area.withTrimmedLeft (area.getHeight())), 5);
    // "cannot be read" at the row's right.
    const auto ground = BrowserListBoxModel::rowColour (s.rowOf ("DEEQ"), false).getARGB();
    EXPECT_GT (uitest::pixelsUnlike (picture, area.withTrimmedLeft (area.getWidth() * 2 / 3).reduced (0, 2), ground, 0x30), 40);
}

TEST (PresetBrowser, AStarMarksAFavouriteThatANewEditorShows)
{
    {
        BrowserSession s;
        const int deep = s.rowOf ("DEEP");
        ASSERT_GE (deep, 0);
        auto* row = s.rowComponent (deep);
        ASSERT_NE (row, nullptr);
        auto* loadedBefore = s.manager().getLoadedPreset();

        s.press (row->getButton());
        EXPECT_TRUE (static_cast<Preset*> (s.presets().getItems()[(size_t) s.rowOf ("DEEP")])->favourite);
        EXPECT_EQ (storedFavourites(), "FACTORY/DEEP\n");
        EXPECT_EQ (s.manager().getLoadedPreset(), loadedBefore); // the star loads nothing
        EXPECT_EQ (s.selectedName(), "DEFAULT");

        s.clickRow (s.browser().getPackList(), 2); // FAVOURITES
        EXPECT_EQ (namesOf (s.presets()), (std::vector<juce::String> { "DEEP" }));
        uitest::snapshot (s.browser(), "browser-favourites");
    }

    // A new instance and editor read the settings file when the browser opens.
    BrowserSession fresh;
    const int deep = fresh.rowOf ("DEEP");
    auto* row = fresh.rowComponent (deep);
    ASSERT_NE (row, nullptr);
    EXPECT_TRUE (row->getButton().getToggleState());

    // Unstarring from the FAVOURITES pack empties it and the stored text.
    fresh.clickRow (fresh.browser().getPackList(), 2);
    ASSERT_EQ (fresh.presets().getItems().size(), 1u);
    fresh.press (fresh.rowComponent (0)->getButton());
    EXPECT_TRUE (fresh.presets().getItems().empty());
    EXPECT_EQ (storedFavourites(), "");
}

// Two instances with their editors and browsers open at once: a star set in one stays when the
// other sets another, and one cleared in the other stays cleared when the first, which still
// shows it, writes again.
TEST (PresetBrowser, StarsOfTwoOpenEditorsKeepEachOther)
{
    BrowserSession a;
    BrowserSession b;
    // Side by side: the pointer reaches whichever window is on top.
    b.h.editor->setTopLeftPosition (0, a.h.editor->getBottom() + 20);
    uitest::pumpMessages (30);

    // Rows that the list shows without scrolling.
    const auto clickStar = [] (BrowserSession& s, const juce::String& name)
    {
        auto* row = s.rowComponent (s.rowOf (name));
        ASSERT_NE (row, nullptr) << name;
        s.press (row->getButton());
    };

    clickStar (a, "DEEP");
    clickStar (b, "GROOVE");
    EXPECT_EQ (storedFavourites(), "FACTORY/DEEP\nFACTORY/GROOVE\n");

    // B's browser, opened again, shows DEEP; B clears it.
    b.press (b.header().getPresetNameButton());
    b.openBrowser();
    ASSERT_TRUE (b.rowComponent (b.rowOf ("DEEP"))->getButton().getToggleState());
    clickStar (b, "DEEP");
    EXPECT_EQ (storedFavourites(), "FACTORY/GROOVE\n");

    clickStar (a, "HUNTER");
    EXPECT_EQ (storedFavourites(), "FACTORY/GROOVE\nFACTORY/HUNTER\n");

    // A shows what is stored once its timer has refreshed the lists.
    uitest::pumpMessages (100);
    EXPECT_TRUE (a.rowComponent (a.rowOf ("GROOVE"))->getButton().getToggleState());
    EXPECT_FALSE (a.rowComponent (a.rowOf ("DEEP"))->getButton().getToggleState());
}

// A star that the settings folder cannot take goes off again, and the browser says so in the box
// that tells failed saves and deletes.
TEST (PresetBrowser, AStarThatCannotBeStoredIsToldAndGoesOff)
{
    BrowserSession s;
    auto& confirm = s.browser().getConfirmDialog();
    const auto settingsFolder = SettingsFile::defaultLocation().getParentDirectory();
    ASSERT_TRUE (settingsFolder.createDirectory());
    auto* row = s.rowComponent (s.rowOf ("DEEP"));
    ASSERT_NE (row, nullptr);

    {
        const ReadOnlyFolder readOnly (settingsFolder);

        if (! readOnly.isEffective())
            GTEST_SKIP() << "the folder cannot be made read-only here";

        s.press (row->getButton());
    }

    ASSERT_TRUE (confirm.isVisible());
    EXPECT_EQ (confirm.getMode(), ConfirmDialog::noticeMode);
    EXPECT_EQ (confirm.getQuestion().getText(), "Not stored: the settings file cannot be written.");
    EXPECT_FALSE (static_cast<Preset*> (s.presets().getItems()[(size_t) s.rowOf ("DEEP")])->favourite);
    EXPECT_FALSE (s.rowComponent (s.rowOf ("DEEP"))->getButton().getToggleState());
    uitest::snapshot (s.browser(), "browser-star-not-stored");

    s.press (confirm.getConfirmButton());
    EXPECT_FALSE (confirm.isVisible());
}

TEST (PresetBrowser, HeaderTogglesTheBrowserAndTheAboutBox)
{
    BrowserSession s;
    auto& header = s.header();

    header.toggleAboutOverlay();
    EXPECT_TRUE (header.getAboutBox().isVisible());
    EXPECT_FALSE (s.browser().isVisible());

    // Opening reloads the favourites that another instance stored.
    juce::PropertiesFile settings (SettingsFile::defaultLocation(), SettingsFile::juceOptions());
    settings.setValue ("favorites", "FACTORY/GROOVE\n");
    settings.saveIfNeeded();

    s.press (header.getPresetNameButton());
    EXPECT_TRUE (s.browser().isVisible());
    EXPECT_FALSE (header.getAboutBox().isVisible());
    EXPECT_TRUE (static_cast<Preset*> (s.presets().getItems()[(size_t) s.rowOf ("GROOVE")])->favourite);

    s.press (header.getPresetNameButton());
    EXPECT_FALSE (s.browser().isVisible());
}
} // namespace

namespace
{
/** The KickTune a preset file holds, as text; empty when it has none. */
juce::String storedTune (const juce::File& file)
{
    if (auto xml = juce::parseXML (file))
        if (auto* dict = xml->getFirstChildElement())
            for (auto* key = dict->getFirstChildElement(); key != nullptr; key = key->getNextElement())
                if (key->hasTagName ("key") && key->getAllSubText() == "KickTune" && key->getNextElement() != nullptr)
                    return key->getNextElement()->getAllSubText();

    return {};
}

TEST (PresetBrowser, SaveAsOverAUserPresetAsksFirstInAnyCase)
{
    BrowserSession s;
    auto& browser = s.browser();
    auto& dialog = browser.getSaveAsDialog();
    auto& confirm = browser.getConfirmDialog();
    const auto file = userPresetFolder().getChildFile ("My Kick.kvtpx");

    s.h.setParameter ("KickTune", 55.0f);
    s.press (browser.getSaveAsButton());
    BrowserSession::type (dialog.getNameField(), "My Kick");
    s.press (dialog.getSaveButton());
    ASSERT_EQ (storedTune (file), "55");
    EXPECT_FALSE (confirm.isVisible()); // a new name asks nothing

    // "New" was written by another instance after this one listed the folder: taken too.
    writeUserPreset ("New.kvtpx", kickDocument);

    struct Case
    {
        const char* typed;
        juce::File file;
        const char* listed;
    };

    for (const auto& c : { Case { "My Kick", file, "MY KICK" }, Case { "my kick", file, "MY KICK" },
                           Case { "MY KICK", file, "MY KICK" },
                           Case { "new", userPresetFolder().getChildFile ("New.kvtpx"), "NEW" } })
    {
        SCOPED_TRACE (c.typed);
        const auto before = storedTune (c.file);
        const float tune = before.getFloatValue() + 5.0f;
        s.h.setParameter ("KickTune", tune);

        // The question of SAVE; CANCEL leaves the file as it was.
        s.press (browser.getSaveAsButton());
        BrowserSession::type (dialog.getNameField(), c.typed);
        s.press (dialog.getSaveButton());
        ASSERT_TRUE (confirm.isVisible());
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (confirm.getMode(), 1);
        EXPECT_EQ (confirm.getQuestion().getText(), "Are your sure you want to overwrite this preset?");
        EXPECT_EQ (confirm.getConfirmButton().getButtonText(), "SAVE");
        s.press (confirm.getCancelButton());
        EXPECT_FALSE (confirm.isVisible());
        EXPECT_EQ (storedTune (c.file), before);
        EXPECT_TRUE (s.manager().isModified());

        // Asked again and answered SAVE: replaced, one file, loaded and not modified.
        s.press (browser.getSaveAsButton());
        BrowserSession::type (dialog.getNameField(), c.typed);
        s.press (dialog.getSaveButton());
        ASSERT_TRUE (confirm.isVisible());
        s.press (confirm.getConfirmButton());
        EXPECT_FALSE (confirm.isVisible());
        EXPECT_EQ (storedTune (c.file).getFloatValue(), tune);
        EXPECT_EQ (userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.kvtpx").size(), 2);
        EXPECT_EQ (s.manager().getCurrentPresetName(), c.listed);
        EXPECT_EQ (s.selectedName(), c.listed);
        EXPECT_FALSE (s.manager().isModified());
    }

    // SAVE's own question still saves the current preset.
    s.h.setParameter ("KickTune", 80.0f);
    s.press (browser.getSaveButton());
    s.press (confirm.getConfirmButton());
    EXPECT_EQ (storedTune (userPresetFolder().getChildFile ("New.kvtpx")), "80");
}

/** Presses a button that asks a question (SAVE, DELETE), and answers yes. */
void answerQuestion (BrowserSession& s, juce::Button& button)
{
    auto& confirm = s.browser().getConfirmDialog();
    s.press (button);
    ASSERT_TRUE (confirm.isVisible());
    s.press (confirm.getConfirmButton());
}

/** Expects the notice with that text (OK alone), and closes it. */
void dismissNotice (BrowserSession& s, const juce::String& text)
{
    auto& confirm = s.browser().getConfirmDialog();
    ASSERT_TRUE (confirm.isVisible());
    EXPECT_EQ (confirm.getMode(), ConfirmDialog::noticeMode);
    EXPECT_EQ (confirm.getQuestion().getText(), text);
    EXPECT_EQ (confirm.getConfirmButton().getButtonText(), "OK");
    EXPECT_FALSE (confirm.getCancelButton().isVisible());
    s.press (confirm.getConfirmButton());
    EXPECT_FALSE (confirm.isVisible());
}

TEST (PresetBrowser, ADeleteThatCannotHappenSaysSoAndTheListFollowsTheFolder)
{
    BrowserSession s;
    auto& browser = s.browser();
    auto& confirm = browser.getConfirmDialog();

    const auto deleteCurrent = [&] { answerQuestion (s, browser.getDeleteButton()); };
    const auto expectNotice = [&] (const juce::String& text) { dismissNotice (s, text); };

    // Another instance deleted the file first: the user is told, and the row goes.
    s.press (browser.getSaveAsButton());
    BrowserSession::type (browser.getSaveAsDialog().getNameField(), "Gone");
    s.press (browser.getSaveAsDialog().getSaveButton());
    ASSERT_EQ (s.selectedName(), "GONE");
    ASSERT_TRUE (userPresetFolder().getChildFile ("Gone.kvtpx").deleteFile());
    deleteCurrent();
    expectNotice ("The preset was already deleted.");
    EXPECT_EQ (s.rowOf ("GONE"), -1);
    EXPECT_EQ (s.manager().getLoadedPreset(), nullptr);

    // A folder that refuses: the file stays, and so do its row and the current preset.
    s.press (browser.getSaveAsButton());
    BrowserSession::type (browser.getSaveAsDialog().getNameField(), "Kept");
    s.press (browser.getSaveAsDialog().getSaveButton());
    const auto kept = userPresetFolder().getChildFile ("Kept.kvtpx");
    ASSERT_TRUE (kept.existsAsFile());
    {
        ReadOnlyFolder readOnly (userPresetFolder());
        ASSERT_TRUE (readOnly.isEffective());
        deleteCurrent();
    }
    {
        const auto picture = uitest::snapshot (browser, "browser-delete-failed");
        const auto question = confirm.getQuestion().getBounds() + confirm.getPosition();
        EXPECT_GT (uitest::pixelsUnlike (picture, question, 0xff003d52u), 100);
    }
    expectNotice ("The preset could not be deleted.");
    EXPECT_TRUE (kept.existsAsFile());
    EXPECT_EQ (s.selectedName(), "KEPT");
    EXPECT_EQ (s.manager().getCurrentPresetName(), "KEPT");
    EXPECT_TRUE (browser.getDeleteButton().isEnabled());

    // Deleting it now works as before.
    deleteCurrent();
    EXPECT_FALSE (confirm.isVisible());
    EXPECT_FALSE (kept.exists());
    EXPECT_EQ (s.rowOf ("KEPT"), -1);
}

// Another instance saved over the loaded preset: SAVE and DELETE, each confirmed, keep what it
// saved and say why; done again, they act on the file as it is now.
TEST (PresetBrowser, ASaveOrDeleteOfAPresetChangedSinceItWasLoadedSaysSo)
{
    BrowserSession s;
    auto& browser = s.browser();
    auto& confirm = browser.getConfirmDialog();
    const auto file = userPresetFolder().getChildFile ("Mine.kvtpx");

    const auto answer = [&] (juce::Button& button) { answerQuestion (s, button); };
    const auto expectNotice = [&] (const juce::String& text) { dismissNotice (s, text); };

    const auto savedElsewhere = [&file] (const char* tune)
    {
        ASSERT_TRUE (file.replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                                         "<key>KickTune</key><real>") + tune + "</real></dict></plist>\n"));
    };

    s.press (browser.getSaveAsButton());
    BrowserSession::type (browser.getSaveAsDialog().getNameField(), "Mine");
    s.press (browser.getSaveAsDialog().getSaveButton());
    ASSERT_EQ (s.selectedName(), "MINE");

    savedElsewhere ("90");
    s.h.setParameter ("KickTune", 70.0f);
    answer (browser.getSaveButton());
    expectNotice ("Not saved: the preset's file changed since it was loaded. Save again to replace it.");
    EXPECT_EQ (storedTune (file), "90");
    s.h.tick();
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "*MINE");

    answer (browser.getSaveButton());
    EXPECT_FALSE (confirm.isVisible());
    EXPECT_EQ (storedTune (file), "70");

    savedElsewhere ("91");
    answer (browser.getDeleteButton());
    expectNotice ("Not deleted: the preset's file changed since it was loaded. Delete again to delete it.");
    EXPECT_EQ (storedTune (file), "91");
    EXPECT_EQ (s.selectedName(), "MINE");

    answer (browser.getDeleteButton());
    EXPECT_FALSE (confirm.isVisible());
    EXPECT_FALSE (file.exists());
}

// After a delete no preset is loaded: SAVE is off, as with DEFAULT, and an overwrite question
// that is answered anyway writes nothing. The header keeps the deleted preset's name. Deleted here,
// or by another instance first (the notice).
TEST (PresetBrowser, AfterADeleteSaveHasNothingToWriteOver)
{
    BrowserSession s;
    auto& browser = s.browser();
    auto& confirm = browser.getConfirmDialog();
    const auto file = userPresetFolder().getChildFile ("R1.kvtpx");

    for (const bool deletedElsewhere : { false, true })
    {
        SCOPED_TRACE (deletedElsewhere ? "already deleted" : "deleted here");
        s.press (browser.getSaveAsButton());
        BrowserSession::type (browser.getSaveAsDialog().getNameField(), "R1");
        s.press (browser.getSaveAsDialog().getSaveButton());
        ASSERT_EQ (s.selectedName(), "R1");
        ASSERT_TRUE (browser.getSaveButton().isEnabled());

        if (deletedElsewhere)
        {
            ASSERT_TRUE (file.deleteFile());
        }

        s.press (browser.getDeleteButton());
        s.press (confirm.getConfirmButton());

        if (deletedElsewhere)
        {
            ASSERT_EQ (confirm.getMode(), ConfirmDialog::noticeMode);
            s.press (confirm.getConfirmButton());
        }

        ASSERT_FALSE (confirm.isVisible());
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (s.manager().getLoadedPreset(), nullptr);
        EXPECT_FALSE (browser.getSaveButton().isEnabled());
        EXPECT_FALSE (browser.getDeleteButton().isEnabled());
        EXPECT_EQ (browser.getPresetList().getSelectedRow(), -1);

        s.press (browser.getSaveButton());
        EXPECT_FALSE (confirm.isVisible());
        browser.confirmed (1);
        s.h.tick();
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (s.manager().getLoadedPreset(), nullptr);
        EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "R1");
    }
}

// The host restores a project whose preset is not here while the browser shows a user preset:
// the header shows the project's preset name, with "*" as the project stored it; no preset is
// current, so SAVE and DELETE are off and an overwrite question answered anyway writes nothing.
TEST (PresetBrowser, ARestoredProjectWhosePresetIsNotHereShowsItsNameAndOverwritesNothing)
{
    const auto victim = userPresetFolder().getChildFile ("Victim.kvtpx");
    victim.getParentDirectory().createDirectory();
    ASSERT_TRUE (victim.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                         "<key>KickTune</key><real>84</real></dict></plist>\n"));
    const auto victimBefore = victim.loadFileAsString();

    BrowserSession s;
    auto& browser = s.browser();
    s.clickRow (browser.getPresetList(), s.rowOf ("VICTIM"));
    ASSERT_EQ (s.manager().getCurrentPresetName(), "VICTIM");
    ASSERT_TRUE (browser.getSaveButton().isEnabled());

    const auto state = stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\"FRIEND\" "
                                      "HasPresetBeenModified=\"1\"><PARAM id=\"KickTune\" value=\"36\"/></Parameters>");
    s.h.processor.setStateInformation (state.getData(), (int) state.getSize());
    s.h.tick();

    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "*FRIEND");
    EXPECT_FALSE (browser.getSaveButton().isEnabled());
    EXPECT_FALSE (browser.getDeleteButton().isEnabled());
    EXPECT_EQ (browser.getPresetList().getSelectedRow(), -1);

    browser.confirmed (1);
    browser.confirmed (0);
    s.h.tick();
    EXPECT_EQ (victim.loadFileAsString(), victimBefore);
    EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "*FRIEND");
}

/** Every host parameter's plain value, by ID. */
std::map<juce::String, float> parameterValues (PluginProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}

TEST (PresetBrowser, ShowingOrRefreshingTheListsLoadsNothing)
{
    BrowserSession s;
    auto& header = s.header();
    auto* deep = static_cast<Preset*> (s.presets().getItems()[(size_t) s.rowOf ("DEEP")]);
    auto* loaded = s.manager().getLoadedPreset();
    ASSERT_EQ (loaded->name, "DEFAULT");
    const auto before = parameterValues (s.h.processor);

    // The browser is asked to show a preset that is not the one in effect, as it may be while a
    // host restores a state: it shows it, and nothing loads.
    const std::pair<const char*, std::function<void()>> showings[] = {
        { "header shows", [&] { header.setCurrentPreset (deep); } },
        { "browser shows", [&] { s.browser().setCurrentPreset (deep); } },
    };

    for (const auto& [what, show] : showings)
    {
        SCOPED_TRACE (what);
        s.browser().getPresetList().deselectAllRows();
        show();
        uitest::pumpMessages (20);
        EXPECT_EQ (s.manager().getLoadedPreset(), loaded);
        EXPECT_EQ (parameterValues (s.h.processor), before);
        EXPECT_FALSE (s.manager().isModified());
    }

    // A user's click still loads.
    s.clickRow (s.browser().getPresetList(), s.rowOf ("DISTORTION"));
    EXPECT_EQ (s.manager().getCurrentPresetName(), "DISTORTION");
}

/** Builds the product's editor at the instant of a load when the new preset is already selected
    and the old one still in effect, as an editor opened while a host restores a state on another
    thread can meet it; counts the loads asked for. */
class ManagerBuildingAnEditorMidLoad : public PresetManager
{
public:
    ManagerBuildingAnEditorMidLoad()
        : PresetManager ("kvtpx", factoryPresetArchive(), "Default", std::make_unique<PresetParser>())
    {
    }

    bool loadPreset (Preset* preset) override
    {
        ++loadRequests;
        return PresetManager::loadPreset (preset);
    }

    void onPresetLoaded (Preset*, ParsedPreset) override
    {
        if (editorProcessor == nullptr || std::exchange (building, true))
            return;

        loadedWhileBuilding = getLoadedPreset();
        {
            KestroveEditor editor (*editorProcessor);
            editor.refreshPresetLists();
            loadedAfterBuilding = getLoadedPreset();
        }
        editorProcessor = nullptr;
        building = false;
    }

    /** Set: the next load builds an editor of this processor. */
    PluginProcessor* editorProcessor = nullptr;
    int loadRequests = 0;
    Preset *loadedWhileBuilding = nullptr, *loadedAfterBuilding = nullptr;

private:
    bool building = false;
};

/** The product's processor on that preset manager. */
class ProcessorWithWatchedLoads : public EffectProcessor
{
public:
    ProcessorWithWatchedLoads()
        : EffectProcessor (std::make_unique<TamrelKestroveDSPKernel>(), "dovirizadaro",
                           std::make_unique<ManagerBuildingAnEditorMidLoad>(),
                           BusesProperties()
                               .withInput ("Main Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output 2", juce::AudioChannelSet::stereo(), true))
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return std::make_unique<KestroveEditor> (*this).release(); }

    ManagerBuildingAnEditorMidLoad& manager() { return static_cast<ManagerBuildingAnEditorMidLoad&> (*presetManager); }
};

TEST (PresetBrowser, AnEditorBuiltWhileAPresetLoadsLoadsNothing)
{
    ProcessorWithWatchedLoads processor;
    processor.prepareToPlay (48000.0, 512);
    auto& manager = processor.manager();
    const auto presets = manager.getPresets();
    const auto deep = std::find_if (presets.begin(), presets.end(), [] (const Preset* p) { return p->name == "DEEP"; });
    ASSERT_NE (deep, presets.end());

    manager.editorProcessor = &processor;
    manager.loadRequests = 0;
    ASSERT_TRUE (manager.loadPreset (*deep));

    // The instant: DEEP's state just applied, the load not yet finished. Building the editor and
    // its lists then asked for no load; the one load is the one that was under way.
    ASSERT_EQ (manager.loadedWhileBuilding, *deep);
    EXPECT_EQ (manager.loadedAfterBuilding, manager.loadedWhileBuilding);
    EXPECT_EQ (manager.loadRequests, 1);
    EXPECT_EQ (manager.getLoadedPreset(), *deep);
}
} // namespace

// A save, a delete or a star that the disk does not take says why: the disk is full, or could not
// be written. One that took place in the folder but whose folder could not then be synced may not
// survive a power loss: it is told in words of its own, and the screen shows the folders as they
// are (a preset saved so is listed and loaded, one deleted so is gone, a star stored so is lit).
TEST (PresetBrowser, ASaveDeleteOrStarTheDiskDoesNotTakeSaysWhy)
{
    BrowserSession s;
    auto& browser = s.browser();
    const auto settingsFolder = SettingsFile::defaultLocation().getParentDirectory();
    ASSERT_TRUE (userPresetFolder().isDirectory());
    ASSERT_TRUE (settingsFolder.isDirectory());

    const auto expectNotice = [&] (const juce::String& text) { dismissNotice (s, text); };
    const auto saveAs = [&] (const char* name)
    {
        s.press (browser.getSaveAsButton());
        BrowserSession::type (browser.getSaveAsDialog().getNameField(), name);
        s.press (browser.getSaveAsDialog().getSaveButton());
    };

    {
        const filefaults::FailingWrites full (userPresetFolder(), ENOSPC);
        saveAs ("Full");
    }

    expectNotice ("Not saved: the disk is full.");
    EXPECT_EQ (s.rowOf ("FULL"), -1);
    EXPECT_FALSE (userPresetFolder().getChildFile ("Full.kvtpx").exists());

    s.h.setParameter ("KickTune", 60.0f);

    {
        const filefaults::FailingFolderSync failing (userPresetFolder(), EIO);
        saveAs ("Maybe");
    }

    expectNotice ("Saved, but the disk did not confirm it: the preset may not survive a power loss.");
    EXPECT_EQ (storedTune (userPresetFolder().getChildFile ("Maybe.kvtpx")), "60");
    EXPECT_NE (s.rowOf ("MAYBE"), -1);
    EXPECT_EQ (s.selectedName(), "MAYBE");
    s.h.tick();
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "MAYBE");
    EXPECT_EQ (s.manager().getCurrentPresetName(), "MAYBE");
    EXPECT_FALSE (s.manager().isModified());

    // Saved over, loaded, while the disk fails.
    s.h.setParameter ("KickTune", 70.0f);

    {
        const filefaults::FailingWrites failing (userPresetFolder(), EIO);
        answerQuestion (s, browser.getSaveButton());
    }

    expectNotice ("Not saved: the disk could not be written.");
    EXPECT_EQ (storedTune (userPresetFolder().getChildFile ("Maybe.kvtpx")), "60");
    s.h.tick();
    EXPECT_EQ (s.header().getPresetNameButton().getButtonText(), "*MAYBE");

    // Deleted from the folder, maybe not for sure: no preset is loaded, and the row goes.
    {
        const filefaults::FailingFolderSync failing (userPresetFolder(), EIO);
        answerQuestion (s, browser.getDeleteButton());
    }

    expectNotice ("Deleted, but the disk did not confirm it: the preset may come back after a power loss.");
    EXPECT_FALSE (userPresetFolder().getChildFile ("Maybe.kvtpx").exists());
    EXPECT_EQ (s.rowOf ("MAYBE"), -1);
    EXPECT_EQ (s.manager().getLoadedPreset(), nullptr);

    // A star on a full disk goes off; one written whose folder could not be synced shows as the
    // settings file holds it.
    {
        const filefaults::FailingWrites full (settingsFolder, ENOSPC);
        s.press (s.rowComponent (s.rowOf ("DEEP"))->getButton());
    }

    expectNotice ("Not stored: the disk is full.");
    EXPECT_FALSE (s.rowComponent (s.rowOf ("DEEP"))->getButton().getToggleState());
    EXPECT_EQ (storedFavourites(), "");

    {
        const filefaults::FailingFolderSync failing (settingsFolder, EIO);
        s.press (s.rowComponent (s.rowOf ("DEEP"))->getButton());
    }

    expectNotice ("Stored, but the disk did not confirm it: the change may not survive a power loss.");
    EXPECT_TRUE (s.rowComponent (s.rowOf ("DEEP"))->getButton().getToggleState());
    EXPECT_EQ (storedFavourites(), "FACTORY/DEEP\n");
}

namespace
{
/** A preset file holding a "KickTune", written whole (a new file where one was). */
void writeTunedPreset (const juce::File& file, int tune)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>KickTune</key><real>"
                                       + juce::String (tune) + "</real></dict></plist>\n"));
}
} // namespace

// SAVE of a preset of the product folder moves its own file into Presets under that file's name,
// as a new file. Where Presets has that name already (another instance saved it since), nothing is
// written and the user is told why; where the older file changed since it was loaded, the save
// holds, that file stays, and the user is told so.
TEST (PresetBrowser, SavingAProductFolderPresetTellsWhatCouldNotMove)
{
    const auto productFolder = userPresetFolder().getParentDirectory();
    writeTunedPreset (productFolder.getChildFile ("Snare.kvtpx"), 54);
    writeTunedPreset (productFolder.getChildFile ("Tom.kvtpx"), 44);
    ASSERT_TRUE (userPresetFolder().createDirectory());

    BrowserSession s;
    auto& browser = s.browser();
    const auto expectNotice = [&] (const juce::String& text) { dismissNotice (s, text); };

    s.clickRow (browser.getPresetList(), s.rowOf ("SNARE"));
    ASSERT_EQ (s.manager().getCurrentPresetName(), "SNARE");
    writeTunedPreset (userPresetFolder().getChildFile ("Snare.kvtpx"), 99);
    s.h.setParameter ("KickTune", 70.0f);
    answerQuestion (s, browser.getSaveButton());
    expectNotice ("Not saved: the Presets folder already holds a file of this preset's name. Save it under another name.");
    EXPECT_EQ (storedTune (productFolder.getChildFile ("Snare.kvtpx")), "54");
    EXPECT_EQ (storedTune (userPresetFolder().getChildFile ("Snare.kvtpx")), "99");

    s.clickRow (browser.getPresetList(), s.rowOf ("TOM"));
    ASSERT_EQ (s.manager().getCurrentPresetName(), "TOM");
    writeTunedPreset (productFolder.getChildFile ("Tom.kvtpx"), 45);
    s.h.setParameter ("KickTune", 71.0f);
    answerQuestion (s, browser.getSaveButton());
    expectNotice ("Saved. Its older file outside the Presets folder changed since it was loaded, and stays there.");
    EXPECT_EQ (storedTune (userPresetFolder().getChildFile ("Tom.kvtpx")), "71");
    EXPECT_EQ (storedTune (productFolder.getChildFile ("Tom.kvtpx")), "45");
    ASSERT_NE (s.manager().getLoadedPreset(), nullptr);
    EXPECT_EQ (s.manager().getLoadedPreset()->filePath, userPresetFolder().getChildFile ("Tom.kvtpx").getFullPathName());
    EXPECT_EQ (s.selectedName(), "TOM");
    EXPECT_FALSE (s.manager().isModified());
}

// A first start whose folders the disk did not confirm, and a damaged settings file set aside (and
// a new one written) whose folder the disk did not confirm either, while no browser was open to
// tell it: the next browser to open tells both at once, and only once.
TEST (PresetBrowser, WhatTheDiskDidNotConfirmWithNoBrowserOpenIsToldOnceWhenOneOpens)
{
    // Nothing an earlier test of this process kept.
    takeUntoldFailures();

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    ASSERT_TRUE (documents.getChildFile (JucePlugin_Manufacturer).deleteRecursively());
    ASSERT_TRUE (documents.createDirectory());
    const auto settingsFile = SettingsFile::defaultLocation();
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithText ("damaged"));

    std::unique_ptr<BrowserSession> s;

    {
        const filefaults::FailingFolderSync documentsFailing (documents, EIO);
        const filefaults::FailingFolderSync settingsFailing (settingsFile.getParentDirectory(), EIO);
        s = std::make_unique<BrowserSession>();
    }

    ASSERT_TRUE (userPresetFolder().isDirectory());
    ASSERT_TRUE (settingsFile.getSiblingFile (settingsFile.getFileName() + ".set-aside-1").existsAsFile());
    dismissNotice (*s, "The preset folders and the settings file were written, but the disk did not confirm it: they may not "
                       "survive a power loss.");

    s->press (s->header().getPresetNameButton());
    ASSERT_FALSE (s->browser().isVisible());
    s->openBrowser();
    ASSERT_TRUE (s->browser().isVisible());
    EXPECT_FALSE (s->browser().getConfirmDialog().isVisible());
}

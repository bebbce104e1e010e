/*
 * Tests the preset browser's parts on their own: the list rows and their model, the category
 * toggles, the pack info view, the browser's layout, the confirm and save-as dialogs, and the
 * header's forwarding to the editor. Records builds packs and presets in memory. Reports and
 * EditorRequests implement the delegates and log each call, so a test can check what reached them
 * and in what order. LooseBrowser wires these together: it gives the browser its delegate, places
 * it in a metrics host at 790 x 298, feeds it packs and presets, and then puts the host on the
 * desktop so that clicks, keys and snapshots work.
 */
#include "support/MetricsHost.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/PluginHeader.h"
#include "editor/WebPages.h"
#include "editor/browser/PresetBrowser.h"
#include "presets/PresetRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Rect = juce::Rectangle<int>;

/** Packs and presets of every kind, owned here as the preset manager owns them. */
struct Records
{
    // Gives the factory pack a count, a description and a web address, and gives the user pack a
    // solid 48 px image, so the info view and the pack icons have something to show.
    Records()
    {
        all.displayName = "All presets";
        factory.displayName = "Factory Pack";
        factory.presetCount = 30;
        factory.description = "Thirty kicks.";
        factory.webUrl = juce::URL ("https://packs.example/factory");
        user.image = juce::Image (juce::Image::ARGB, 48, 48, true);
        juce::Graphics (user.image).fillAll (juce::Colour (0xffff0000));

        // All four presets belong to the user pack and carry the single category kick.
        for (const auto* name : { "ALPHA", "BRAVO", "CHARLIE", "DELTA" })
            presets.push_back (std::make_unique<Preset> ("", name, &user, std::vector<juce::String> { "kick" }));

        // BRAVO, at index 1, starts as a favourite, so the icon checks find exactly one filled
        // star.
        presets[1]->setFavourite (true);
    }

    // This order is the pack list's row order: ALL 0, USER 1, FAVOURITES 2, FACTORY 3. The tests
    // pick pack rows by these indices.
    std::vector<PresetPack*> packs() { return { &all, &user, &favourites, &factory }; }

    // Raw pointers only: the records keep ownership, so they must outlive any browser that is
    // given this list.
    std::vector<Preset*> presetList()
    {
        std::vector<Preset*> list;
        for (auto& p : presets)
            list.push_back (p.get());
        return list;
    }

    PresetPack all { "ALL", packKindAll }, user { "USER", packKindUser }, favourites { "FAVOURITES", packKindFavourites },
        factory { "FACTORY", packKindMaker };
    std::vector<std::unique_ptr<Preset>> presets;
};

/** Records what the browser reports. */
struct Reports : PresetBrowserDelegate
{
    void packSelected (PresetObject* pack) override { packs.push_back (pack); }
    void presetSelected (Preset* preset) override { presets.push_back (preset); }
    void saveCurrentPreset() override { ++saves; }
    void savePresetAs (juce::String name, std::vector<juce::String> c) override { savedAs.push_back (name); categories = c; }
    // Returns true only for names a test put in takenNames, so each test decides which names count
    // as already used.
    bool wouldReplacePreset (juce::String name) override { return takenNames.contains (name); }
    void deleteCurrentPreset() override { ++deletes; }
    // Shares the categories field with savePresetAs and keeps only the latest list, while counting
    // each report separately.
    void categoriesChanged (std::vector<juce::String> c) override { categories = c; ++categoryReports; }
    void searchTextChanged (juce::String text) override { searches.push_back (text); }
    void favouritesChanged() override { ++favouriteReports; }

    std::vector<PresetObject*> packs;
    std::vector<Preset*> presets;
    std::vector<juce::String> savedAs, searches, categories;
    juce::StringArray takenNames;
    int saves = 0, deletes = 0, categoryReports = 0, favouriteReports = 0;
};

/** A browser on the desktop over synthetic records. */
struct LooseBrowser
{
    // Members are built in declaration order, so records, reports and host exist before the
    // browser. The window comes last, once the packs and presets are in.
    LooseBrowser (std::vector<juce::String> categories, bool packs) : browser (std::move (categories), packs)
    {
        browser.delegate = &reports;
        // Places the browser at 790 x 298 inside the host, the overlay size whose layout numbers
        // the layout test checks.
        host.hold (browser, { 0, 0, 790, 298 });
        browser.setVisible (true);
        browser.setPacks (records.packs());
        browser.setPresets (records.presetList());
        // Held by pointer so that the desktop window opens only after the browser holds its
        // content. As the last member, it is also destroyed first.
        window = std::make_unique<uitest::OnDesktop> (host);
    }

    Records records;
    Reports reports;
    uitest::MetricsHost host;
    PresetBrowser browser;
    std::unique_ptr<uitest::OnDesktop> window;
};

// Presses at 60% of the row's width by default, past the star button at the row's left edge, so
// the click lands on the name and not on the icon.
void clickRow (juce::ListBox& list, int row, float xFraction = 0.6f)
{
    // With true, the row's area comes back relative to the list box itself, which is the frame the
    // click is given in.
    const auto area = list.getRowPosition (row, true);
    uitest::click (list, { (float) area.getX() + xFraction * (float) area.getWidth(), (float) area.getCentreY() });
    uitest::pumpMessages (20);
}

TEST (BrowserRows, RowsAlternateStarsToggleFavouritesAndPackIconsPassClicks)
{
    LooseBrowser b ({}, false);
    auto& list = b.browser.getPresetList();
    auto& packs = b.browser.getPackList();

    b.browser.setCurrentPreset (b.records.presets[2].get());
    EXPECT_EQ (list.getSelectedRow(), 2);
    EXPECT_TRUE (b.reports.presets.empty()); // shown, not chosen: no load is asked for

    const auto picture = uitest::snapshot (b.browser, "browser-rows");
    // Samples 400 px into the preset list, clear of the star, at each row's vertical centre. Rows
    // are 26 px tall from y 6, so row n's centre is at 6 + 26n + 13.
    const int x = 285 + 400;
    // Rows alternate between two grounds. Row 2, the current preset, shows the selection colour
    // instead.
    EXPECT_EQ (uitest::argbAt (picture, x, 6 + 13), 0xff252525u);
    EXPECT_EQ (uitest::argbAt (picture, x, 6 + 26 + 13), 0xff2d2d2du);
    EXPECT_EQ (uitest::argbAt (picture, x, 6 + 52 + 13), 0xff00b8f8u);
    EXPECT_EQ (uitest::argbAt (picture, x, 6 + 78 + 13), 0xff2d2d2du);
    // Beyond the rows, and in the one-pixel border of every row, the list's own ground shows.
    for (const auto& [px, py] : { std::pair<int, int> { x, 6 + 104 + 13 }, { 285, 6 + 13 }, { x, 6 + 26 } })
    {
        // The points are below the last row, on the list's left border, and on the line between
        // rows 0 and 1.
        EXPECT_FALSE (uitest::looksLike (uitest::argbAt (picture, px, py), 0xff252525u, 3)) << px << "," << py;
        EXPECT_FALSE (uitest::looksLike (uitest::argbAt (picture, px, py), 0xff2d2d2du, 3)) << px << "," << py;
    }

    // Icons: the favourite's star is filled, the other stars are outlines; USER shows its image,
    // FAVOURITES a filled star, ALL nothing.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 285 + 1 + 12, 6 + 26 + 13), 0xffffffffu, 0x30)); // BRAVO's star centre
    // The preset list starts at x 285 and the pack list at x 19, each with a one-pixel border, and
    // an icon's centre is 12 px further in.
    EXPECT_EQ (uitest::argbAt (picture, 285 + 1 + 12, 6 + 13), 0xff252525u);                                // ALPHA's is hollow
    EXPECT_EQ (uitest::argbAt (picture, 19 + 1 + 12, 6 + 26 + 13), 0xffff0000u);                           // USER's image
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 19 + 1 + 12, 6 + 52 + 13), 0xffffffffu, 0x30)); // FAVOURITES
    EXPECT_EQ (uitest::argbAt (picture, 19 + 1 + 12, 6 + 13), 0xff252525u);                                // ALL

    // A star toggles the favourite and reports it, without selecting or loading the row.
    auto* row0 = dynamic_cast<BrowserListBoxItem*> (list.getComponentForRowNumber (0));
    ASSERT_NE (row0, nullptr);
    // The click goes straight to the star button, so the row's selection never sees it.
    uitest::click (row0->getButton(), row0->getButton().getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (b.records.presets[0]->favourite);
    EXPECT_TRUE (b.records.presets[0]->isInPack ("FAVOURITES"));
    EXPECT_EQ (b.reports.favouriteReports, 1);
    // The selection stays on row 2 and no load is asked for.
    EXPECT_EQ (list.getSelectedRow(), 2);
    EXPECT_TRUE (b.reports.presets.empty());

    // A press on a pack's icon selects the pack row and changes no favourite.
    auto* favouritesRow = dynamic_cast<BrowserListBoxItem*> (packs.getComponentForRowNumber (2));
    ASSERT_NE (favouritesRow, nullptr);
    // Row 2 of the pack list is FAVOURITES. A press on its icon must reach the row and select the
    // pack.
    uitest::click (favouritesRow->getButton(), favouritesRow->getButton().getLocalBounds().getCentre().toFloat());
    uitest::pumpMessages (20);
    EXPECT_EQ (packs.getSelectedRow(), 2);
    ASSERT_EQ (b.reports.packs.size(), 1u);
    EXPECT_EQ (b.reports.packs[0], &b.records.favourites);
    EXPECT_EQ (list.getSelectedRow(), -1); // choosing a pack deselects the preset
    EXPECT_EQ (b.reports.favouriteReports, 1);

    // A click on a preset's name selects it and asks for it.
    clickRow (list, 3);
    // Row 3 is DELTA, which is reported as the chosen preset.
    ASSERT_EQ (b.reports.presets.size(), 1u);
    EXPECT_EQ (b.reports.presets.back(), b.records.presets[3].get());

    // Fewer presets: the rows beyond the list lose their entries.
    b.browser.setPresets ({ b.records.presets[0].get() });
    auto* stale = dynamic_cast<BrowserListBoxItem*> (list.getComponentForRowNumber (3));
    // The list box may keep row components it made before. Any it keeps must no longer point at a
    // preset that has left the list.
    EXPECT_TRUE (stale == nullptr || stale->getEntry() == nullptr);
}

TEST (BrowserRows, ModelReportsAndLooksUp)
{
    Records records;
    BrowserListBoxModel model;
    Reports reports;

    struct ModelReports : BrowserListBoxModelDelegate
    {
        void rowSelected (BrowserListBoxModel*, PresetObject* entry) override { rows.push_back (entry); }
        void favouriteChanged() override { ++favourites; }
        std::vector<PresetObject*> rows;
        int favourites = 0;
    } delegate;

    // Before any items are set, every lookup misses.
    EXPECT_EQ (model.indexOf (records.presets[0].get()), -1);
    model.selectedRowsChanged (0); // no items, no delegate: nothing

    model.delegate = &delegate;
    // The first preset is listed twice, and indexOf returns its first row, 0.
    model.setItems ({ records.presets[0].get(), records.presets[1].get(), records.presets[0].get() });
    EXPECT_EQ (model.getNumRows(), 3);
    EXPECT_EQ (model.indexOf (records.presets[0].get()), 0);
    EXPECT_EQ (model.indexOf (records.presets[3].get()), -1);
    EXPECT_EQ (model.indexOf (nullptr), -1);

    // A negative index and one past the last row select nothing and report nothing.
    model.selectedRowsChanged (-1);
    model.selectedRowsChanged (7);
    EXPECT_TRUE (delegate.rows.empty());
    model.selectedRowsChanged (1);
    ASSERT_EQ (delegate.rows.size(), 1u);
    EXPECT_EQ (delegate.rows[0], records.presets[1].get());

    // The colour depends on the row's parity, and a selected row takes the selection colour
    // whatever its index.
    EXPECT_EQ (BrowserListBoxModel::rowColour (0, false), juce::Colour (0xff252525));
    EXPECT_EQ (BrowserListBoxModel::rowColour (1, false), juce::Colour (0xff2d2d2d));
    EXPECT_EQ (BrowserListBoxModel::rowColour (1, true), juce::Colour (0xff00b8f8));

    // A row made beyond the list has no entry and draws nothing.
    std::unique_ptr<juce::Component> row (model.refreshComponentForRow (5, false, nullptr));
    auto* item = dynamic_cast<BrowserListBoxItem*> (row.get());
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getEntry(), nullptr);
    item->setSize (200, 20);
    const auto picture = item->createComponentSnapshot (item->getLocalBounds());
    // No pixel differs from fully transparent at tolerance 0, so nothing at all was drawn.
    EXPECT_EQ (uitest::pixelsUnlike (picture, picture.getBounds(), 0x00000000u, 0), 0);
}

TEST (CategoriesSelector, WrapsInCentredRowsOrSharesOneRow)
{
    CategoriesSelector wrapping;
    wrapping.setCategories ({ "kick", "snare", "hihats" });
    wrapping.setSize (200, 40);
    const auto& toggles = wrapping.getToggles();
    ASSERT_EQ (toggles.size(), 3u);
    // Labels show in upper case while the categories themselves stay as given.
    EXPECT_EQ (toggles[0]->getButtonText(), "KICK");
    // The widths 35.1 + 42.1 + 49.1 = 126.3 leave (200 - 126.3) / 2 = 36.85 on each side. Edges at
    // 36.85, 71.95 and 114.05 truncate to x 36, 71 and 114.
    EXPECT_EQ (toggles[0]->getBounds(), Rect (36, 0, 35, 40));  // 35.1 wide from 36.8
    EXPECT_EQ (toggles[1]->getBounds(), Rect (71, 0, 42, 40));  // 42.1
    EXPECT_EQ (toggles[2]->getBounds(), Rect (114, 0, 49, 40)); // 49.1

    // A text of 28 characters fills a row by itself, even from an empty row.
    CategoriesSelector longOne;
    // The 40 px height holds two 20 px rows, and this toggle lands in the second.
    longOne.setCategories ({ juce::String::repeatedString ("w", 28) });
    longOne.setSize (200, 40);
    EXPECT_EQ (longOne.getToggles()[0]->getY(), 20);
    EXPECT_EQ (longOne.getToggles()[0]->getHeight(), 20);

    CategoriesSelector single;
    single.setSingleRow (true);
    // In single-row mode the toggles share the 300 px width whatever their texts. Rounding each
    // width lets the total miss by a few pixels.
    single.setCategories ({ "a", juce::String::repeatedString ("long", 40), "bb" });
    single.setSize (300, 30);
    int total = 0;
    for (const auto& toggle : single.getToggles())
        total += toggle->getWidth();
    EXPECT_NEAR (total, 300, 3);
    EXPECT_EQ (single.getToggles()[0]->getX(), 0);
    EXPECT_EQ (single.getToggles()[0]->getY(), 0);

    CategoriesSelector empty;
    // Sizing a selector with no categories lays out nothing and makes no toggles.
    empty.setSize (100, 20); // nothing to place
    EXPECT_TRUE (empty.getToggles().empty());
}

TEST (CategoriesSelector, TogglesKeepTheOrderAndReport)
{
    struct Listener : CategoriesSelectorDelegate
    {
        void selectedCategoriesChanged (std::vector<juce::String> c) override { reports.push_back (c); }
        std::vector<std::vector<juce::String>> reports;
    } listener;

    CategoriesSelector selector;
    selector.setCategories ({ "Kick", "Bass", "Lead" });
    selector.setSize (300, 30);

    auto& toggles = selector.getToggles();
    // The selection is stored in lower case, so Bass is kept as bass.
    toggles[1]->triggerClick(); // null delegate: kept, not reported
    uitest::pumpMessages (20);
    EXPECT_EQ (selector.getSelectedCategories(), (std::vector<juce::String> { "bass" }));

    selector.delegate = &listener;
    toggles[0]->triggerClick();
    toggles[2]->triggerClick();
    uitest::pumpMessages (20);
    // New selections are appended in click order (Bass, then Kick, then Lead), not in the toggles'
    // order.
    EXPECT_EQ (selector.getSelectedCategories(), (std::vector<juce::String> { "bass", "kick", "lead" }));

    // The list is kept as given, duplicates and case included. A toggle shows on only for an exact
    // lower-case match.
    selector.setSelectedCategories ({ "lead", "kick", "kick", "Bass" });
    EXPECT_FALSE (toggles[1]->getToggleState()); // "Bass" is not lower case
    EXPECT_TRUE (toggles[0]->getToggleState());
    toggles[0]->triggerClick(); // off: every copy goes, the others keep their order
    uitest::pumpMessages (20);
    EXPECT_EQ (selector.getSelectedCategories(), (std::vector<juce::String> { "lead", "Bass" }));
    // Three reports: two clicks after the delegate was set, then the click above. Neither
    // setSelectedCategories nor the earlier click without a delegate reported anything.
    ASSERT_EQ (listener.reports.size(), 3u);
    EXPECT_EQ (listener.reports.back(), selector.getSelectedCategories());
}

TEST (PresetPackInfoView, ShowsAPackAndOpensOnlyWebAddresses)
{
    PresetPackInfoView view;
    view.setSize (300, 400);
    // The image is 84 px square, 18 px from the corner. The 15 px link button sits inside its
    // lower-right corner and ends at 101, one pixel short of the image's edge at 102.
    EXPECT_EQ (view.getImage().getBounds(), Rect (18, 18, 84, 84));
    EXPECT_EQ (view.getWebLinkButton().getBounds(), Rect (86, 86, 15, 15));

    view.setPack ("Factory Pack", 30, "Thirty kicks.", juce::URL ("https://packs.example/factory"),
                  juce::Image (juce::Image::RGB, 8, 8, true));
    EXPECT_EQ (view.getNameLabel().getText(), "Factory Pack");
    EXPECT_EQ (view.getCountLabel().getText(), "30 presets");
    EXPECT_EQ (view.getDescriptionLabel().getText(), "Thirty kicks.");
    EXPECT_TRUE (view.getImage().isVisible());
    EXPECT_TRUE (view.getWebLinkButton().isVisible());
    uitest::snapshot (view, "pack-info-view");

    std::vector<juce::String> opened;
    // While it lives, the opener captures each address instead of launching a browser.
    webpages::ScopedPageOpener watch ([&] (const juce::String& address) { opened.push_back (address); });
    view.getWebLinkButton().triggerClick();
    uitest::pumpMessages (20);
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], "https://packs.example/factory");

    // Without an address the button hides and the last address stays.
    view.setPack ("ALL", 0, "", juce::URL(), juce::Image());
    // An empty count shows no text rather than "0 presets".
    EXPECT_EQ (view.getCountLabel().getText(), "");
    EXPECT_FALSE (view.getImage().isVisible());
    EXPECT_FALSE (view.getWebLinkButton().isVisible());
    EXPECT_EQ (view.getWebAddress().toString (true), "https://packs.example/factory");

    // A pack file may name anything: only http and https reach the browser.
    for (const auto* address : { "file:///etc/passwd", "javascript:alert(1)", "ftp://packs.example/", "smb://host/share",
                                 "packs.example", "HTTP://packs.example/upper" })
    {
        view.setPack ("P", 1, "", juce::URL (address), juce::Image());
        view.openWebAddress();
    }
    uitest::pumpMessages (20);
    // Of the six addresses, only the upper-case HTTP one reaches the opener, so the scheme is
    // accepted whatever its case. The count of two includes the address opened earlier.
    ASSERT_EQ (opened.size(), 2u);
    EXPECT_EQ (opened[1], "HTTP://packs.example/upper");
}

TEST (PresetBrowserLayout, CategoriesAndPackViewTakeTheirPlaces)
{
    // Two categories, with the pack view turned on.
    LooseBrowser b ({ "kick", "bass" }, true);
    auto& browser = b.browser;

    EXPECT_EQ (browser.getCategorySelector().getParentComponent(), &browser);
    EXPECT_EQ (browser.getPackInfoView().getParentComponent(), &browser);
    EXPECT_EQ (browser.getCategorySelector().getToggles().size(), 2u);
    EXPECT_EQ (browser.getSaveAsDialog().getCategorySelector().getToggles().size(), 2u);

    // R = (15, 2, 760, 294), I = 228, A = (243, 2, 532, 294), B = 261.66, P = 345.8, C = 0.57 B.
    EXPECT_EQ (browser.getPackInfoView().getBounds(), Rect (19, 6, 219, 285));
    EXPECT_EQ (browser.getPackList().getBounds(), Rect (247, 6, 177, 144));
    EXPECT_EQ (browser.getPresetList().getBounds(), Rect (433, 6, 336, 257));
    EXPECT_EQ (browser.getCategorySelector().getBounds(), Rect (247, 184, 177, 79));

    // The current preset's pack and categories show; DEFAULT leaves the save-as dialog alone.
    Preset defaultPreset;
    defaultPreset.pack = &b.records.all;
    b.browser.getSaveAsDialog().getNameField().setText ("KEEP");
    browser.setCurrentPreset (&defaultPreset);
    EXPECT_EQ (browser.getSaveAsDialog().getNameField().getText(), "KEEP");
    // Delete is disabled for this preset in the ALL pack.
    EXPECT_FALSE (browser.getDeleteButton().isEnabled());

    // Preset 3 in the factory pack, with the category bass.
    Preset factoryPreset (3, "THUMP", &b.records.factory, {}, { "bass" });
    b.browser.setPresets ({ &factoryPreset });
    browser.setCurrentPreset (&factoryPreset);
    EXPECT_EQ (browser.getPackInfoView().getNameLabel().getText(), "Factory Pack");
    EXPECT_EQ (browser.getPackInfoView().getCountLabel().getText(), "30 presets");
    // Toggle 1 is bass, the preset's category, so its text shows. Kick's text colour is fully
    // transparent.
    EXPECT_EQ (browser.getCategorySelector().getToggles()[1]->findColour (juce::TextButton::textColourOffId),
               juce::Colour (0xffffffff));
    EXPECT_EQ (browser.getCategorySelector().getToggles()[0]->findColour (juce::TextButton::textColourOffId),
               juce::Colour (0x00000000));
    EXPECT_EQ (browser.getSaveAsDialog().getNameField().getText(), "THUMP");
    EXPECT_EQ (browser.getSaveAsDialog().getCategorySelector().getSelectedCategories(), (std::vector<juce::String> { "bass" }));
    // SAVE is disabled while this factory preset is current.
    EXPECT_FALSE (browser.getSaveButton().isEnabled());

    browser.getCategorySelector().getToggles()[0]->triggerClick();
    uitest::pumpMessages (20);
    // The report holds kick alone: the preset's bass category shows on its toggle without being
    // part of the selection.
    EXPECT_EQ (b.reports.categories, (std::vector<juce::String> { "kick" }));

    // Typing into the search field reports the whole text, which is checked after the message loop
    // has run.
    uitest::fieldOf (b.browser.getSearchField()).setText ("ump");
    uitest::pumpMessages (20);
    ASSERT_FALSE (b.reports.searches.empty());
    EXPECT_EQ (b.reports.searches.back(), "ump");

    uitest::snapshot (browser, "browser-with-categories-and-pack");
}

TEST (Dialogs, ConfirmAndSaveAsAnswerTheirDelegate)
{
    LooseBrowser b ({}, false);
    auto& confirm = b.browser.getConfirmDialog();
    auto& saveAs = b.browser.getSaveAsDialog();

    // Box and parts of the confirmation over a 760 x 294 content rectangle.
    confirm.setMode (0);
    confirm.setVisible (true);
    // The numbers match 0.3 x 760 = 228 for x, 0.4 x 294 = 117.6 for y, 0.4 x 760 = 304 for the
    // width and 0.2 x 294 = 58.8 for the height.
    EXPECT_FLOAT_EQ (confirm.getBox().getX(), 228.0f);
    EXPECT_FLOAT_EQ (confirm.getBox().getY(), 117.6f);
    EXPECT_NEAR (confirm.getBox().getWidth(), 304.0f, 1e-4f);
    EXPECT_FLOAT_EQ (confirm.getBox().getHeight(), 58.8f);
    EXPECT_EQ (confirm.getQuestion().getBounds(), Rect (228, 117, 303, 27)); // 760 - 0.6f x 760 is just below 304
    // The two buttons are 150 px each, with a 3 px gap between them: 228 + 150 + 3 = 381.
    EXPECT_EQ (confirm.getConfirmButton().getBounds(), Rect (228, 149, 150, 26));
    EXPECT_EQ (confirm.getCancelButton().getBounds(), Rect (381, 149, 150, 26));
    // Showing the box gives its confirm button the keyboard focus, so Return or Space answers yes.
    EXPECT_TRUE (confirm.getConfirmButton().hasKeyboardFocus (false));
    confirm.getConfirmButton().triggerClick();
    uitest::pumpMessages (20);
    EXPECT_EQ (b.reports.deletes, 1);
    EXPECT_FALSE (confirm.isVisible());

    confirm.setMode (1);
    confirm.setVisible (true);
    confirm.getConfirmButton().triggerClick();
    uitest::pumpMessages (20);
    EXPECT_EQ (b.reports.saves, 1);

    confirm.setMode (7); // not a mode: nothing is asked
    confirm.setVisible (true);
    confirm.getConfirmButton().triggerClick();
    uitest::pumpMessages (20);
    EXPECT_EQ (b.reports.saves + b.reports.deletes, 2);

    // Save as: the name as typed, the chosen categories, and Return like the button.
    saveAs.setVisible (true);
    // Showing the dialog puts the focus in its name field.
    EXPECT_TRUE (uitest::fieldOf (saveAs.getNameField()).hasKeyboardFocus (false));
    {
        // The empty field shows its hint although it has the focus.
        const auto picture = uitest::snapshot (saveAs, "save-as-empty-with-focus");
        // Shrunk by 3 px so that the field's border is not counted as hint.
        const auto field = uitest::boundsIn (saveAs, uitest::fieldOf (saveAs.getNameField())).reduced (3);
        int hintPixels = 0;
        for (int y = field.getY(); y < field.getBottom(); ++y)
            for (int x = field.getX(); x < field.getRight(); ++x)
                hintPixels += uitest::looksLike (uitest::argbAt (picture, x, y), 0xff808080u, 0x18) ? 1 : 0;
        // More than 30 grey pixels show that the hint text was drawn.
        EXPECT_GT (hintPixels, 30);
    }
    uitest::fieldOf (saveAs.getNameField()).setText ("Fat one");
    uitest::pumpMessages (20);
    ASSERT_TRUE (saveAs.getSaveButton().isEnabled());
    // Return in the field saves just as the button does, with the name exactly as typed.
    uitest::pressKey (uitest::fieldOf (saveAs.getNameField()), juce::KeyPress (juce::KeyPress::returnKey));
    uitest::pumpMessages (30);
    ASSERT_EQ (b.reports.savedAs.size(), 1u);
    EXPECT_EQ (b.reports.savedAs[0], "Fat one");
    EXPECT_FALSE (saveAs.isVisible());

    saveAs.getNameField().setText ("");
    uitest::pumpMessages (20);
    EXPECT_FALSE (saveAs.getSaveButton().isEnabled());
    // save() with an empty name reports nothing, even when called directly with SAVE disabled.
    saveAs.save();
    EXPECT_EQ (b.reports.savedAs.size(), 1u);

    // Without a delegate: confirm neither reports nor hides; cancel still hides.
    ConfirmDialog orphan (nullptr);
    orphan.setVisible (true);
    orphan.getConfirmButton().triggerClick();
    uitest::pumpMessages (20);
    EXPECT_TRUE (orphan.isVisible());
    orphan.getCancelButton().triggerClick();
    uitest::pumpMessages (20);
    EXPECT_FALSE (orphan.isVisible());

    // Without a delegate, save() neither reports nor hides the dialog.
    SaveAsDialog lonely (nullptr);
    lonely.getNameField().setText ("Name");
    lonely.setVisible (true);
    lonely.save();
    EXPECT_TRUE (lonely.isVisible());
}

TEST (Dialogs, ReturnOnACategoryToggleOfTheSaveAsDialogSaves)
{
    LooseBrowser b ({ "kick", "bass" }, false);
    auto& saveAs = b.browser.getSaveAsDialog();
    saveAs.setVisible (true);
    uitest::fieldOf (saveAs.getNameField()).setText ("Toggled");
    uitest::pumpMessages (20);

    auto& toggle = *saveAs.getCategorySelector().getToggles().front();
    toggle.grabKeyboardFocus();
    ASSERT_TRUE (toggle.hasKeyboardFocus (false));
    ASSERT_NE (b.host.getPeer(), nullptr);
    // The key goes through the window's peer, as a user's does, and so reaches the focused toggle
    // first.
    b.host.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    uitest::pumpMessages (30);

    // Return saves instead of toggling, so the category stays off.
    EXPECT_FALSE (toggle.getToggleState());
    ASSERT_EQ (b.reports.savedAs, std::vector<juce::String> { "Toggled" });
    EXPECT_FALSE (saveAs.isVisible());
}

/** Records what the header asks of the editor. */
struct EditorRequests : PluginHeaderDelegate
{
    void packSelected (PresetObject*) override { calls.push_back ("pack"); }
    void presetSelected (Preset*) override { calls.push_back ("preset"); }
    void savePreset (Preset* p) override { calls.push_back ("save " + p->name); }
    void savePresetAs (juce::String name, std::vector<juce::String>) override { calls.push_back ("save as " + name); }
    void deletePreset (Preset* p) override { calls.push_back ("delete " + p->name); }
    void categoriesChanged (std::vector<juce::String>) override { calls.push_back ("categories"); }
    void searchTextChanged (juce::String text) override { calls.push_back ("search " + text); }
    void favouritesChanged() override { calls.push_back ("favourites"); }
    void randomiseParameters() override {}
    void undo() override {}
    void redo() override {}
    void presetBrowserOpened() override { calls.push_back ("opened"); }

    std::vector<juce::String> calls;
};

TEST (PluginHeaderForwarding, TheBrowsersRequestsReachTheEditor)
{
    PluginHeader header (nullptr, {}, {}, nullptr, {}, false, "test");

    // Without a delegate nothing is forwarded, and toggling still works.
    header.togglePresetBrowser();
    EXPECT_TRUE (header.getPresetBrowser().isVisible());
    header.saveCurrentPreset();
    header.deleteCurrentPreset();
    header.searchTextChanged ("x");

    EditorRequests requests;
    header.delegate = &requests;
    // The browser was open, so this call closes it and reports nothing.
    header.togglePresetBrowser(); // closing reports nothing
    header.toggleAboutOverlay();
    EXPECT_TRUE (header.getAboutBox().isVisible());
    // Opening the browser hides the About box, and opening the About box hides the browser. Only
    // opening the browser reports opened.
    header.togglePresetBrowser();
    EXPECT_FALSE (header.getAboutBox().isVisible());
    EXPECT_TRUE (header.getPresetBrowser().isVisible());
    header.toggleAboutOverlay();
    EXPECT_FALSE (header.getPresetBrowser().isVisible());

    header.presetSelected (nullptr);
    header.packSelected (nullptr); // no preset manager: nothing re-selected
    header.searchTextChanged ("oo");
    header.categoriesChanged ({});
    header.favouritesChanged();
    header.savePresetAs ("Typed", {});
    // The name given to save-as becomes the header's shown name right away.
    EXPECT_EQ (header.getShownPresetName(), "Typed");

    // The calls arrive in the order they were made. The save, delete and search made before the
    // delegate was set left no trace.
    EXPECT_EQ (requests.calls, (std::vector<juce::String> { "opened", "preset", "pack", "search oo", "categories",
                                                             "favourites", "save as Typed" }));
}
} // namespace

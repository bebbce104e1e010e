/*
 * Builds and lays out the preset browser: a pack list and a preset list fed by two
 * BrowserListBoxModels, a search field, a category filter, a pack info view, four action buttons,
 * and two dialogs kept hidden until asked for. The owner pushes content in with setPacks,
 * setPresets and setCurrentPreset, and every user action goes out to the delegate. Two flags keep
 * the browser's own selection changes apart from the user's: selectingByCode silences rowSelected,
 * and selectingByKeys marks a keyboard choice so presetNotLoaded can step past a failure.
 * pendingSaveAs carries a save-as under a taken name across the overwrite question into
 * confirmed(1).
 */
#include "editor/browser/PresetBrowser.h"

#include "presets/PresetNames.h"
#include "presets/PresetRecords.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <algorithm>

namespace
{
// Longer than any preset name; a longer paste is cut.
constexpr int maximumSearchLength = 256;

// The two lists share one look, so the constructor applies this to each of them.
void styleList (juce::ListBox& list)
{
    list.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xb21d1d1d));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (palette::accentBlue));
}

// Widens the pointers to the base type the list models hold, keeping their order so that model row
// i is element i.
std::vector<PresetObject*> asObjects (const std::vector<Preset*>& presets)
{
    return { presets.begin(), presets.end() };
}

std::vector<PresetObject*> asObjects (const std::vector<PresetPack*>& packs)
{
    return { packs.begin(), packs.end() };
}

/** Tab goes as the framework's traverser takes it; the browser's default is its preset list. */
class BrowserFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    BrowserFocusTraverser (juce::Component& browserToUse, juce::Component& listToUse)
        : browser (browserToUse), list (listToUse)
    {
    }

    // Only the browser itself is redirected, and only while the preset list shows; any other
    // parent, or a hidden list, gets the framework's choice.
    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        if (parent == &browser && list.isShowing())
            return &list;

        return juce::KeyboardFocusTraverser::getDefaultComponent (parent);
    }

private:
    juce::Component& browser;
    juce::Component& list;
};
} // namespace

PresetBrowser::PresetBrowser (std::vector<juce::String> designCategories, bool withPresetPacks)
    : Overlay (0.85f), hasPresetPacks (withPresetPacks), categories (std::move (designCategories)),
      searchInput (maximumSearchLength)
{
    if (hasPresetPacks)
        addAndMakeVisible (packInfoView);

    // With no categories the filter is never shown or wired, and resized gives its space to the
    // pack list.
    if (! categories.empty())
    {
        categorySelector.delegate = this;
        categorySelector.setCategories (categories);
        // The save-as dialog gets the same categories, so a new preset can be filed under any
        // category the filter offers.
        saveAsDialog.getCategorySelector().setCategories (categories);
        addAndMakeVisible (categorySelector);
    }

    addAndMakeVisible (searchField);
    // The field is built on demand, so its whole style lives in this factory; it uses searchInput
    // as its filter without owning it, which is why searchInput must outlive the field.
    searchField.makeField = [this]
    {
        auto field = std::make_unique<juce::TextEditor>();
        field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (palette::dark).brighter (0.04f));
        field->setColour (juce::TextEditor::outlineColourId, juce::Colour (palette::dark));
        field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (palette::accentBlue));
        field->setTextToShowWhenEmpty ("SEARCH...", juce::Colour (palette::midGrey));
        field->setSelectAllWhenFocused (true);
        field->setInputFilter (&searchInput, false);
        // Escape is the browser's.
        field->setEscapeAndReturnKeysConsumed (false);
        return field;
    };
    // The delegate gets the whole current text on each edit; with no delegate the edit is dropped.
    searchField.onTextChange = [this]
    {
        if (delegate != nullptr)
            delegate->searchTextChanged (searchField.getText());
    };

    for (auto* list : { &packList, &presetList })
    {
        addAndMakeVisible (*list);
        styleList (*list);
    }

    packListModel.delegate = this;
    presetListModel.delegate = this;
    packList.setModel (&packListModel);
    presetList.setModel (&presetListModel);

    // The second value becomes the text colour of the button's on state: blue for both saves, red
    // for DELETE, grey for DONE.
    const std::pair<juce::TextButton*, juce::uint32> buttons[] = { { &saveButton, palette::accentBlue },
                                                                    { &saveAsButton, palette::accentBlue },
                                                                    { &deleteButton, palette::red },
                                                                    { &doneButton, palette::midGrey } };
    for (const auto& [button, outline] : buttons)
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&lookAndFeel);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (palette::dark).brighter (0.04f));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (outline));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (palette::dark));
    }

    saveButton.setButtonText ("SAVE");
    saveAsButton.setButtonText ("SAVE AS...");
    deleteButton.setButtonText ("DELETE");
    doneButton.setButtonText ("DONE");

    // Clearing any waiting save-as makes the answer to this question save the current preset, not
    // an earlier name.
    saveButton.onClick = [this]
    {
        pendingSaveAs.reset();
        confirmDialog.setMode (1);
        confirmDialog.setVisible (true);
    };
    deleteButton.onClick = [this]
    {
        pendingSaveAs.reset();
        confirmDialog.setMode (0);
        confirmDialog.setVisible (true);
    };
    saveAsButton.onClick = [this] { saveAsDialog.setVisible (true); };
    doneButton.onClick = [this] { setVisible (false); };

    // Both stay off until setCurrentPreset is given a user preset.
    saveButton.setEnabled (false);
    deleteButton.setEnabled (false);

    // The dialogs are added last and start hidden, so they lie above every other child when shown.
    addChildComponent (confirmDialog);
    addChildComponent (saveAsDialog);
}

PresetBrowser::~PresetBrowser()
{
    // Buttons and lists let go of the look-and-feel and the models here, while all of these
    // members still exist.
    for (auto* button : { &saveButton, &saveAsButton, &deleteButton, &doneButton })
        button->setLookAndFeel (nullptr);

    packList.setModel (nullptr);
    presetList.setModel (nullptr);
}

void PresetBrowser::setPacks (std::vector<PresetPack*> packs)
{
    // Refreshing right after the new items keeps the rows in step, and a selection lost when the
    // list shrinks is not reported.
    packListModel.setItems (asObjects (packs));
    refreshLists();
}

void PresetBrowser::setPresets (std::vector<Preset*> presets)
{
    presetListModel.setItems (asObjects (presets));
    refreshLists();
}

void PresetBrowser::refreshLists()
{
    // A list that shrinks under its selection reports the change: that is no user's choice.
    const juce::ScopedValueSetter<bool> byCode (selectingByCode, true);
    packList.updateContent();
    presetList.updateContent();
    presetList.repaint();
}

void PresetBrowser::showNotice (const juce::String& text)
{
    // Only one dialog shows at a time: the notice reuses the confirm dialog in noticeMode.
    saveAsDialog.setVisible (false);
    confirmDialog.showNotice (text);
    confirmDialog.setVisible (true);
}

void PresetBrowser::presetNotLoaded (Preset* preset, Preset* current)
{
    // The lists are refreshed first, so the row numbers below match what is on screen.
    refreshLists();

    const int failedRow = presetListModel.indexOf (preset);
    const int currentRow = presetListModel.indexOf (current);

    // The arrow keys go on in the direction they were going, to the next preset that loads.
    if (selectingByKeys && failedRow >= 0 && currentRow >= 0 && failedRow != currentRow)
    {
        // Worked case: the current preset is on row 4 and Down selected row 5, which failed; 5 > 4
        // gives row 6. That selection is made outside selectingByCode, so it is reported and tries
        // to load. A failure on the last row has no next row and falls through.
        const int next = failedRow + (failedRow > currentRow ? 1 : -1);

        if (next >= 0 && next < presetListModel.getNumRows())
        {
            presetList.selectRow (next);
            return;
        }
    }

    // Otherwise the highlight goes back to the current preset, or to no row when nothing is
    // current.
    if (current != nullptr)
        setCurrentPreset (current);
    else
        presetList.deselectAllRows();
}

void PresetBrowser::setCurrentPreset (Preset* preset)
{
    if (preset == nullptr)
    {
        // Nothing to write over or delete.
        const juce::ScopedValueSetter<bool> byCode (selectingByCode, true);
        presetList.deselectAllRows();
        saveButton.setEnabled (false);
        deleteButton.setEnabled (false);
        return;
    }

    const int row = presetListModel.indexOf (preset);

    // A preset already on the selected row is not selected again.
    if (row != presetList.getLastRowSelected())
    {
        // Shown, not chosen: the preset in effect may differ (a state restored meanwhile), and a
        // load from here would replace it.
        const juce::ScopedValueSetter<bool> byCode (selectingByCode, true);

        if (row >= 0)
            presetList.selectRow (row);
        else
            presetList.deselectAllRows();
    }

    // Only a user preset can be written over or deleted.
    const bool isUserPreset = preset->type == presetTypeUser;
    saveButton.setEnabled (isUserPreset);
    deleteButton.setEnabled (isUserPreset);

    const auto categories = preset->getCategories();

    // Each toggle's text is lowercased and matched exactly against the preset's categories. For
    // example a toggle "Bass" gives "bass", which matches {"bass", "lead"}, so its off text is
    // white; a miss makes it transparent.
    for (const auto& toggle : categorySelector.getToggles())
    {
        const auto text = toggle->getButtonText().toLowerCase();
        const bool ofPreset = std::find (categories.begin(), categories.end(), text) != categories.end();
        toggle->setColour (juce::TextButton::textColourOffId, juce::Colour (ofPreset ? palette::white : 0x00000000u));
    }

    // A preset without a pack leaves the previous pack's information on show.
    if (const auto* pack = preset->pack)
        packInfoView.setPack (pack->displayName, pack->presetCount, pack->description, pack->webUrl, pack->image);

    // DEFAULT leaves the save-as dialog's name and categories as they were.
    if (preset->type == presetTypeDefault)
        return;

    // A name from another system may hold what a new name may not: the field starts without it.
    saveAsDialog.getNameField().setText (withoutRefusedCharacters (preset->name), juce::sendNotification);
    saveAsDialog.getCategorySelector().setSelectedCategories (categories);
}

//==============================================================================
void PresetBrowser::rowSelected (BrowserListBoxModel* model, PresetObject* entry)
{
    if (selectingByCode)
        return;

    // Choosing a pack clears the preset highlight before the pack is reported.
    if (model == &packListModel)
    {
        presetList.deselectAllRows();

        if (delegate != nullptr)
            delegate->packSelected (entry);
    }
    else if (model == &presetListModel)
    {
        // A click selects while its button is down; the arrow keys without one.
        const juce::ScopedValueSetter<bool> byKeys (selectingByKeys,
                                                    juce::Desktop::getInstance().getNumDraggingMouseSources() == 0);

        if (delegate != nullptr)
            delegate->presetSelected (entry != nullptr && entry->objectType == 0 ? static_cast<Preset*> (entry) : nullptr);
    }
}

void PresetBrowser::favouriteChanged()
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}

void PresetBrowser::confirmed (int mode)
{
    // Mode 2, a notice, matches neither branch and does nothing.
    if (mode == 0)
    {
        presetList.deselectAllRows();

        if (delegate != nullptr)
            delegate->deleteCurrentPreset();
    }
    else if (mode == 1)
    {
        // pendingSaveAs is emptied before the delegate runs, so it is discarded even when there is
        // no delegate to act on it.
        auto saveAsAnswered = std::exchange (pendingSaveAs, std::nullopt);

        if (delegate == nullptr)
            return;

        // A waiting save-as is saved under its own name; otherwise this was SAVE's question about
        // the current preset.
        if (saveAsAnswered.has_value())
            delegate->savePresetAs (std::move (saveAsAnswered->first), std::move (saveAsAnswered->second));
        else
            delegate->saveCurrentPreset();
    }
}

void PresetBrowser::saveAs (juce::String name, std::vector<juce::String> newCategories)
{
    // With no delegate there is nobody to ask or save, so the request is dropped.
    if (delegate == nullptr)
        return;

    // A name the user already has: SAVE's question first, and nothing is replaced without a yes.
    if (delegate->wouldReplacePreset (name))
    {
        pendingSaveAs.emplace (std::move (name), std::move (newCategories));
        confirmDialog.setMode (1);
        confirmDialog.setVisible (true);
        return;
    }

    delegate->savePresetAs (std::move (name), std::move (newCategories));
}

void PresetBrowser::selectedCategoriesChanged (std::vector<juce::String> selected)
{
    if (delegate != nullptr)
        delegate->categoriesChanged (std::move (selected));
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (palette::accentBlue).darker (2.0f).withAlpha ((juce::uint8) 0xe6));
    // Only the content area is filled, with corners rounded by 1.5% of its height.
    g.fillRoundedRectangle (contentArea.toFloat(), 0.015f * (float) contentArea.getHeight());
}

void PresetBrowser::resized()
{
    Overlay::resized();
    const auto R = contentArea.toFloat();

    // e is the gap between parts and f the inset on each side. Example, content 1000×600: e = 18,
    // f = 9, I = 300, so the pack view is 282×582 at (x+9, y+9), and with packs A is the remaining
    // 700×600.
    const float e = 0.03f * R.getHeight(), f = e / 2.0f, I = 0.3f * R.getWidth();
    const auto place = [] (juce::Component& c, float x, float y, float w, float h)
    { c.setBounds ((int) x, (int) y, (int) w, (int) h); };

    place (packInfoView, R.getX() + f, R.getY() + f, I - e, R.getHeight() - e);

    const auto A = hasPresetPacks ? juce::Rectangle<float> ((float) (int) (R.getX() + I), R.getY(),
                                                            (float) (int) (R.getWidth() - I), R.getHeight())
                                  : R;

    // B is the height of the lists' band, and the rest of A holds the buttons; P is the preset
    // list's width. The pack list gets 89% of B without categories and 57% with them, and the
    // search row gets the next 11%.
    const float B = 0.89f * A.getHeight(), P = 0.65f * A.getWidth();
    const float o = categories.empty() ? 0.89f : 0.57f, C = o * B;

    place (packList, A.getX() + f, A.getY() + f, A.getWidth() - P - e, C - f);
    place (presetList, A.getX() + A.getWidth() - P + f, A.getY() + f, P - e, B - f);
    place (searchField, A.getX() + f, A.getY() + C + f, A.getWidth() - P - e, 0.11f * B - f);
    // Also the text already typed, or it keeps the size it had before the editor was resized.
    searchField.applyFontToAllText (kitFontOfHeight (0.11f * B * 0.75f));
    // Worked case, B = 534 with categories: the filter starts 0.68 × 534 + 9 ≈ 372 down and is
    // 0.32 × 534 − 9 ≈ 162 tall. Without categories o + 0.11 is 1.0, the height would be −9, and
    // max clamps it to 0.
    place (categorySelector, A.getX() + f, A.getY() + (o + 0.11f) * B + f, A.getWidth() - P - e,
           std::max (0.0f, (1.0f - (o + 0.11f)) * B - f));

    // Rows are 10% of B high, and at least one pixel, so a tiny window still has a valid height.
    const int rowHeight = std::max (1, (int) (0.1f * B));
    packList.setRowHeight (rowHeight);
    presetList.setRowHeight (rowHeight);

    const float M = layoutMetricsFor (this).scaledSize (layoutMetricsFor (this).marginUnit);
    juce::TextButton* buttons[] = { &saveButton, &saveAsButton, &deleteButton, &doneButton };

    // Each button takes a quarter of A's width less the margin M and a quarter gap; with A 700
    // wide the slots are 175 apart.
    for (int i = 0; i < 4; ++i)
        place (*buttons[i], ((float) i * A.getWidth()) / 4.0f + A.getX() + f, A.getY() + B + f,
               A.getWidth() / 4.0f - M - 0.25f * e, A.getHeight() - B - e);

    // Both dialogs cover the whole content area and draw their own boxes inside it.
    confirmDialog.setBounds (contentArea);
    saveAsDialog.setBounds (contentArea);
}

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    // A dialog lies over the lists: a key from outside it is the dialog's, never the browser's.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* child = getChildComponent (i); child->isVisible() && dynamic_cast<Dialog*> (child) != nullptr)
            return keyForBoxOnTop (child, key);

    return Overlay::keyPressed (key);
}

std::unique_ptr<juce::ComponentTraverser> PresetBrowser::createKeyboardFocusTraverser()
{
    // A dialog that closes with the focus hands it to the browser as a whole: the framework's
    // default would be the first part in reading order, the pack list.
    return std::make_unique<BrowserFocusTraverser> (*this, presetList);
}

void PresetBrowser::visibilityChanged()
{
    if (! isVisible())
        return;

    // The preset list comes to the front and takes the focus; the dialogs are raised after it
    // without the focus, or the list would lie over them.
    presetList.toFront (true);
    confirmDialog.toFront (false);
    saveAsDialog.toFront (false);
}

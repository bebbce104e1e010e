#pragma once

#include "editor/browser/BrowserListBoxModel.h"
#include "editor/browser/CategoriesSelector.h"
#include "editor/browser/Dialogs.h"
#include "editor/browser/PresetBrowserDelegate.h"
#include "editor/browser/PresetPackInfoView.h"
#include "editor/overlays/Overlay.h"
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"
#include "ui/views/TransientTextField.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Preset;
class PresetPack;

/**
    The panel in which the user picks a pack, loads, searches, filters, stars, saves, saves as
    and deletes presets. It holds no preset data of its own: it shows the lists the editor hands
    it and reports every action to its delegate (the header), which forwards it to the editor and
    so to the preset manager; the editor answers with new lists and the current preset.
*/
class PresetBrowser : public Overlay,
                      public BrowserListBoxModelDelegate,
                      public ConfirmDialogDelegate,
                      public SaveAsDialogDelegate,
                      public CategoriesSelectorDelegate
{
public:
    PresetBrowser (std::vector<juce::String> designCategories, bool hasPresetPacks);
    ~PresetBrowser() override;

    /** The packs of the pack list. */
    void setPacks (std::vector<PresetPack*> packs);
    /** The presets of the preset list. */
    void setPresets (std::vector<Preset*> presets);
    /** Shows a preset as the current one: its row, SAVE and DELETE, its categories and pack.
        Showing never loads: only a user's click or key on a row does. Null: no preset is
        current, no row is selected, and SAVE and DELETE are off, as for DEFAULT. */
    void setCurrentPreset (Preset* preset);
    /** Both lists update their content (nothing is loaded or chosen by it). */
    void refreshLists();
    /** Tells the user what became of a save, a delete or a star that did not go as asked, and why,
        in a box with OK, over the save-as dialog's place. */
    void showNotice (const juce::String& text);
    /** A preset of the list could not be loaded (the current one stays): its row shows it, the
        arrow keys go on past it, and otherwise the highlight goes back to the current preset. */
    void presetNotLoaded (Preset* preset, Preset* current);

    void rowSelected (BrowserListBoxModel* model, PresetObject* entry) override;
    void favouriteChanged() override;
    void confirmed (int mode) override;
    void saveAs (juce::String name, std::vector<juce::String> categories) override;
    void selectedCategoriesChanged (std::vector<juce::String> categories) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    /** Escape hides the browser; with a dialog shown, the key is the dialog's. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** The framework's, except that the focus given to the browser as a whole (a dialog over it
        closing) goes to the preset list, where the browser puts it when it opens. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    CategoriesSelector& getCategorySelector() noexcept { return categorySelector; }
    PresetPackInfoView& getPackInfoView() noexcept { return packInfoView; }
    juce::ListBox& getPackList() noexcept { return packList; }
    juce::ListBox& getPresetList() noexcept { return presetList; }
    BrowserListBoxModel& getPackListModel() noexcept { return packListModel; }
    BrowserListBoxModel& getPresetListModel() noexcept { return presetListModel; }
    /** The search field: a juce::TextEditor only while the browser is shown. */
    TransientTextField& getSearchField() noexcept { return searchField; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getSaveAsButton() noexcept { return saveAsButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::TextButton& getDoneButton() noexcept { return doneButton; }
    ConfirmDialog& getConfirmDialog() noexcept { return confirmDialog; }
    SaveAsDialog& getSaveAsDialog() noexcept { return saveAsDialog; }

    /** Not owned; the header. */
    PresetBrowserDelegate* delegate = nullptr;

private:
    CategoriesSelector categorySelector;
    bool hasPresetPacks;
    std::vector<juce::String> categories;
    PresetPackInfoView packInfoView;
    // The models outlive the lists that point at them.
    BrowserListBoxModel packListModel, presetListModel;
    juce::ListBox packList, presetList;
    // Declared before the field: it outlives it.
    TextFieldInput searchInput;
    TransientTextField searchField;
    // Declared before the buttons: it outlives them.
    PresetButtonLookAndFeel lookAndFeel;
    juce::TextButton saveButton, saveAsButton, deleteButton, doneButton;
    ConfirmDialog confirmDialog { this };
    SaveAsDialog saveAsDialog { this };
    // The preset list's selection being reported came from the keyboard, not a click.
    bool selectingByKeys = false;
    // The lists' selection is being changed by the browser itself, not by the user: nothing is
    // reported.
    bool selectingByCode = false;
    // A save-as under a taken name waits for the answer to the overwrite question.
    std::optional<std::pair<juce::String, std::vector<juce::String>>> pendingSaveAs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

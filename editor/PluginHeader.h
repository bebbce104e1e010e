#pragma once

#include "editor/PluginHeaderDelegate.h"
#include "editor/UpdateCheck.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/overlays/AboutOverlay.h"
#include "ui/core/KeyboardFocus.h"
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"

#include <memory>
#include <string>
#include <vector>

class PresetManager;

/**
    The bar across the top of the editor: the product's logo, its name and version, the notice of
    a newer version, the preset navigation (previous, the current preset's name, next), the
    randomise die, undo, redo and the maker's logo. It owns the preset browser and the about box,
    which the editor shows as its own hidden children over the page area; the header's buttons
    toggle them, and what the browser asks for goes on to the editor through the header.

    Building the header starts the update check; it never waits for it. The notice appears when
    the maker's server names a newer version, and destroying the header cancels the request.
*/
class PluginHeader : public juce::Component, public PresetBrowserDelegate
{
public:
    PluginHeader (const juce::XmlElement* productLogo, juce::Image appImage, juce::Image aboutImage,
                  const juce::XmlElement* makerLogo, std::vector<juce::String> categories, bool hasPresetPacks,
                  std::string productIdentifier);
    ~PluginHeader() override;

    /** The presets that previous and next step through (the browser's list). */
    void setPresetList (std::vector<Preset*> presets);
    /** Shows the preset that the preset manager selected; null: none is current. */
    void setCurrentPreset (Preset* preset);
    /** The name on the preset button, with "*" in front while the preset is modified. */
    void updatePresetName (juce::String name);

    /** Loads the preset after the selected one, the first after the last or when the selected
        one is not in the list; past presets that cannot be read, to the next that loads. */
    void selectNextPreset();
    /** Loads the preset before the selected one, the last before the first or when the selected
        one is not in the list; past presets that cannot be read, to the next that loads. */
    void selectPreviousPreset();

    /** Shows or hides the preset browser, hiding the about box; reports an opening. */
    void togglePresetBrowser();
    /** Shows or hides the about box, hiding the preset browser. */
    void toggleAboutOverlay();

    /** Opens the product's install page (the notice's click). */
    void openInstallPage();
    /** Opens the maker's home page (the maker logo's click). */
    void openMakerWebsite();

    /** A square white icon of size x size pixels, stroked with size / 30 x strokeFactor. */
    static juce::Image renderIcon (const juce::Path& path, float size, float strokeFactor);

    /** The product's name and version as the header shows them, "TAMREL Kestrove  v1.1.1". */
    static juce::String productNameText();

    /** The update check has ended: answered, failed or never made (no server). */
    bool isUpdateCheckFinished() const;

    PresetBrowser& getPresetBrowser() noexcept { return *presetBrowser; }
    AboutOverlay& getAboutBox() noexcept { return *aboutBox; }
    /** The app logo button, or the app image button when the design has no product logo. */
    juce::Button& getAppIcon() noexcept;
    juce::Button& getMakerLogoButton() noexcept { return makerLogoButton; }
    juce::TextButton& getProductNameButton() noexcept { return productNameButton; }
    juce::TextButton& getNewVersionButton() noexcept { return newVersionButton; }
    juce::Button& getDiceButton() noexcept { return diceButton; }
    juce::Button& getUndoButton() noexcept { return undoButton; }
    juce::Button& getRedoButton() noexcept { return redoButton; }
    juce::Component& getPresetGroup() noexcept { return presetGroup; }
    juce::TextButton& getPresetNameButton() noexcept { return presetNameButton; }
    juce::Button& getPreviousButton() noexcept { return previousButton; }
    juce::Button& getNextButton() noexcept { return nextButton; }
    const juce::String& getShownPresetName() const noexcept { return shownPresetName; }
    const std::vector<Preset*>& getPresetList() const noexcept { return presetList; }

    void resized() override;

    //==============================================================================
    // What the browser asks for, passed on to the editor.
    void packSelected (PresetObject* pack) override;
    void presetSelected (Preset* preset) override;
    void saveCurrentPreset() override;
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override;
    bool wouldReplacePreset (juce::String name) override;
    void deleteCurrentPreset() override;
    void categoriesChanged (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;

    /** Not owned; set by the editor before it first asks anything of the header. */
    PresetManager* presetManager = nullptr;
    /** Not owned; set by the editor. */
    PluginHeaderDelegate* delegate = nullptr;

private:
    /** Loads the preset of a row of the list. */
    void selectRow (int row);
    /** Next (1) or previous (-1), past presets that cannot be read. */
    void stepThroughList (int direction);
    /** The row of the preset manager's selected preset, -1 when it is not in the list. */
    int selectedRow() const;
    void createOverlays (const juce::XmlElement* productLogo, juce::Image aboutImage,
                        std::vector<juce::String> categories, bool hasPresetPacks);

    // Declared first: they outlive the buttons that use them. The preset's name keeps the
    // header's font size on one line, however long it is.
    PresetButtonLookAndFeel lookAndFeel, presetNameLookAndFeel;
    std::unique_ptr<PresetBrowser> presetBrowser;
    std::unique_ptr<AboutOverlay> aboutBox;
    juce::Image appImage;
    std::unique_ptr<juce::Drawable> productLogoDrawable, makerLogoDrawable;
    // Every button acts on the mouse alone: a click on the header leaves the keyboard where it
    // was (with a box open, in the box; else with the host), and Return on a button that a click
    // had focused would press it again.
    MouseOnly<juce::ImageButton> appIconButton;
    MouseOnly<juce::DrawableButton> appLogoButton { "APP", juce::DrawableButton::ImageStretched };
    MouseOnly<juce::DrawableButton> makerLogoButton { JucePlugin_Manufacturer, juce::DrawableButton::ImageStretched };
    MouseOnly<juce::TextButton> productNameButton, newVersionButton;
    MouseOnly<juce::ImageButton> diceButton, undoButton, redoButton;
    juce::Component presetGroup;
    MouseOnly<juce::TextButton> presetNameButton;
    MouseOnly<juce::ArrowButton> previousButton { "previous", 0.5f, juce::Colour (0xffffffff) };
    MouseOnly<juce::ArrowButton> nextButton { "next", 0.0f, juce::Colour (0xffffffff) };
    std::vector<Preset*> presetList;
    juce::String shownPresetName { "DEFAULT" };
    std::string productIdentifier;
    // Last: destroyed first, so its answer can never reach a half-destroyed header.
    std::unique_ptr<UpdateCheck> updateCheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeader)
};

#pragma once

#include "editor/PluginHeaderDelegate.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/overlays/AboutOverlay.h"
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"

#include <memory>
#include <string>
#include <vector>

class PresetManager;
class IconPath;

/**
    The bar across the top of the editor: the product's logo, the current preset's name, undo,
    redo and the maker's logo. It owns the preset browser and the about box, which the editor
    shows as its own hidden children over the page area, and passes what the browser asks for on
    to the editor.
*/
class PluginHeader : public juce::Component, public PresetBrowserDelegate
{
public:
    PluginHeader (const juce::XmlElement* productLogo, juce::Image appImage, juce::Image aboutImage,
                  const juce::XmlElement* makerLogo, std::vector<juce::String> categories, bool hasPresetPacks,
                  std::string productIdentifier);
    ~PluginHeader() override;

    /** The presets the header steps through. */
    void setPresetList (std::vector<Preset*> presets);
    /** Shows the preset that the preset manager selected. */
    void setCurrentPreset (Preset* preset);
    /** The name on the preset button, with "*" in front while the preset is modified. */
    void updatePresetName (juce::String name);

    /** A square white icon of size x size pixels, stroked with size / 30 x strokeFactor. */
    static juce::Image renderIcon (const juce::Path& path, float size, float strokeFactor);

    PresetBrowser& getPresetBrowser() noexcept { return *presetBrowser; }
    AboutOverlay& getAboutBox() noexcept { return *aboutBox; }
    juce::TextButton& getPresetNameButton() noexcept { return presetNameButton; }
    juce::Button& getUndoButton() noexcept { return undoButton; }
    juce::Button& getRedoButton() noexcept { return redoButton; }
    juce::Component& getPresetGroup() noexcept { return presetGroup; }
    const juce::String& getShownPresetName() const noexcept { return shownPresetName; }
    const std::vector<Preset*>& getPresetList() const noexcept { return presetList; }

    void resized() override;

    //==============================================================================
    /** Hides the about box and shows or hides the browser; an opening is reported. */
    void togglePresetBrowser();
    /** Hides the browser and shows or hides the about box. */
    void toggleAboutOverlay();

    void packSelected (PresetObject* pack) override;
    void presetSelected (Preset* preset) override;
    void saveCurrentPreset() override;
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override;
    void deleteCurrentPreset() override;
    void categoriesChanged (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;

    /** Not owned; set by the editor. */
    PresetManager* presetManager = nullptr;
    /** Not owned; set by the editor. */
    PluginHeaderDelegate* delegate = nullptr;

private:
    void createOverlays (const juce::XmlElement* productLogo, juce::Image aboutImage,
                         std::vector<juce::String> categories, bool hasPresetPacks);

    // Declared first: it outlives the buttons that use it.
    PresetButtonLookAndFeel lookAndFeel;
    std::unique_ptr<PresetBrowser> presetBrowser;
    std::unique_ptr<AboutOverlay> aboutBox;
    std::unique_ptr<juce::Drawable> productLogoDrawable, makerLogoDrawable;
    juce::DrawableButton appLogoButton { "APP", juce::DrawableButton::ImageStretched };
    juce::DrawableButton makerLogoButton { "TAMREL", juce::DrawableButton::ImageStretched };
    juce::ImageButton undoButton, redoButton;
    juce::Component presetGroup;
    juce::TextButton presetNameButton;
    std::vector<Preset*> presetList;
    juce::String shownPresetName { "DEFAULT" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeader)
};

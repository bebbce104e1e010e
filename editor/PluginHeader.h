#pragma once

#include "editor/PluginHeaderDelegate.h"
#include "editor/overlays/Overlay.h"
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"

#include <memory>
#include <string>
#include <vector>

class PresetManager;
class IconPath;

/**
    The bar across the top of the editor: the product's logo, the current preset's name, undo,
    redo and the maker's logo. It owns the preset browser and the about box, which the editor
    shows as its own hidden children over the page area.
*/
class PluginHeader : public juce::Component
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

    juce::Component& getPresetBrowser() noexcept { return presetBrowser; }
    juce::Component& getAboutBox() noexcept { return aboutBox; }
    juce::TextButton& getPresetNameButton() noexcept { return presetNameButton; }
    juce::Button& getUndoButton() noexcept { return undoButton; }
    juce::Button& getRedoButton() noexcept { return redoButton; }
    juce::Component& getPresetGroup() noexcept { return presetGroup; }
    const juce::String& getShownPresetName() const noexcept { return shownPresetName; }
    const std::vector<Preset*>& getPresetList() const noexcept { return presetList; }

    void resized() override;

    /** Not owned; set by the editor. */
    PresetManager* presetManager = nullptr;
    /** Not owned; set by the editor. */
    PluginHeaderDelegate* delegate = nullptr;

private:
    // Declared first: it outlives the buttons that use it.
    PresetButtonLookAndFeel lookAndFeel;
    Overlay presetBrowser { 0.85f };
    Overlay aboutBox { 0.85f };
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

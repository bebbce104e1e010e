#pragma once

#include "ui/lookandfeel/PresetButtonLookAndFeel.h"

#include <cstdint>

/**
    The pack of the current preset: its image, display name, number of presets, description and
    a button to its web page. The browser shows it only for designs whose presets come in packs.
*/
class PresetPackInfoView : public juce::Component
{
public:
    PresetPackInfoView();
    ~PresetPackInfoView() override;

    /** Shows a pack. An empty web address keeps the last one and hides the button. */
    void setPack (juce::String displayName, std::uint64_t presetCount, juce::String description, juce::URL webAddress,
                  juce::Image image);

    /** Opens the stored web address, when it is an http or https address. */
    void openWebAddress();

    /** Whether an address may be handed to the web browser: http and https only. */
    static bool isWebAddress (const juce::URL& address);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ImageComponent& getImage() noexcept { return image; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getCountLabel() noexcept { return countLabel; }
    juce::Label& getDescriptionLabel() noexcept { return descriptionLabel; }
    juce::ImageButton& getWebLinkButton() noexcept { return webLinkButton; }
    const juce::URL& getWebAddress() const noexcept { return webAddress; }

private:
    juce::ImageComponent image;
    juce::Label nameLabel, countLabel, descriptionLabel;
    // Declared before the button: it outlives it.
    PresetButtonLookAndFeel lookAndFeel;
    juce::ImageButton webLinkButton;
    juce::URL webAddress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPackInfoView)
};

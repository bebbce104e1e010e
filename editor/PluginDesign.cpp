/*
 * Gives the default text colour and buildHeader. buildHeader reads the pages, the descriptors, the
 * logos, the images and the preset settings from the subclass's overrides and builds a new header
 * from them. Each call replaces the header built by the call before.
 */
#include "editor/PluginDesign.h"

PluginDesign::~PluginDesign() = default;

juce::Colour PluginDesign::getTextColour (std::string name)
{
    return juce::Colour (name == "None" ? 0xff1d1d1d : 0xffeee2df);
}

void PluginDesign::buildHeader (std::string productIdentifier)
{
    pages = getPages();
    descriptors = getControlDescriptors();

    const bool packs = hasPresetPacks();
    const auto* makerLogo = getMakerLogo();
    const auto* productLogo = getProductLogo();
    auto categories = getPresetCategories();
    auto aboutImage = getAboutImage();
    auto appImage = getAppImage();

    // The old header, with its update check, is destroyed before the new one is built.
    header.reset();
    header = std::make_unique<PluginHeader> (productLogo, appImage, aboutImage, makerLogo, std::move (categories),
                                             packs, std::move (productIdentifier));
}

#pragma once

#include "editor/DesignRules.h"
#include "editor/Page.h"
#include "editor/PluginHeader.h"
#include "ui/core/ContainerDescriptor.h"

#include <memory>
#include <string>
#include <vector>

/**
    A product's editor described in code: its size and scale limits, its pages, one descriptor
    per parameter that gets a control, its dim and switch rules, the logos and images of the
    header, the preset categories and whether presets come in packs. The editor asks it to build
    the header once, then reads the rest.

    The design owns what it hands out (pages, rules, logos); the lists it returns hold plain
    pointers to them.
*/
class PluginDesign
{
public:
    PluginDesign() = default;
    virtual ~PluginDesign();

    /** The dim rules; the same records on every call. */
    virtual std::vector<DimRule*> getDimRules() { return {}; }
    /** The switch rules; the same records on every call. */
    virtual std::vector<SwitchRule*> getSwitchRules() { return {}; }
    /** Dark text for the name "None", cream otherwise. */
    virtual juce::Colour getTextColour (std::string name);
    /** Timer ticks per second of the editor. */
    virtual int getRefreshRate() { return 60; }
    virtual std::vector<Page*> getPages() = 0;
    virtual ContainerDescriptorMap getControlDescriptors() = 0;
    virtual juce::Image getAppImage() { return {}; }
    virtual juce::Image getAboutImage() { return {}; }
    /** The product's logo as a parsed SVG document, or null; owned by the design. */
    virtual const juce::XmlElement* getProductLogo() { return nullptr; }
    /** The maker's logo as a parsed SVG document; owned by the design. */
    virtual const juce::XmlElement* getMakerLogo() = 0;
    virtual std::vector<juce::String> getPresetCategories() { return {}; }
    virtual bool hasPresetPacks() { return false; }

    /** Reads the pages and descriptors and builds the header. */
    void buildHeader (std::string productIdentifier);

    PluginHeader* getHeader() const noexcept { return header.get(); }

    /** Filled by buildHeader; not owned through this list. */
    std::vector<Page*> pages;
    /** Filled by buildHeader; the editor stores the sections' colours in it. */
    ContainerDescriptorMap descriptors;
    std::unique_ptr<PluginHeader> header;
    int width = 790;
    int height = 330;
    float minimumScale = 0.8f;
    float maximumScale = 1.5f;
};

#pragma once

#include "editor/PluginDesign.h"
#include "editor/Section.h"

/** This product's editor: the KICK and DUCKER sections side by side above the strip with the
    MIDI switch and the step sequencer, on one page of 790 x 330. */
class KestroveDesign : public PluginDesign
{
public:
    KestroveDesign();
    ~KestroveDesign() override;

    std::vector<Page*> getPages() override;
    ContainerDescriptorMap getControlDescriptors() override;
    const juce::XmlElement* getProductLogo() override { return productLogo.get(); }
    const juce::XmlElement* getMakerLogo() override { return makerLogo.get(); }

    Section& getKickSection() noexcept { return *kickSection; }
    Section& getDuckerSection() noexcept { return *duckerSection; }
    Section& getStripSection() noexcept { return *stripSection; }
    Page& getPage() noexcept { return *page; }

private:
    std::unique_ptr<juce::XmlElement> makerLogo;
    std::unique_ptr<juce::XmlElement> productLogo;
    // Destroyed page first, then the sections it places.
    std::unique_ptr<Section> kickSection;
    std::unique_ptr<Section> duckerSection;
    std::unique_ptr<Section> stripSection;
    std::unique_ptr<Page> page;
};

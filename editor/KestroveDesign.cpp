#include "editor/KestroveDesign.h"

#include "resources/Resources.h"
#include "ui/core/ContainerBuilder.h"
#include "ui/lookandfeel/Palette.h"

namespace
{
std::unique_ptr<juce::XmlElement> parseLogo (EmbeddedResource resource)
{
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (resource.data), resource.size));
}

/** A column of cells {id, height weight}, each with no gap and the column's full width. */
SectionColumn column (float widthWeight, std::initializer_list<std::pair<int, float>> cells)
{
    SectionColumn result;
    result.widthWeight = widthWeight;

    for (const auto& [id, height] : cells)
        result.cells.push_back ({ id, height, 0.0f, 1.0f });

    return result;
}
} // namespace

KestroveDesign::KestroveDesign()
{
    width = 790;
    height = 330;
    minimumScale = 0.8f;
    maximumScale = 1.5f;

    makerLogo = parseLogo (makerLogoSvg());
    productLogo = parseLogo (productLogoSvg());

    kickSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column (1.2f, { { 18, 1.0f }, { 17, 1.0f }, { 19, 1.0f } }),
            column (1.0f, { { 22, 3.0f } }),
            column (1.5f, { { 20, 1.5f }, { 21, 1.5f } }),
            column (1.0f, { { 23, 3.0f } }),
            column (1.0f, { { 24, 3.0f } }),
            column (1.5f, { { 25, 1.5f }, { 26, 1.5f } }),
            column (1.0f, { { 27, 3.0f } }),
            column (1.0f, { { 29, 0.8f }, { 28, 2.2f } }),
            column (0.5f, { { 36, 3.0f } }) },
        "KICK", juce::Colour (palette::accentBlue), IdListMap(), false, true);

    duckerSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column (0.5f, { { 37, 3.0f } }),
            column (1.0f, { { 32, 3.0f } }),
            column (1.5f, { { 30, 1.5f }, { 31, 1.5f } }),
            column (1.0f, { { 33, 3.0f } }),
            column (1.0f, { { 34, 3.0f } }) },
        "DUCKER", juce::Colour (palette::orange), IdListMap(), false, true);

    stripSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column (1.0f, { { 35, 1.0f } }), column (16.0f, { { 1, 1.0f } }) },
        "", juce::Colour (palette::accentBlue), IdListMap(), true, false);

    page = std::make_unique<Page> (std::vector<PageEntry> { { kickSection.get(), 2.0f, 0, 1.0f },
                                                            { duckerSection.get(), 1.0f, 0, 1.0f },
                                                            { stripSection.get(), 3.0f, 1, 0.35f } },
                                   "");
}

KestroveDesign::~KestroveDesign() = default;

std::vector<Page*> KestroveDesign::getPages()
{
    return { page.get() };
}

ContainerDescriptorMap KestroveDesign::getControlDescriptors()
{
    using namespace ContainerType;

    ContainerDescriptorMap map;
    map.emplace (18, ContainerDescriptor ("SEQ. LEN.", knob));
    map.emplace (17, ContainerDescriptor ("STEPS RES.", knob));
    map.emplace (19, ContainerDescriptor ("GROOVE", knob));
    map.emplace (22, ContainerDescriptor ("TUNE", slider));
    map.emplace (20, ContainerDescriptor ("WAVEFORM", waveformKnob, {}, { "waveform|sin|tri" }));
    map.emplace (21, ContainerDescriptor ("HARDNESS", knob));
    map.emplace (23, ContainerDescriptor ("BODY", slider));
    map.emplace (24, ContainerDescriptor ("IMPACT", slider));
    map.emplace (25, ContainerDescriptor ("PUNCH", knob));
    map.emplace (26, ContainerDescriptor ("PUNCH DECAY", knob));
    map.emplace (27, ContainerDescriptor ("DECAY", slider));
    map.emplace (29, ContainerDescriptor ("GHOST", onOff));
    map.emplace (28, ContainerDescriptor ("GAIN", slider));
    map.emplace (32, ContainerDescriptor ("THRESHOLD", slider));
    map.emplace (30, ContainerDescriptor ("ATTACK", knob));
    map.emplace (31, ContainerDescriptor ("RELEASE", knob));
    map.emplace (33, ContainerDescriptor ("RATIO", slider));
    map.emplace (34, ContainerDescriptor ("MAKEUP", slider));
    map.emplace (36, ContainerDescriptor ("", peakMeter));
    map.emplace (37, ContainerDescriptor ("", peakMeter));
    map.emplace (35, ContainerDescriptor ("MIDI IN", onOff));
    map.emplace (1, ContainerDescriptor ("SEQUENCER", stepSequencer,
                                         { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));
    return map;
}

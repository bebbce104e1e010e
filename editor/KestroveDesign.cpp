/*
 * Describes one product's editor: a base size with scale limits, two logos parsed from embedded
 * SVG, and a single page of three sections whose columns hold weighted cells keyed by parameter
 * id. getControlDescriptors gives each of those ids a label and a control type. The step
 * sequencer's container sits under the first step's id, and the later steps go into its descriptor
 * as extra ids instead of into a section.
 */
#include "editor/KestroveDesign.h"

#include "engine/parameters/TamrelKestroveParameterList.h"
#include "resources/Resources.h"
#include "ui/core/ContainerBuilder.h"
#include "ui/lookandfeel/Palette.h"

namespace ids = KestroveParameterIds;

namespace
{
std::unique_ptr<juce::XmlElement> parseLogo (EmbeddedResource resource)
{
    // The byte count is passed along, so the text needs no terminating zero; juce::parseXML
    // returns null when the text is not well-formed XML, which leaves that logo empty.
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (resource.data), resource.size));
}

/** A column of cells {id, height weight}, each with no gap and the column's full width. */
SectionColumn column (float widthWeight, std::initializer_list<std::pair<int, float>> cells)
{
    SectionColumn result;
    result.widthWeight = widthWeight;

    // The height weights are relative within one column, and every column on this page adds up to
    // 3.0. For example, ghostMode's 0.8 and kickVolume's 2.2 match kickTune's single 3.0.
    for (const auto& [id, height] : cells)
        result.cells.push_back ({ id, height, 0.0f, 1.0f });

    return result;
}
} // namespace

KestroveDesign::KestroveDesign()
{
    // At the scale limits, this base size works out to 632 by 264 and 1185 by 495.
    width = 790;
    height = 330;
    minimumScale = 0.8f;
    maximumScale = 1.5f;

    makerLogo = parseLogo (makerLogoSvg());
    productLogo = parseLogo (productLogoSvg());

    // The kick columns' width weights sum to 9.7 and the ducker's to 5.0, which sets how wide each
    // column is within its section.
    kickSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column (1.2f, { { ids::sequenceLength, 1.0f }, { ids::stepsPerBeat, 1.0f }, { ids::groove, 1.0f } }),
            column (1.0f, { { ids::kickTune, 3.0f } }),
            column (1.5f, { { ids::kickWaveform, 1.5f }, { ids::kickHardness, 1.5f } }),
            column (1.0f, { { ids::kickBody, 3.0f } }),
            column (1.0f, { { ids::kickImpact, 3.0f } }),
            column (1.5f, { { ids::kickPunch, 1.5f }, { ids::kickPunchDecay, 1.5f } }),
            column (1.0f, { { ids::kickDecay, 3.0f } }),
            column (1.0f, { { ids::ghostMode, 0.8f }, { ids::kickVolume, 2.2f } }),
            column (0.5f, { { ids::kickPeak, 3.0f } }) },
        "KICK", juce::Colour (palette::accentBlue), IdListMap(), false, true);

    duckerSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column (0.5f, { { ids::sourcePeak, 3.0f } }),
            column (1.0f, { { ids::compressorThreshold, 3.0f } }),
            column (1.5f, { { ids::compressorAttack, 1.5f }, { ids::compressorRelease, 1.5f } }),
            column (1.0f, { { ids::compressorRatio, 3.0f } }),
            column (1.0f, { { ids::compressorMakeUp, 3.0f } }) },
        "DUCKER", juce::Colour (palette::orange), IdListMap(), false, true);

    // Only step01 is placed here, and its column gets a width weight of 16 against 1 for the MIDI
    // column.
    stripSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column (1.0f, { { ids::midiNotes, 1.0f } }), column (16.0f, { { ids::step01, 1.0f } }) },
        "", juce::Colour (palette::accentBlue), IdListMap(), true, false);

    // Kick and ducker both carry 0 in the third field with weights 2.0 and 1.0; the strip alone
    // carries 1.
    page = std::make_unique<Page> (std::vector<PageEntry> { { kickSection.get(), 2.0f, 0, 1.0f },
                                                            { duckerSection.get(), 1.0f, 0, 1.0f },
                                                            { stripSection.get(), 3.0f, 1, 0.35f } },
                                   "");
}

KestroveDesign::~KestroveDesign() = default;

std::vector<Page*> KestroveDesign::getPages()
{
    // With this one page, the editor never shows its page selector, which needs two or more pages.
    return { page.get() };
}

ContainerDescriptorMap KestroveDesign::getControlDescriptors()
{
    using namespace ContainerType;

    // The sequencer's first step holds the container; the other fifteen are its extra parameters.
    std::vector<int> laterSteps;

    // This assumes the step ids are consecutive; with step16 equal to step01 + 15, it yields
    // fifteen ids.
    for (int id = ids::step01 + 1; id <= ids::step16; ++id)
        laterSteps.push_back (id);

    // emplace keeps the first entry for a duplicate id. Each of the 22 ids placed in the sections
    // has exactly one entry here.
    ContainerDescriptorMap map;
    map.emplace (ids::sequenceLength, ContainerDescriptor ("SEQ. LEN.", knob));
    map.emplace (ids::stepsPerBeat, ContainerDescriptor ("STEPS RES.", knob));
    map.emplace (ids::groove, ContainerDescriptor ("GROOVE", knob));
    map.emplace (ids::kickTune, ContainerDescriptor ("TUNE", slider));
    map.emplace (ids::kickWaveform, ContainerDescriptor ("WAVEFORM", waveformKnob, {}, { "waveform|sin|tri" }));
    map.emplace (ids::kickHardness, ContainerDescriptor ("HARDNESS", knob));
    map.emplace (ids::kickBody, ContainerDescriptor ("BODY", slider));
    map.emplace (ids::kickImpact, ContainerDescriptor ("IMPACT", slider));
    map.emplace (ids::kickPunch, ContainerDescriptor ("PUNCH", knob));
    map.emplace (ids::kickPunchDecay, ContainerDescriptor ("PUNCH DECAY", knob));
    map.emplace (ids::kickDecay, ContainerDescriptor ("DECAY", slider));
    map.emplace (ids::ghostMode, ContainerDescriptor ("GHOST", onOff));
    map.emplace (ids::kickVolume, ContainerDescriptor ("GAIN", slider));
    map.emplace (ids::compressorThreshold, ContainerDescriptor ("THRESHOLD", slider));
    map.emplace (ids::compressorAttack, ContainerDescriptor ("ATTACK", knob));
    map.emplace (ids::compressorRelease, ContainerDescriptor ("RELEASE", knob));
    map.emplace (ids::compressorRatio, ContainerDescriptor ("RATIO", slider));
    map.emplace (ids::compressorMakeUp, ContainerDescriptor ("MAKEUP", slider));
    // The meters get an empty label.
    map.emplace (ids::kickPeak, ContainerDescriptor ("", peakMeter));
    map.emplace (ids::sourcePeak, ContainerDescriptor ("", peakMeter));
    map.emplace (ids::midiNotes, ContainerDescriptor ("MIDI IN", onOff));
    map.emplace (ids::step01, ContainerDescriptor ("SEQUENCER", stepSequencer, laterSteps));
    return map;
}

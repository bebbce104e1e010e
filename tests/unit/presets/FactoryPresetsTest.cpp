/*
 * Tests the factory presets as the processor's preset manager exposes them: the pack list, the
 * default preset followed by thirty factory presets sorted by name, and loading each one without
 * it being marked modified. valuesOutOfRange reads a preset document through PresetParser into a
 * tree seeded with NaN and reports each parameter whose parsed value is not finite or lies outside
 * its range. presetDocumentsOf opens a zip held in memory and parses each .kvtpx entry, which lets
 * the range check run on the shipped archive and on archives built in the test.
 */
#include "PresetTestSupport.h"

#include "engine/xml/XmlSafety.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

using namespace presettest;

TEST (FactoryPresets, ListIsDefaultThenTheThirtyFactoryPresetsInNameOrder)
{
    KestroveProcessor processor;
    auto& manager = *processor.presetManager;

    EXPECT_EQ (namesOf (manager.getPacks()), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "FACTORY" }));
    // Index 3 is FACTORY, according to the pack names checked just above.
    EXPECT_EQ (manager.getPacks()[3]->presetCount, 30u);
    EXPECT_EQ (manager.getUserPack()->displayName, "User Presets");
    EXPECT_EQ (manager.getUserPack()->description, "Your own amazing presets!");
    EXPECT_FALSE (manager.getUserPack()->image.isNull());

    EXPECT_EQ (namesOf (manager.getPresets()), defaultThenSortedFactoryNames());

    // Starts at 1 to skip the default preset, which comes first and belongs to no factory pack.
    for (size_t i = 1; i < manager.getPresets().size(); ++i)
    {
        EXPECT_EQ (manager.getPresets()[i]->type, presetTypeArchive);
        EXPECT_EQ (manager.getPresets()[i]->pack, manager.getPacks()[3]);
        EXPECT_EQ (manager.getPresets()[i]->packNames, (std::vector<juce::String> { "ALL", "FACTORY" }));
    }
}

namespace
{
/** The parameters whose value a preset document holds, as the preset parser reads it before any
    host parameter clamps it, that is not finite or lies outside the parameter's range. */
std::vector<std::string> valuesOutOfRange (const juce::XmlElement* document, ParameterList& list)
{
    // Every value not a number: what the document does not hold stays so.
    juce::ValueTree base ("Parameters");

    for (const auto* parameter : list.all)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", juce::String (parameter->name), nullptr);
        // NaN marks a value the document never set. Such values are skipped after parsing, so a
        // missing key is not taken for a value out of range.
        child.setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);
        base.appendChild (child, nullptr);
    }

    PresetParser parser;
    const auto parsed = parser.readPreset (base, document, &list);
    std::vector<std::string> outside;

    for (const auto* parameter : list.all)
    {
        const auto value = (double) parsed.state.getChildWithProperty ("id", juce::String (parameter->name)).getProperty ("value");

        if (std::isnan (value))
            continue;

        // Infinity and NaN fail isfinite, and a value equal to the minimum or the maximum passes.
        if (! std::isfinite (value) || value < parameter->minimum || value > parameter->maximum)
            outside.push_back (parameter->name);
    }

    return outside;
}

/** Each preset entry of an archive with its document. */
std::vector<std::pair<juce::String, std::unique_ptr<juce::XmlElement>>> presetDocumentsOf (const void* data, size_t size)
{
    // The false flag leaves the caller's bytes where they are, without copying or owning them; the
    // stream must outlive the archive, which it does as a local declared first.
    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile archive (&stream, false);
    std::vector<std::pair<juce::String, std::unique_ptr<juce::XmlElement>>> documents;

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto name = archive.getEntry (i)->filename;

        // Only preset files are parsed, so folder entries and other files are skipped.
        if (! name.endsWith (".kvtpx"))
            continue;

        juce::MemoryBlock bytes;
        std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (i));

        // An entry that cannot be opened leaves the block empty, and that empty block is parsed
        // like any other.
        if (entry != nullptr)
            entry->readIntoMemoryBlock (bytes);

        documents.emplace_back (name, xmlsafety::parseData (bytes.getData(), bytes.getSize()));
    }

    return documents;
}
} // namespace

TEST (FactoryPresets, EveryPresetLoadsUnmodified)
{
    KestroveProcessor processor;
    auto& manager = *processor.presetManager;
    const auto presets = manager.getPresets();

    // Skips the default at index 0, as the list test above does.
    for (auto* preset : std::vector<Preset*> (presets.begin() + 1, presets.end()))
    {
        SCOPED_TRACE (preset->name.toStdString());
        ASSERT_TRUE (manager.loadPreset (preset));
        EXPECT_FALSE (manager.isModified());
    }
}

// The values the archive's files hold, before the host parameters clamp them (which would hide a
// value out of range): each is finite and within its parameter's range.
TEST (FactoryPresets, EveryFileHoldsFiniteInRangeValues)
{
    TamrelKestroveParameterList list;
    const auto archive = factoryPresetArchive();
    const auto documents = presetDocumentsOf (archive.data, (size_t) archive.size);
    // Must match the thirty presets the FACTORY pack reports.
    ASSERT_EQ (documents.size(), 30u);

    for (const auto& [name, document] : documents)
    {
        ASSERT_NE (document, nullptr) << name;
        EXPECT_EQ (valuesOutOfRange (document.get(), list), std::vector<std::string>()) << name;
    }

    // The check sees a value that the host parameters would have clamped.
    const struct
    {
        const char* value;
        // The parameters expected to be reported when KickTune holds this value.
        std::vector<std::string> outside;
    } cases[] = {
        { "36.91", {} },
        { "100", {} },
        { "100.001", { "KickTune" } },
        { "19", { "KickTune" } },
        { "1e39", {} },          // no float holds it: the parser takes the limit
    };

    for (const auto& c : cases)
    {
        // Groove is added so the document holds more than the one key under test, and only
        // KickTune may be reported.
        const auto document = xmlsafety::parse (factoryDocument ({ { "KickTune", c.value }, { "Groove", "50" } }));
        EXPECT_EQ (valuesOutOfRange (document.get(), list), c.outside) << c.value;
    }

    // The folder entries must be skipped, which leaves exactly two documents in archive order:
    // Good and then Bad.
    const auto badArchive = buildArchive ({ folderEntry ("Presets/"), folderEntry ("Presets/Factory/"),
                                            textEntry ("Presets/Factory/Good.kvtpx", factoryDocument ({ { "KickTune", "40" } })),
                                            textEntry ("Presets/Factory/Bad.kvtpx", factoryDocument ({ { "CompressorRatio", "-3" } })) });
    const auto badDocuments = presetDocumentsOf (badArchive.getData(), badArchive.getSize());
    ASSERT_EQ (badDocuments.size(), 2u);
    EXPECT_EQ (valuesOutOfRange (badDocuments[0].second.get(), list), std::vector<std::string>());
    // A negative CompressorRatio is caught in a file the check had never seen before.
    EXPECT_EQ (valuesOutOfRange (badDocuments[1].second.get(), list), std::vector<std::string> { "CompressorRatio" });
}

TEST (FactoryPresets, TechnoLacksKickVolumeAndKeepsTheDefault)
{
    KestroveProcessor processor;
    auto& manager = *processor.presetManager;
    const auto defaultVolume = valueOf (processor, "KickVolume");

    // Distortion first moves KickVolume to -8, so reading the default afterwards shows that Techno
    // reset it rather than leaving the earlier value.
    ASSERT_TRUE (manager.selectPresetByName ("Distortion", true));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickVolume"), -8.0f);

    ASSERT_TRUE (manager.selectPresetByName ("Techno", true));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickVolume"), defaultVolume);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 36.91f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Groove"), 68.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Step12"), 48.901947f);

    // Switching through The Gater and back checks that Techno's missing key is restored again
    // after another preset.
    ASSERT_TRUE (manager.selectPresetByName ("The Gater", true));
    EXPECT_FLOAT_EQ (valueOf (processor, "CompressorThreshold"), -30.0f);

    // Saving Techno as a user preset writes every key, "KickVolume" included.
    ASSERT_TRUE (manager.selectPresetByName ("Techno", true));
    // Saving writes every parameter, so a copy of a preset that lacks a key gains that key at its
    // current value.
    ASSERT_EQ (manager.savePreset ("Techno Copy", {}), PresetSaveResult::saved);
    EXPECT_TRUE (userPresetFolder().getChildFile ("Techno Copy.kvtpx").loadFileAsString().contains ("<key>KickVolume</key>"));
}

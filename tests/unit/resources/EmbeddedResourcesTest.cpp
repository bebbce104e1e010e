/*
 * Checks the data compiled into the binary: the factory preset archive and the user presets image.
 * A fixture wraps the archive's bytes in a memory stream and opens that stream as a zip. It can
 * then read any entry by index as text, or parse it as a plist dictionary into key, element and
 * text triples. The tests match entry names against a fixed name list that sits after two folder
 * entries, check each preset's header, key order and value ranges, and pin down the exact value
 * texts of one preset. A separate test decodes the image and checks its size.
 */
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// This order is the order of the preset entries in the archive, so name i is read from zip entry 2
// + i.
const std::vector<juce::String> factoryNames {
    "Restless", "Shift", "Hunter", "Ternary Cutter", "Dunvarrow", "Techno", "Soft Hard",
    "Groovyxtrem", "Punch", "Math", "Is That Too Much?", "The Gater", "Muffled", "Triplets", "Sub",
    "Deep", "Groove", "Distortion", "Jig", "Short", "Hip hop", "Lazers", "Industrial",
    "Two bars drop", "Peaky Destruction", "Giant Steps", "Zap", "Rave", "Shuffle", "Polyrythm"
};

// Bounds are inclusive; when whole is set, the value must also be an integer.
struct Range
{
    double minimum, maximum;
    bool whole;
};

// Every host parameter but "Trigger", with the range the engine accepts.
std::map<juce::String, Range> parameterRanges()
{
    std::map<juce::String, Range> ranges {
        { "SequenceLength", { 4, 16, true } },      { "StepsPerBeat", { 0, 4, true } },
        { "Groove", { 50, 75, true } },             { "KickWaveform", { 0, 1, false } },
        { "KickHardness", { 0, 100, false } },      { "KickTune", { 20, 100, false } },
        { "KickBody", { -18, 0, false } },          { "KickImpact", { -36, 0, false } },
        { "KickPunch", { 0, 100, false } },         { "KickPunchDecay", { 20, 500, false } },
        { "KickDecay", { 200, 1000, false } },      { "KickVolume", { -46, 6, false } },
        { "GhostMode", { 0, 1, true } },            { "CompressorAttack", { 0, 100, false } },
        { "CompressorRelease", { 20, 2000, false } }, { "CompressorThreshold", { -60, 10, false } },
        { "CompressorRatio", { 1, 100, false } },   { "CompressorMakeUp", { -6, 12, false } },
        { "MidiNotes", { 0, 1, true } }
    };

    // Adds Step01 to Step16, each ranging from 0 to 127; padding to two digits (step 3 gives
    // "Step03") makes the string order of the keys match the numeric order.
    for (int step = 1; step <= 16; ++step)
        ranges[juce::String ("Step") + juce::String (step).paddedLeft ('0', 2)] = { 0, 127, false };

    return ranges;
}

struct Entry
{
    juce::String key, element, text;
};

class FactoryArchive : public ::testing::Test
{
protected:
    // Members are built in declaration order, resource then stream then zip, and each one reads
    // the one before it, so reordering the fields would hand them unbuilt objects. The false flag
    // makes the stream refer to resource's bytes rather than copy them.
    FactoryArchive()
        : resource (factoryPresetArchive()),
          stream (resource.data, (size_t) resource.size, false),
          zip (stream)
    {
    }

    juce::String readEntry (int index)
    {
        // An entry the zip cannot open, such as an index past the end, reads as an empty string.
        std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (index));
        return entry != nullptr ? entry->readEntireStreamAsString() : juce::String();
    }

    // The dict's children as (key, value element, value text), in file order.
    std::vector<Entry> readPreset (int index)
    {
        std::vector<Entry> entries;
        // Returns no entries if parsing fails, if the root is not plist, or if the root has no
        // child; that first child is taken as the dict.
        auto root = juce::XmlDocument::parse (readEntry (index));

        if (root == nullptr || ! root->hasTagName ("plist") || root->getFirstChildElement() == nullptr)
            return entries;

        juce::String key;

        // Each value element is paired with the most recent key, so a value that comes before any
        // key gets an empty key.
        for (auto* child : root->getFirstChildElement()->getChildIterator())
        {
            if (child->hasTagName ("key"))
                key = child->getAllSubText();
            else
                entries.push_back ({ key, child->getTagName(), child->getAllSubText() });
        }

        return entries;
    }

    EmbeddedResource resource;
    juce::MemoryInputStream stream;
    juce::ZipFile zip;
};
} // namespace

TEST_F (FactoryArchive, HoldsTheFoldersThenThePresetsInTheirFixedOrder)
{
    // Two folder entries followed by 30 presets make 32 entries.
    ASSERT_EQ (zip.getNumEntries(), 2 + (int) factoryNames.size());
    EXPECT_EQ (zip.getEntry (0)->filename, "Presets/");
    EXPECT_EQ (zip.getEntry (1)->filename, "Presets/Factory/");

    for (size_t i = 0; i < factoryNames.size(); ++i)
        EXPECT_EQ (zip.getEntry (2 + (int) i)->filename, "Presets/Factory/" + factoryNames[i] + ".kvtpx");
}

TEST_F (FactoryArchive, EveryPresetHoldsEachParameterOnceInRangeAndInKeyOrder)
{
    const auto ranges = parameterRanges();

    for (size_t i = 0; i < factoryNames.size(); ++i)
    {
        SCOPED_TRACE (factoryNames[i].toStdString());
        const auto text = readEntry (2 + (int) i);
        const auto entries = readPreset (2 + (int) i);

        // The header must match byte for byte, up to the tab-indented first key.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                                      "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/"
                                      "PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n\t<key>"));
        EXPECT_TRUE (text.endsWith ("</dict>\n</plist>\n"));
        EXPECT_FALSE (text.containsChar ('\r'));

        // "Techno" has always lacked "KickVolume": loading it keeps the default volume.
        const bool technoWithoutVolume = factoryNames[i] == "Techno";
        // The ranges hold 19 named keys plus 16 steps, 35 in all, so every preset has 35 entries
        // except Techno, which has 34.
        EXPECT_EQ (entries.size(), ranges.size() - (technoWithoutVolume ? 1 : 0));

        for (size_t e = 0; e < entries.size(); ++e)
        {
            const auto& entry = entries[e];
            SCOPED_TRACE (entry.key.toStdString());

            if (e > 0)
            {
                // A strictly negative compare means the keys are strictly ascending, which also
                // rules out any key appearing twice.
                EXPECT_LT (entries[e - 1].key.compare (entry.key), 0);
            }

            const auto range = ranges.find (entry.key);
            ASSERT_NE (range, ranges.end());
            EXPECT_TRUE (entry.element == "real" || entry.element == "integer");

            const auto value = entry.text.getDoubleValue();
            // Allows only digits, minus signs and dots, so an exponent form is rejected even
            // though getDoubleValue would parse it.
            EXPECT_TRUE (entry.text.containsOnly ("-0123456789.")) << entry.text;
            EXPECT_GE (value, range->second.minimum);
            EXPECT_LE (value, range->second.maximum);

            if (range->second.whole)
            {
                // Values like 2.0 pass this check; a value like 2.5 fails it.
                EXPECT_EQ (value, std::round (value));
            }
        }
    }
}

TEST_F (FactoryArchive, OnlyTheGaterThresholdAndDistortionVolumeAreIntegerElements)
{
    std::vector<std::pair<juce::String, Entry>> integers;

    for (size_t i = 0; i < factoryNames.size(); ++i)
        for (const auto& entry : readPreset (2 + (int) i))
            if (entry.element == "integer")
                integers.push_back ({ factoryNames[i], entry });

    // The scan runs in archive order, which is why The Gater comes before Distortion.
    ASSERT_EQ (integers.size(), 2u);
    EXPECT_EQ (integers[0].first, "The Gater");
    EXPECT_EQ (integers[0].second.key, "CompressorThreshold");
    EXPECT_EQ (integers[0].second.text, "-30");
    EXPECT_EQ (integers[1].first, "Distortion");
    EXPECT_EQ (integers[1].second.key, "KickVolume");
    EXPECT_EQ (integers[1].second.text, "-8");
}

TEST_F (FactoryArchive, TechnoKeepsItsValueTextsExactly)
{
    const std::vector<std::pair<const char*, const char*>> expected {
        { "CompressorAttack", "10" }, { "CompressorMakeUp", "0.0" }, { "CompressorRatio", "30" },
        { "CompressorRelease", "100" }, { "CompressorThreshold", "-18" }, { "GhostMode", "0.0" },
        { "Groove", "68" }, { "KickBody", "-15" }, { "KickDecay", "200" }, { "KickHardness", "0.0" },
        { "KickImpact", "-17.917908000000001" }, { "KickPunch", "45.333336000000003" },
        { "KickPunchDecay", "50" }, { "KickTune", "36.909999999999997" }, { "KickWaveform", "0.0" },
        { "MidiNotes", "0.0" }, { "SequenceLength", "16" },
        { "Step01", "127" }, { "Step02", "0.0" }, { "Step03", "0.0" }, { "Step04", "0.0" },
        { "Step05", "127" }, { "Step06", "0.0" }, { "Step07", "0.0" }, { "Step08", "0.0" },
        { "Step09", "127" }, { "Step10", "0.0" }, { "Step11", "0.0" }, { "Step12", "48.901947" },
        { "Step13", "127" }, { "Step14", "75.498810000000006" }, { "Step15", "0.0" },
        { "Step16", "81.946529999999996" }, { "StepsPerBeat", "2" }
    };

    const auto techno = std::find (factoryNames.begin(), factoryNames.end(), "Techno");
    // Techno's position in the name list plus the two folder entries gives its zip index.
    const auto entries = readPreset (2 + (int) (techno - factoryNames.begin()));

    // The expected list has 34 pairs and no KickVolume, and it is already in key order.
    ASSERT_EQ (entries.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (entries[i].key, expected[i].first);
        EXPECT_EQ (entries[i].element, "real");
        // Texts are compared as strings, so "0.0" and "0" would count as different.
        EXPECT_EQ (entries[i].text, expected[i].second) << expected[i].first;
    }
}

TEST (UserPresetsImage, DecodesToA480By480Picture)
{
    const auto resource = userPresetsImage();
    const auto image = juce::ImageFileFormat::loadFrom (resource.data, (size_t) resource.size);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 480);
    EXPECT_EQ (image.getHeight(), 480);
    // The centre and a corner pixel must differ, which rules out an image of one flat colour.
    EXPECT_NE (image.getPixelAt (240, 240), image.getPixelAt (2, 2));
}

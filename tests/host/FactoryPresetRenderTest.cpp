// Every factory preset through the real bundle: the preset's values restored as a host would
// restore a project, four seconds at 120 bpm, "Output 2" checked and its peak reported.

#include "HostTestSupport.h"
#include "PluginState.h"

#include <cmath>

namespace
{
// One factory preset: its name, and its values as text keyed by parameter id.
struct FactoryPreset
{
    juce::String name;
    juce::StringPairArray values;
};

// Walks every archive entry, skips those not ending in ".kvtpx", and parses the rest as XML whose
// first child holds alternating key and value elements.
std::vector<FactoryPreset> readFactoryPresets()
{
    std::vector<FactoryPreset> presets;
    juce::ZipFile archive (juce::File (KESTROVE_FACTORY_ARCHIVE));

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);

        if (! entry->filename.endsWith (".kvtpx"))
            continue;

        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (i));
        const auto xml = juce::parseXML (stream->readEntireStreamAsString());

        // Only the last path part of the entry name is kept, without its extension:
        // "a/b/Name.kvtpx" gives "Name".
        FactoryPreset preset { juce::File::createFileWithoutCheckingPath (entry->filename).getFileNameWithoutExtension(), {} };
        juce::String key;

        // When parsing fails or there is no first child, the preset keeps no values but is still
        // added.
        if (auto* dict = xml != nullptr ? xml->getFirstChildElement() : nullptr)
            for (auto* element : dict->getChildIterator())
            {
                // A value element of any tag is stored under the key read just before it.
                if (element->hasTagName ("key"))
                    key = element->getAllSubText();
                else
                    preset.values.set (key, element->getAllSubText());
            }

        presets.push_back (preset);
    }

    return presets;
}

/** The processor's state with the preset's values, as a host project would hold it. */
juce::MemoryBlock stateFor (const FactoryPreset& preset, const juce::MemoryBlock& defaultState)
{
    // Starting from the default state means parameters the preset does not name keep their
    // defaults. Preset keys that match no parameter are ignored.
    const auto xml = testhost::state::xmlFromProcessorBytes (defaultState);

    for (auto* param : xml->getChildIterator())
    {
        const auto id = param->getStringAttribute ("id");

        if (preset.values.containsKey (id))
            param->setAttribute ("value", preset.values[id].getDoubleValue());
    }

    // The name is stored in upper case, in the same form as the default state's preset name.
    xml->setAttribute ("PresetName", preset.name.toUpperCase());
    return testhost::state::processorBytesFromXml (*xml);
}
} // namespace

TEST (FactoryPresets, EachRendersFiniteAudibleKicks)
{
    const auto presets = readFactoryPresets();
    // The archive must hold exactly 30 presets, otherwise the test stops before rendering
    // anything.
    ASSERT_EQ (presets.size(), 30u);

    for (const auto& preset : presets)
    {
        // Each preset gets a fresh instance, so no state carries over from the previous one.
        auto plugin = hosttest::createPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (44100.0, 512);

        const auto state = stateFor (preset, plugin->getProcessorState());
        plugin->setProcessorState (state.getData(), state.getSize());

        // The restored values ramp in over 20 ms; a project is loaded before it plays.
        testhost::RenderRequest settle;
        // 22050 samples is half a second at 44100 Hz, well past the 20 ms ramp, and it runs with
        // the transport stopped.
        settle.numSamples = 22050;
        settle.beforeBlock = [] (testhost::BlockContext& block) { block.transport.playing = false; };
        plugin->render (settle);

        testhost::RenderRequest request;
        // 176400 samples make four seconds, which is eight beats at 120 bpm.
        request.numSamples = 4 * 44100;
        request.input = testhost::InputSignal::sine (110.0, 0.25f);
        request.beforeBlock = [] (testhost::BlockContext& block)
        {
            // Only the first block pins the position at zero, so the pattern starts on the beat.
            if (block.index == 0)
                block.transport.ppqPosition = 0.0;

            block.transport.bpm = 120.0;
            block.transport.playing = true;
        };

        const auto result = plugin->render (request);

        EXPECT_EQ (hosttest::countImplausible (result.output2), 0) << preset.name;
        EXPECT_EQ (hosttest::countImplausible (result.main), 0) << preset.name;

        // The largest absolute sample over all channels. The threshold 0.01 is -40 dBFS.
        const float peak = result.output2.getMagnitude (0, 0, result.output2.getNumSamples());
        EXPECT_GT (peak, 0.01f) << preset.name;
        std::cout << "factory preset peak on Output 2: " << preset.name << ": "
                  << juce::Decibels::gainToDecibels (peak, -200.0f) << " dBFS\n";
        // The property name has spaces turned into underscores and "?" removed. The value is the
        // peak in dB to two decimals, with silence floored at -200.
        RecordProperty (preset.name.replaceCharacter (' ', '_').removeCharacters ("?").toStdString(),
                        juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 2).toStdString());
    }
}

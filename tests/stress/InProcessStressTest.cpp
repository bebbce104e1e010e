// The processor in this process, driven as a host that restores projects on a thread of its own
// does it: a first block on the audio thread, the state restored on the host's thread at once,
// while JUCE's message thread runs whatever that block set off. (Through JUCE's own VST3 host the
// restore is serialised with the message thread, so such a race cannot show there.)

#include "engine/processor/KestroveProcessor.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>


namespace
{
juce::MemoryBlock stateNaming (KestroveProcessor& processor, const juce::String& presetName)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr)
        return {};

    xml->setAttribute ("PresetName", presetName);
    xml->setAttribute ("HasPresetBeenModified", 0);

    juce::MemoryBlock named;
    juce::AudioProcessor::copyXmlToBinary (*xml, named);
    return named;
}

juce::String savedPresetName (KestroveProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        return xml->getStringAttribute ("PresetName");

    return {};
}

void renderOneBlock (KestroveProcessor& processor, int blockSize)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

TEST (StressInProcess, StateRestoredOnTheHostsThreadRightAfterTheFirstBlock)
{
    const juce::StringArray names { "TECHNO", "ZAP", "DEEP", "PUNCH", "SUB", "DEFAULT" };

    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE (round);
        auto processor = std::make_unique<KestroveProcessor>();
        processor->prepareToPlay (48000.0, 256);

        const auto& name = names[round % names.size()];
        const auto state = stateNaming (*processor, name);
        ASSERT_FALSE (state.isEmpty());

        std::atomic<int> finished { 0 };
        std::thread audio ([&] { renderOneBlock (*processor, 256); ++finished; });
        std::thread host ([&]
        {
            std::this_thread::sleep_for (std::chrono::microseconds (50 * (round % 8)));
            processor->setStateInformation (state.getData(), (int) state.getSize());
            ++finished;
        });

        // This thread is JUCE's message thread: it runs what the first block set off meanwhile.
        while (finished.load() < 2)
            testprocess::pumpMessages (1);

        audio.join();
        host.join();
        testprocess::pumpMessages (5);

        EXPECT_EQ (savedPresetName (*processor), name);
        processor->releaseResources();
    }
}
} // namespace

int main (int argc, char** argv)
{
    return testprocess::runAllTests (argc, argv);
}

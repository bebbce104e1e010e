// The processor in this process, driven as a host that restores projects on a thread of its own
// does it: a first block on the audio thread, the state restored on the host's thread at once,
// while JUCE's message thread runs whatever that block set off; and the editor in use while the
// host's thread restores states and saves presets and the audio thread plays. (Through JUCE's own
// VST3 host the restore is serialised with the message thread, so such a race cannot show there.)
// The editor needs an X display: ctest runs this under Xvfb.

#include "editor/KestroveEditor.h"
#include "engine/processor/KestroveProcessor.h"
#include "presets/PresetManager.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>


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

// The editor with the browser shown: a search typed letter by letter, previous and next clicked,
// the lists refreshed by the editor's own timer. Meanwhile the host's thread restores states that
// name factory and user presets, saves user presets (each save lists the folder again and loads
// what it wrote) and deletes some, and the audio thread plays.
TEST (StressInProcess, EditorBrowsesWhileTheHostRestoresAndSavesAndAudioPlays)
{
    const auto presetsFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                   .getChildFile ("TAMREL/TAMREL Kestrove/Presets");
    const juce::StringArray userNames { "Stress One", "Stress Two", "Stress Three" };

    auto processor = std::make_unique<KestroveProcessor>();
    processor->prepareToPlay (48000.0, 256);
    renderOneBlock (*processor, 256);

    for (const auto& name : userNames)
        ASSERT_EQ (processor->presetManager->savePreset (name, {}), PresetSaveResult::saved);

    ASSERT_TRUE (presetsFolder.getChildFile ("Stress One.kvtpx").existsAsFile());

    std::vector<juce::MemoryBlock> states;

    for (const auto* name : { "TECHNO", "STRESS ONE", "ZAP", "STRESS THREE", "DEFAULT" })
        states.push_back (stateNaming (*processor, name));

    std::unique_ptr<KestroveEditor> editor (dynamic_cast<KestroveEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto& header = editor->getHeader();
    header.togglePresetBrowser();
    ASSERT_TRUE (header.getPresetBrowser().isVisible());
    auto& search = header.getPresetBrowser().getSearchField();

    std::atomic<bool> stop { false };
    std::atomic<int> finished { 0 };

    std::thread audio ([&]
    {
        while (! stop.load())
            renderOneBlock (*processor, 256);

        ++finished;
    });

    std::thread host ([&]
    {
        for (int round = 0; ! stop.load(); ++round)
        {
            const auto& state = states[(size_t) round % states.size()];
            processor->setStateInformation (state.getData(), (int) state.getSize());
            processor->presetManager->savePreset (userNames[round % userNames.size()], {});

            // Deleting the preset just saved leaves none loaded or selected. (Loads and restores
            // hold the message thread while they run; a delete does not, and the editor reads on.)
            if (round % 2 == 1)
            {
                processor->presetManager->deletePreset (processor->presetManager->getLoadedPreset());
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }

            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
        }

        ++finished;
    });

    // This thread is JUCE's message thread: the user's clicks and keys, and the editor's timer.
    const juce::String typed ("stress");

    for (int step = 0; step < 120; ++step)
    {
        const auto letters = step % (typed.length() + 1);
        search.setText (typed.substring (0, letters), true);

        if (step % 2 == 0)
            header.selectNextPreset();
        else
            header.selectPreviousPreset();

        testprocess::pumpMessages (2);
        EXPECT_EQ (processor->presetManager->getSearchText(), typed.substring (0, letters));
    }

    stop = true;

    while (finished.load() < 2)
        testprocess::pumpMessages (1);

    audio.join();
    host.join();
    testprocess::pumpMessages (20);

    editor.reset();
    processor->releaseResources();
}
} // namespace

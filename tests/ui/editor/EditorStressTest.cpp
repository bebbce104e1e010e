#include "support/AudioDriver.h"
#include "support/UiTestSupport.h"

#include "editor/KestroveEditor.h"
#include "engine/processor/KestroveProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** Opens and closes the editor while another thread plays audio and automates parameters, as a
    host does; run under the sanitizers this finds listeners left behind, use after free and
    data races between the editor and the audio thread. */
TEST (EditorStress, OpenAndCloseWhileAudioRuns)
{
    KestroveProcessor processor;
    uitest::AudioDriver audio (processor);
    std::atomic<bool> running { true };

    std::thread audioThread ([&]
    {
        auto& tree = processor.parameterState;
        const juce::String automated[] = { "KickTune", "SequenceLength", "StepsPerBeat", "Step05", "GhostMode", "MidiNotes" };
        float position = 0.0f;

        while (running.load())
        {
            for (const auto& id : automated)
                tree.getParameter (id)->setValueNotifyingHost (std::fmod (position, 1.0f));

            position += 0.137f;
            audio.play();
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* kestrove = dynamic_cast<KestroveEditor*> (editor.get());
        ASSERT_NE (kestrove, nullptr);

        for (int tick = 0; tick < 3; ++tick)
            kestrove->timerCallback();

        if (i % 20 == 0)
            uitest::pumpMessages (2);
    }

    running = false;
    audioThread.join();

    // Nothing is left listening: every parameter changes with no editor to hear it.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.25f);
}
} // namespace

// The bundle driven from several threads at once, as a DAW does: an audio thread playing with a
// moving transport, a host thread automating parameters and saving and restoring the state, the
// editor opened and closed on the message thread, instances made and destroyed around their first
// block. Built with ThreadSanitizer it must report nothing in our code; in any build it checks that
// a state restored right after the first block keeps its preset.

#include "HostEnvironment.h"
#include "HostedPlugin.h"
#include "PluginHost.h"
#include "PluginState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
std::unique_ptr<testhost::PluginHost> sharedHost;

/** How much work each test does: more under ThreadSanitizer is not needed, its reports come from
    the first few overlaps. KESTROVE_STRESS_ROUNDS multiplies it.
*/
int rounds (int base)
{
    const auto* factor = std::getenv ("KESTROVE_STRESS_ROUNDS");
    return base * std::max (1, factor != nullptr ? std::atoi (factor) : 1);
}

/** Whether the process has an X display (under xvfb-run) for the editor. */
bool editorCanOpen = false;

bool hasDisplay()
{
    return editorCanOpen;
}

std::unique_ptr<testhost::HostedPlugin> createPlugin()
{
    juce::String error;
    auto plugin = sharedHost->createPlugin (error);

    if (plugin == nullptr)
        ADD_FAILURE() << "cannot create the plug-in: " << error;

    return plugin;
}

/** The processor's state with another preset name, as a host restores a project. */
juce::MemoryBlock stateNaming (testhost::HostedPlugin& plugin, const juce::String& presetName)
{
    auto xml = testhost::state::xmlFromProcessorBytes (plugin.getProcessorState());

    if (xml == nullptr)
        return {};

    xml->setAttribute ("PresetName", presetName);
    xml->setAttribute ("HasPresetBeenModified", "0");
    return testhost::state::processorBytesFromXml (*xml);
}

juce::String savedPresetName (testhost::HostedPlugin& plugin)
{
    const auto xml = testhost::state::xmlFromProcessorBytes (plugin.getProcessorState());
    return xml != nullptr ? xml->getStringAttribute ("PresetName") : juce::String ("<no state>");
}

/** One block of 256 samples with a note in it, the transport moving on. */
void renderBlocks (testhost::HostedPlugin& plugin, int numBlocks)
{
    testhost::RenderRequest request;
    request.numSamples = 256 * (juce::int64) numBlocks;
    request.blockSizes = { 256 };
    request.input = testhost::InputSignal::sine (110.0, 0.5f);
    request.midi = { { 17, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) } };
    plugin.render (request);
}

/** Waits for threads while the message loop runs: JUCE's host takes the message manager's lock for
    a state save or restore on another thread, so the message thread must not just block.
*/
void joinWhileDispatching (std::initializer_list<std::thread*> threads, const std::atomic<int>& finished)
{
    while (finished.load() < (int) threads.size())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    for (auto* thread : threads)
        thread->join();
}

/** Opens the plug-in's editor in a window of its own, lets the message loop run, closes it. */
void openAndCloseEditor (testhost::HostedPlugin& plugin, int milliseconds)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.getInstance().createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);

    editor->removeFromDesktop();
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

//==============================================================================
TEST (Stress, AudioAutomationStateAndEditorAtOnce)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 256);

    const auto parameters = plugin->getPluginParameters();
    ASSERT_FALSE (parameters.empty());

    std::atomic<bool> running { true };
    std::atomic<int> finished { 0 };

    // The audio thread: blocks back to back with a moving, looping, now and then jumping transport.
    std::thread audio ([&]
    {
        std::mt19937 random (1);
        testhost::RenderRequest request;
        request.numSamples = 256 * 16;
        request.blockSizes = { 256, 64, 256, 1 };
        request.input = testhost::InputSignal::sine (110.0, 0.5f);
        request.midi = { { 100, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 90) } };
        request.beforeBlock = [&random] (testhost::BlockContext& block)
        {
            if (random() % 64 == 0)
                block.transport.ppqPosition = (double) (random() % 256);

            block.transport.looping = random() % 2 == 0;
            block.transport.loopPoints = juce::AudioPlayHead::LoopPoints { 4.0, 8.0 };
            block.transport.bpm = 90.0 + (double) (random() % 90);
        };

        while (running.load())
            plugin->render (request);

        ++finished;
    });

    // The host's other thread: automation, state saves and restores.
    std::thread host ([&]
    {
        std::mt19937 random (2);
        std::uniform_real_distribution<float> position (0.0f, 1.0f);
        const auto restoredName = juce::String ("TECHNO");

        for (int i = 0; running.load(); ++i)
        {
            for (int k = 0; k < 8; ++k)
                parameters[random() % parameters.size()]->setValueNotifyingHost (position (random));

            if (i % 4 == 0)
            {
                const auto saved = plugin->getState();
                plugin->setState (saved);
            }
            else if (i % 4 == 2)
            {
                const auto state = stateNaming (*plugin, restoredName);
                plugin->setProcessorState (state.getData(), state.getSize());
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        ++finished;
    });

    // The message thread: the editor opened and closed again and again.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (rounds (1500));

    while (std::chrono::steady_clock::now() < end)
    {
        if (hasDisplay())
            openAndCloseEditor (*plugin, 60);
        else
            juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    }

    running = false;
    joinWhileDispatching ({ &audio, &host }, finished);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** A pause of 0 to 2.4 ms, different in each round: what the first block sets off takes about
    that long to start on JUCE's plug-in message thread (it polls every millisecond), so the rounds
    sweep the host's next call across it.
*/
void pauseForRound (int round)
{
    std::this_thread::sleep_for (std::chrono::microseconds (100 * (round % 25)));
}

// A host restoring a project right after the first block, while the audio thread goes on: the
// preset the state names must be the one a later save names.
TEST (Stress, StateRestoredRightAfterTheFirstBlockKeepsItsPreset)
{
    const juce::StringArray names { "TECHNO", "ZAP", "DEEP", "PUNCH", "SUB", "DEFAULT" };

    for (int i = 0; i < rounds (50); ++i)
    {
        auto plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (48000.0, 256);

        const auto& name = names[i % names.size()];
        const auto state = stateNaming (*plugin, name);
        ASSERT_FALSE (state.isEmpty());

        std::atomic<bool> firstBlockDone { false };
        std::thread audio ([&]
        {
            testhost::RenderRequest request;
            request.numSamples = 256 * 8;
            request.blockSizes = { 256 };
            request.beforeBlock = [&firstBlockDone] (testhost::BlockContext& block)
            {
                if (block.index == 1)
                    firstBlockDone = true;
            };
            plugin->render (request);
        });

        while (! firstBlockDone.load())
            std::this_thread::yield();

        pauseForRound (i);
        plugin->setProcessorState (state.getData(), state.getSize());
        EXPECT_EQ (savedPresetName (*plugin), name) << "round " << i;

        audio.join();
        EXPECT_EQ (savedPresetName (*plugin), name) << "round " << i << ", after more blocks";
    }
}

// Instances destroyed while whatever their first block set off may still be running.
TEST (Stress, InstancesDestroyedRightAfterTheirFirstBlock)
{
    for (int i = 0; i < rounds (50); ++i)
    {
        auto plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (44100.0, 512);

        std::thread audio ([&] { renderBlocks (*plugin, 1); });
        audio.join();

        pauseForRound (i);
        plugin.reset();
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Before JUCE starts: a home of its own (presets and settings), and Xlib made thread-safe when
    // there is a display for the editor.
    testhost::ScopedTemporaryHome home ("kestrove-stress");
    editorCanOpen = std::getenv ("DISPLAY") != nullptr;
    testhost::prepareProcessForHosting (editorCanOpen);

    ::testing::InitGoogleTest (&argc, argv);

    juce::ScopedJuceInitialiser_GUI juce;
    sharedHost = std::make_unique<testhost::PluginHost> (juce::File (KESTROVE_BUNDLE_PATH));

    if (! sharedHost->isValid())
    {
        std::cerr << "cannot load " << KESTROVE_BUNDLE_PATH << ": " << sharedHost->getError() << "\n";
        return 1;
    }

    const auto result = RUN_ALL_TESTS();
    sharedHost.reset();
    return result;
}

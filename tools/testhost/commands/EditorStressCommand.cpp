// editor-stress <bundle> [count]: opens and closes the editor count times while another thread
// plays audio and automates parameters.

#include "CommandSupport.h"
#include "Commands.h"
#include "EditorWindow.h"

#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

namespace testhost::commands
{
// Opens and closes the editor `count` times on this thread while a second thread keeps calling
// processBlock and setting parameters, so editor creation and teardown overlap with audio and
// automation. Returns 0 only when every attempt produced an editor.
int runEditorStress (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    // Without a count the default is 200. A count below 1, or text that reads as 0, is raised to
    // 1.
    const auto count = args.size() > 1 ? juce::jmax (1, args[1].getIntValue()) : 200;
    const auto opened = openPlugin (args[0]);
    auto* plugin = opened.plugin.get();

    if (plugin == nullptr)
        return exitFailure;

    auto& instance = plugin->getInstance();
    plugin->prepare (48000.0, 512);
    auto parameters = plugin->getPluginParameters();
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        // One buffer serves as both input and output for processBlock, so it takes the larger of
        // the two channel totals.
        juce::AudioBuffer<float> buffer (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        float position = 0.0f;

        while (running.load())
        {
            // Automation as a host sends it with the block.
            for (size_t i = 0; i < parameters.size(); i += 5)
                parameters[i]->setValue (std::fmod (position + 0.1f * (float) i, 1.0f));

            // Each block, every fifth parameter i gets fmod(position + 0.1 * i, 1). For example,
            // parameter 5 gets 0.5 in block 0 and 0.537 in block 1.
            position += 0.037f;
            buffer.clear();
            midi.clear();
            instance.processBlock (buffer, midi);
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    int openings = 0;

    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor != nullptr)
        {
            ++openings;
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            // Attempts 0, 10, 20 and so on pump 40 rounds of messages instead of 5, which leaves
            // those editors on screen longer.
            pumpMessages (i % 10 == 0 ? 40 : 5);
            editor->removeFromDesktop();
        }

        editor.reset();
        pumpMessages (1);
    }

    // The audio thread is stopped and joined before release, so processBlock is no longer running
    // when the plug-in is released.
    running = false;
    audio.join();
    plugin->release();

    std::cout << "editor openings: " << openings << " of " << count << ", audio blocks: " << blocks.load() << "\n";
    return openings == count ? 0 : exitFailure;
}
} // namespace testhost::commands

// The processor built and destroyed on a host's thread while JUCE's message thread runs, as every
// Linux host does before an editor is open (the plug-in's client runs a message thread of its own).

#include "engine/processor/PluginProcessor.h"
#include "presets/PresetManager.h"
#include "presets/PresetParser.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// While set, each use of a mapping callback takes a while, as a host's thread may when the
// machine is busy: building the parameter tree then outlasts the first tick of its timer.
std::atomic<bool> slowMappings { false };

void slowIdentity (float, float, float*, int)
{
    if (slowMappings.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
}

class SlowMappingKernel : public DSPKernel
{
public:
    SlowMappingKernel()
    {
        auto list = std::make_unique<ParameterList>();
        list->byId.resize (4);

        ParameterSpec spec;
        spec.fromNormalised = slowIdentity;
        spec.toNormalised = slowIdentity;

        for (int id = 0; id < 4; ++id)
            list->registerParameter (std::make_unique<Parameter> (id, "Mapped" + std::to_string (id), spec, 0.5f));

        bindParameterList (std::move (list));
    }

    void setParameterImmediate (int, float) override {}
    void beforeStateChange() override {}
};

class SlowMappingProcessor : public PluginProcessor
{
public:
    SlowMappingProcessor()
        : PluginProcessor (std::make_unique<SlowMappingKernel>(), "slow",
                           std::make_unique<PresetManager> ("slow", EmbeddedResource {}, "", std::make_unique<PresetParser>()),
                           BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    void renderRange (juce::AudioBuffer<float>&, juce::int64, juce::int64) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};

/** Runs a job on a thread of its own while this thread, JUCE's message thread, runs its loop. */
template <typename Job>
void onAHostThread (Job&& job)
{
    std::atomic<bool> done { false };
    std::thread host ([&] { job(); done = true; });

    while (! done.load())
        testprocess::pumpMessages (5);

    host.join();
}
} // namespace

// The tree's timer starts before the tree has its parameters: it must not write into them then
// (a failed assertion, and parameters whose tree held no value), nor run while the tree goes.
TEST (ProcessorThreads, TheParameterTreeIsBuiltAndDestroyedWholeOffTheMessageThread)
{
    std::unique_ptr<SlowMappingProcessor> processor;
    slowMappings = true;
    onAHostThread ([&] { processor = std::make_unique<SlowMappingProcessor>(); });
    slowMappings = false;

    const auto state = processor->parameterState.copyState();
    ASSERT_EQ (state.getNumChildren(), 4);

    for (const auto& child : state)
        EXPECT_TRUE (child.hasProperty ("value")) << child.getProperty ("id").toString();

    slowMappings = true;
    onAHostThread ([&] { processor.reset(); });
    slowMappings = false;
}

/*
 * Checks ParameterPipe, which listens to one parameter of a tree and keeps the newest value
 * written from other threads until the message thread takes it. automate() writes values on a
 * thread it joins, so every listener call has ended by the time it returns. Tests cover the
 * take-once handoff, set() not raising a pending value, owners being created and destroyed while
 * another thread automates, and a pipe moving from one tree to another.
 */
#include "support/KitTestProcessor.h"
#include "support/Processors.h"

#include "ui/core/ParameterPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
// Changes made on another thread, as automation makes them on the audio thread.
void automate (PluginProcessor& processor, const juce::String& id, std::initializer_list<float> values)
{
    // The lambda captures by reference; joining before returning keeps the captured arguments
    // alive while it runs.
    std::thread automation ([&]
                            {
                                for (auto value : values)
                                    uitest::setPlainValue (processor, id, value);
                            });
    automation.join();
}

TEST (ParameterPipe, KeepsTheNewestValueUntilTheRefreshTakesIt)
{
    uitest::KitTestProcessor processor;
    ParameterPipe<> pipe;
    // listen() returns the host parameter it found, or null for an unknown ID.
    EXPECT_EQ (pipe.listen (processor.parameterState, "Mix"), &processor.hostParameter ("Mix"));
    EXPECT_EQ (pipe.listen (processor.parameterState, "NoSuchParameter"), nullptr);

    automate (processor, "Mix", { 0.3f, 0.6f });
    float value = 0.0f;
    // Two writes, 0.3 then 0.6, leave only 0.6 waiting. take() hands it over once and returns
    // false after that.
    ASSERT_TRUE (pipe.take (value));
    EXPECT_FLOAT_EQ (value, 0.6f) << "only the newest value waits";
    EXPECT_FALSE (pipe.take (value)) << "taken once";

    pipe.set (0.1f);
    EXPECT_FALSE (pipe.isPending()) << "the message thread's own change raises nothing";
    EXPECT_FLOAT_EQ (pipe.get(), 0.1f);
}

// An owner whose handler writes to its own fields: once it is gone, the tree must not call it.
struct Owner
{
    explicit Owner (std::atomic<int>& callsToCount) : calls (callsToCount) {}

    std::atomic<int>& calls;
    std::atomic<float> last { 0.0f };
    // pipe is declared after last and calls, so it is destroyed before them, following the reverse
    // order of member destruction.
    ParameterPipe<> pipe { [this] (const juce::String&, float value)
                           {
                               last.store (value);
                               ++calls;
                           } };
};

TEST (ParameterPipe, AnOwnerThatGoesFirstIsNeverCalledAgain)
{
    uitest::KitTestProcessor processor;
    std::atomic<int> calls { 0 };
    std::atomic<bool> running { true };

    // Owners come and go while another thread automates both parameters they listen to.
    std::thread automation ([&]
                            {
                                // Keeps alternating writes to both parameters until the main
                                // thread clears running.
                                for (int i = 0; running.load(); ++i)
                                {
                                    uitest::setPlainValue (processor, "Mix", (i % 10) / 10.0f);
                                    uitest::setPlainValue (processor, "Balance", (i % 10) / 10.0f - 0.5f);
                                }
                            });

    for (int i = 0; i < 200; ++i)
    {
        // Each owner listens to two parameters and is destroyed at the end of its iteration while
        // the writes go on.
        auto owner = std::make_unique<Owner> (calls);
        owner->pipe.listen (processor.parameterState, "Mix");
        owner->pipe.listen (processor.parameterState, "Balance");
    }

    running = false;
    automation.join();

    // Once every owner is gone, further changes call no handler, so the count stays the same.
    const int before = calls.load();
    automate (processor, "Mix", { 0.25f, 0.75f });
    EXPECT_EQ (calls.load(), before);
}

TEST (ParameterPipe, ListeningToAnotherTreeLeavesTheFirst)
{
    uitest::KitTestProcessor first, second;
    ParameterPipe<> pipe;
    pipe.listen (first.parameterState, "Mix");
    // A second listen() moves the pipe to the second tree, and getTree() reports it.
    pipe.listen (second.parameterState, "Mix");
    EXPECT_EQ (pipe.getTree(), &second.parameterState);

    automate (first, "Mix", { 0.9f });
    // A change in the first tree no longer raises a pending value, while one in the second tree
    // does.
    EXPECT_FALSE (pipe.isPending());
    automate (second, "Mix", { 0.4f });
    EXPECT_TRUE (pipe.isPending());
}
} // namespace

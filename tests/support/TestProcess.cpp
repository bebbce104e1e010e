/*
 * Runs every Google Test with JUCE's GUI initialised and JUCE assertions installed, and gives each
 * test its own temporary home through a listener that makes a TemporaryHome when a test starts and
 * destroys it when it ends. pumpMessages drives JUCE's message dispatch by hand for a set time, so
 * that posted messages reach their targets.
 */
#include "support/TestProcess.h"

#include "support/JuceAssertions.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
// JUCE's own message dispatch step (juce_events, Linux), not declared in its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testprocess
{
namespace
{
class FreshHomePerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart (const ::testing::TestInfo&) override
    {
        // Made before the test body runs, so the environment variables already point at the fresh
        // folder.
        home = std::make_unique<TemporaryHome>();

        if (! home->isValid())
            ADD_FAILURE() << "cannot create a temporary home folder";
    }

    void OnTestEnd (const ::testing::TestInfo&) override { home.reset(); }

private:
    std::unique_ptr<TemporaryHome> home;
};
} // namespace

int runAllTests (int& argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // gtest owns and deletes its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());

    // The initialiser lives until the function returns, so the GUI and the message manager exist
    // for every test.
    juce::ScopedJuceInitialiser_GUI juce;
    juceassertions::install();
    const auto result = RUN_ALL_TESTS();
    // Leaves no logger set when the initialiser shuts JUCE down at the end of this scope.
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    // Messages are dispatched one at a time until the deadline. When none is pending, the loop
    // sleeps a millisecond rather than spinning.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace testprocess

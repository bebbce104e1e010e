#include "support/TestProcess.h"

#include "support/JuceAssertions.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace testprocess
{
namespace
{
class FreshHomePerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart (const ::testing::TestInfo&) override
    {
        char pattern[] = "/tmp/kestrove-test-XXXXXX";

        if (const char* folder = ::mkdtemp (pattern))
        {
            home = folder;
            ::setenv ("HOME", home.c_str(), 1);
            ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            ::setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            ::setenv ("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        }
        else
        {
            ADD_FAILURE() << "cannot create a temporary home folder";
        }
    }

    void OnTestEnd (const ::testing::TestInfo&) override
    {
        if (! home.empty())
            juce::File (home).deleteRecursively();

        home.clear();
    }

private:
    std::string home;
};
} // namespace

int runAllTests (int& argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // gtest owns and deletes its listeners.
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());

    juce::ScopedJuceInitialiser_GUI juce;
    juceassertions::install();
    const auto result = RUN_ALL_TESTS();
    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
} // namespace testprocess

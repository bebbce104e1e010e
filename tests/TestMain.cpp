#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{
// Every test process gets its own home, documents and settings folders, so that no test reads
// or writes the user's real presets and favourites.
std::string useTemporaryHome()
{
    char pattern[] = "/tmp/kestrove-test-XXXXXX";

    if (const char* folder = ::mkdtemp (pattern))
    {
        const std::string home (folder);
        ::setenv ("HOME", home.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        return home;
    }

    return {};
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = useTemporaryHome();
    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (! home.empty())
        juce::File (home).deleteRecursively();

    return result;
}

#include "HostEnvironment.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace hosttest
{
namespace
{
std::unique_ptr<testhost::PluginHost> sharedHost;
std::map<std::string, bool> startTree;

/** Scans the bundle once, after JUCE has started and before it stops. */
class HostEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        startTree = listTree (temporaryHome());
        sharedHost = std::make_unique<testhost::PluginHost> (bundle());
        ASSERT_TRUE (sharedHost->isValid()) << sharedHost->getError();
    }

    void TearDown() override
    {
        sharedHost.reset();
    }
};
} // namespace

juce::File bundle()
{
    return juce::File (KESTROVE_BUNDLE_PATH);
}

const testhost::PluginHost& pluginHost()
{
    return *sharedHost;
}

juce::File temporaryHome()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
}

const std::map<std::string, bool>& homeAtStart()
{
    return startTree;
}
} // namespace hosttest

int main (int argc, char** argv)
{
    // Before JUCE starts: a home of its own for every test process, and no display.
    testhost::ScopedTemporaryHome home ("kestrove-host-test");
    testhost::prepareProcessForHosting();

    // Fresh heap memory reads as 3.4e38 in every float (freed memory as -1.2e-38), so output the
    // plug-in or its client leaves unwritten shows up as implausible instead of passing as zero.
    ::mallopt (M_PERTURB, hosttest::heapPerturbByte);

    ::testing::InitGoogleTest (&argc, argv);

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::AddGlobalTestEnvironment (new hosttest::HostEnvironment());
    return RUN_ALL_TESTS();
}

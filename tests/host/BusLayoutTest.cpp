// Bus layouts a host may ask for: the main buses must be mono or stereo and alike; "Output 2" is
// not looked at.

#include "HostTestSupport.h"

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set mainInput;
    Set mainOutput;
    Set output2;
    bool accepted;
};

void PrintTo (const LayoutCase& layout, std::ostream* os)
{
    *os << layout.name;
}

class BusLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (BusLayout, IsAcceptedOnlyWithMatchingMonoOrStereoMainBuses)
{
    const auto& layout = GetParam();
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->supportsLayout (testhost::HostedPlugin::makeLayout (layout.mainInput, layout.mainOutput, layout.output2)),
               layout.accepted);
}

INSTANTIATE_TEST_SUITE_P (
    Layouts,
    BusLayout,
    ::testing::Values (
        LayoutCase { "MonoMainBuses", Set::mono(), Set::mono(), Set::stereo(), true },
        LayoutCase { "MonoEverywhere", Set::mono(), Set::mono(), Set::mono(), true },
        LayoutCase { "StereoEverywhere", Set::stereo(), Set::stereo(), Set::stereo(), true },
        LayoutCase { "MonoInputStereoOutput", Set::mono(), Set::stereo(), Set::stereo(), false },
        LayoutCase { "StereoInputMonoOutput", Set::stereo(), Set::mono(), Set::stereo(), false },
        LayoutCase { "SixChannelMainBuses", Set::create5point1(), Set::create5point1(), Set::stereo(), false },
        LayoutCase { "SixChannelOutputStereoInput", Set::stereo(), Set::create5point1(), Set::stereo(), false },
        LayoutCase { "MonoOutput2", Set::stereo(), Set::stereo(), Set::mono(), true },
        LayoutCase { "SixChannelOutput2", Set::stereo(), Set::stereo(), Set::create5point1(), true },
        LayoutCase { "SixChannelOutput2MonoMains", Set::mono(), Set::mono(), Set::create5point1(), true },
        LayoutCase { "MonoOutput2MismatchedMains", Set::mono(), Set::stereo(), Set::mono(), false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

class RenderInLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// In every layout a host may pick, every channel of both output buses carries sound or silence:
// narrower and wider buses than the processor's own two channels included.
TEST_P (RenderInLayout, WritesEveryOutputChannel)
{
    const auto& layout = GetParam();
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setLayout (testhost::HostedPlugin::makeLayout (layout.mainInput, layout.mainOutput, layout.output2)));

    int implausible = 0;

    for (auto blockSize : { 512, 4097 })
    {
        plugin->prepare (48000.0, blockSize);

        testhost::RenderRequest request;
        request.numSamples = 3 * blockSize;
        request.blockSizes = { blockSize };
        request.input = testhost::InputSignal::sine (220.0, 0.25f);
        request.midi = { { 10, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) } };

        const auto result = plugin->render (request);
        EXPECT_EQ (result.main.getNumChannels(), layout.mainOutput.size());
        EXPECT_EQ (result.output2.getNumChannels(), layout.output2.size());
        EXPECT_EQ (hosttest::countImplausible (result.main), 0) << "main output, block size " << blockSize;
        implausible += hosttest::countImplausible (result.output2);
    }

    EXPECT_EQ (implausible, 0) << "unwritten or non-finite samples on \"Output 2\"";
}

INSTANTIATE_TEST_SUITE_P (
    AcceptedLayouts,
    RenderInLayout,
    ::testing::Values (
        LayoutCase { "MonoEverywhere", Set::mono(), Set::mono(), Set::mono(), true },
        LayoutCase { "MonoMainBuses", Set::mono(), Set::mono(), Set::stereo(), true },
        LayoutCase { "MonoOutput2", Set::stereo(), Set::stereo(), Set::mono(), true },
        LayoutCase { "SixChannelOutput2", Set::stereo(), Set::stereo(), Set::create5point1(), true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (BusLayoutProbing, LeavesTheLayoutInUseAsItWas)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 256);

    const auto before = plugin->getInstance().getBusesLayout();
    plugin->supportsLayout (testhost::HostedPlugin::makeLayout (Set::mono(), Set::mono(), Set::mono()));
    plugin->supportsLayout (testhost::HostedPlugin::makeLayout (Set::mono(), Set::stereo(), Set::create5point1()));

    EXPECT_TRUE (plugin->getInstance().getBusesLayout() == before);

    const auto result = plugin->renderSilence (1024, 256);
    EXPECT_EQ (result.main.getNumChannels(), 2);
    EXPECT_EQ (result.output2.getNumChannels(), 2);
    EXPECT_EQ (hosttest::countImplausible (result.main), 0);
}
} // namespace

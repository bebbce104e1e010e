// Bus layouts a host may ask for: the main buses must be mono or stereo and alike; "Output 2" is
// not looked at.

#include "HostTestSupport.h"

namespace
{
using Set = juce::AudioChannelSet;

/** 1 mono, 2 stereo, 6 5.1. The tables hold channel counts, not channel sets: JUCE counts its
    channel sets' instances, and a table that outlives those counters at exit reads as a leak. */
Set channelSet (int channels)
{
    // Only 1, 2 and 6 appear in the tables; any count other than 1 or 2 gives 5.1, so 6 yields a
    // six-channel set.
    return channels == 1 ? Set::mono() : channels == 2 ? Set::stereo() : Set::create5point1();
}

// One row: the channel counts of main input, main output and "Output 2", whether supportsLayout
// should accept them, and a name that labels the test.
struct LayoutCase
{
    const char* name;
    int mainInput;
    int mainOutput;
    int output2;
    bool accepted;

    // Makes the three sets only when called, inside a running test, and passes them to makeLayout
    // in the order of the fields.
    juce::AudioProcessor::BusesLayout layout() const
    {
        return testhost::HostedPlugin::makeLayout (channelSet (mainInput), channelSet (mainOutput), channelSet (output2));
    }

    Set mainOutputSet() const { return channelSet (mainOutput); }
    Set output2Set() const { return channelSet (output2); }
};

// GoogleTest prints a parameter through PrintTo; printing just the name keeps a failure message
// to, for example, "MonoOutput2".
void PrintTo (const LayoutCase& layout, std::ostream* os)
{
    *os << layout.name;
}

class BusLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// The rows show the rule: main counts that match and are 1 or 2 are accepted whatever "Output 2"
// holds (1,1,6 passes). Main counts that differ (1,2) or are 6 are refused.
TEST_P (BusLayout, IsAcceptedOnlyWithMatchingMonoOrStereoMainBuses)
{
    const auto& layout = GetParam();
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->supportsLayout (layout.layout()), layout.accepted);
}

// The generator names each case after its row, e.g.
// Layouts/BusLayout.IsAcceptedOnlyWithMatchingMonoOrStereoMainBuses/MonoMainBuses.
INSTANTIATE_TEST_SUITE_P (
    Layouts,
    BusLayout,
    ::testing::Values (
        LayoutCase { "MonoMainBuses", 1, 1, 2, true },
        LayoutCase { "MonoEverywhere", 1, 1, 1, true },
        LayoutCase { "StereoEverywhere", 2, 2, 2, true },
        LayoutCase { "MonoInputStereoOutput", 1, 2, 2, false },
        LayoutCase { "StereoInputMonoOutput", 2, 1, 2, false },
        LayoutCase { "SixChannelMainBuses", 6, 6, 2, false },
        LayoutCase { "SixChannelOutputStereoInput", 2, 6, 2, false },
        LayoutCase { "MonoOutput2", 2, 2, 1, true },
        LayoutCase { "SixChannelOutput2", 2, 2, 6, true },
        LayoutCase { "SixChannelOutput2MonoMains", 1, 1, 6, true },
        LayoutCase { "MonoOutput2MismatchedMains", 1, 2, 1, false }),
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
    // The layout must be taken before prepare, so that every block below renders in it.
    ASSERT_TRUE (plugin->setLayout (layout.layout()));

    int implausible = 0;

    // prepare runs again for each size; 4097 is odd and not a power of two.
    for (auto blockSize : { 512, 4097 })
    {
        plugin->prepare (48000.0, blockSize);

        testhost::RenderRequest request;
        // Three block sizes of audio, e.g. 1536 samples at 512. The note-on at sample 10 makes the
        // drum sound from the first block on.
        request.numSamples = 3 * blockSize;
        request.blockSizes = { blockSize };
        request.input = testhost::InputSignal::sine (220.0, 0.25f);
        request.midi = { { 10, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) } };

        const auto result = plugin->render (request);
        // For example, MonoMainBuses must give 1 main channel and 2 on "Output 2".
        EXPECT_EQ (result.main.getNumChannels(), layout.mainOutputSet().size());
        EXPECT_EQ (result.output2.getNumChannels(), layout.output2Set().size());
        EXPECT_EQ (hosttest::countImplausible (result.main), 0) << "main output, block size " << blockSize;
        // "Output 2" is summed over both block sizes and checked once after the loop, while the
        // main bus is checked on each pass with its block size.
        implausible += hosttest::countImplausible (result.output2);
    }

    EXPECT_EQ (implausible, 0) << "unwritten or non-finite samples on \"Output 2\"";
}

// Only accepted rows: setLayout is asserted to succeed above.
INSTANTIATE_TEST_SUITE_P (
    AcceptedLayouts,
    RenderInLayout,
    ::testing::Values (
        LayoutCase { "MonoEverywhere", 1, 1, 1, true },
        LayoutCase { "MonoMainBuses", 1, 1, 2, true },
        LayoutCase { "MonoOutput2", 2, 2, 1, true },
        LayoutCase { "SixChannelOutput2", 2, 2, 6, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Asks about an accepted layout and a refused one (1,2,6) after prepare. Then it checks that the
// stereo layout still in use renders 1024 samples with 2 channels on each bus.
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

// Preparing and rendering as hosts do, including the careless ones: odd block sizes and rates,
// nonsense tempos, MIDI outside the block, non-finite input.

#include "HostTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// Carries only the sample rate that each instantiation passes in.
class PrepareAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (PrepareAtRate, RendersBothBusesInFull)
{
    const auto sampleRate = GetParam();
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    plugin->prepare (sampleRate, 512);

    testhost::RenderRequest request;
    request.numSamples = 4 * 512;
    request.input = testhost::InputSignal::sine (440.0, 0.5f);
    request.midi = { { 100, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) } };

    const auto result = plugin->render (request);

    // With no block sizes in the request, 4 × 512 samples are expected to come back as four blocks
    // of the prepared size.
    EXPECT_EQ (result.numBlocks, 4);
    ASSERT_EQ (result.main.getNumChannels(), 2);
    ASSERT_EQ (result.output2.getNumChannels(), 2);
    EXPECT_EQ (result.main.getNumSamples(), 4 * 512);
    EXPECT_EQ (result.output2.getNumSamples(), 4 * 512);
    // Only the main output is checked for implausible samples here; "Output 2" is checked just for
    // its shape.
    EXPECT_EQ (hosttest::countImplausible (result.main), 0);
}

// Turns the rate into an integer string for the test name, so 44100.0 becomes "44100", because a
// test name cannot hold a '.'.
INSTANTIATE_TEST_SUITE_P (SampleRates, PrepareAtRate, ::testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& testInfo) { return std::to_string ((int) testInfo.param); });

/** Renders with everything a careless host might do, then reports the damage. */
testhost::RenderResult renderCarelessly (testhost::HostedPlugin& plugin, double sampleRate, const testhost::InputSignal& input)
{
    // Prepared for 8192, the largest block the list below asks for; the run is 3 × 8192 = 24576
    // samples.
    plugin.prepare (sampleRate, 8192);

    testhost::RenderRequest request;
    request.numSamples = 3 * 8192;
    // Blocks 0 and 4 are empty. These sizes sum to 16433, fewer than the samples requested.
    // Against blockMidi, indexed by block: offset 0 of empty block 0 is its end; -5 is before
    // block 1's one sample; 4097 is the end of block 2; 100000 is far past block 3's 8192; 37 is
    // the end of block 5.
    request.blockSizes = { 0, 1, 4097, 8192, 0, 37, 4096 };
    request.input = input;
    // A note-on with velocity 0 counts as a note-off in MIDI. The two events at 9000 share one
    // sample.
    request.midi = { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) },
                     { 5000, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0) },
                     { 9000, juce::MidiMessage::noteOn (3, 40, (juce::uint8) 90) },
                     { 9000, juce::MidiMessage::noteOn (3, 41, (juce::uint8) 30) } };

    // Events at offsets a block does not have: before it, at its end, far past it.
    request.blockMidi = { { 0, 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) },
                          { 1, -5, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) },
                          { 2, 4097, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) },
                          { 3, 100000, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) },
                          { 5, 37, juce::MidiMessage::noteOff (1, 36) } };

    // Tempo and transport change mid-run, to values no host should send.
    const double tempos[] = { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1.0e9,
                              std::numeric_limits<double>::infinity(), 120.0 };

    // Tempos is captured by reference, which holds only because render runs before this function
    // returns.
    request.beforeBlock = [&tempos] (testhost::BlockContext& block)
    {
        // The block index cycles through the six tempos: block 2 gets NaN, block 5 gets 120, and
        // block 6 wraps back to 0.
        block.transport.bpm = tempos[(size_t) block.index % std::size (tempos)];
        // Transport stops on blocks 2, 5, 8 and so on, and reports no position on blocks 4, 9 and
        // so on.
        block.transport.playing = (block.index % 3) != 2;
        block.transport.reportsPosition = (block.index % 5) != 4;

        // A NaN position and a 0/0 time signature are each sent in one block only.
        if (block.index == 6)
            block.transport.ppqPosition = std::numeric_limits<double>::quiet_NaN();

        if (block.index == 8)
            block.transport.timeSignature = juce::AudioPlayHead::TimeSignature { 0, 0 };
    };

    return plugin.render (request);
}

class CarelessHost : public ::testing::TestWithParam<double>
{
};

TEST_P (CarelessHost, CannotMakeTheOutputNonFinite)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto result = renderCarelessly (*plugin, GetParam(), testhost::InputSignal::sine (100.0, 0.5f));

    EXPECT_EQ (result.main.getNumSamples(), 3 * 8192);
    EXPECT_EQ (hosttest::countImplausible (result.main), 0);

    // With a finite sine in, both outputs must stay finite despite the careless host.
    EXPECT_EQ (hosttest::countImplausible (result.output2), 0);
}

// Runs from a very low rate to a very high one, each with the same careless blocks, MIDI and
// transport.
INSTANTIATE_TEST_SUITE_P (SampleRates, CarelessHost, ::testing::Values (8000.0, 44100.0, 384000.0),
                          [] (const auto& testInfo) { return std::to_string ((int) testInfo.param); });

TEST (NonFiniteInput, LeavesTheDryKickClean)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    // Each 1000-sample stretch cycles through NaN, +inf, 1e30 and -inf. Channel shifts the cycle
    // by one, so at sample 2500 channel 0 gets 1e30 ((2+0)%4 = 2) and channel 1 gets -inf ((2+1)%4
    // = 3).
    const auto input = testhost::InputSignal::generated ([] (int channel, juce::int64 sample, double)
    {
        switch ((sample / 1000 + channel) % 4)
        {
            case 0:  return std::numeric_limits<float>::quiet_NaN();
            case 1:  return std::numeric_limits<float>::infinity();
            case 2:  return 1.0e30f;
            default: return -std::numeric_limits<float>::infinity();
        }
    });

    const auto result = renderCarelessly (*plugin, 48000.0, input);
    // The main output is checked for length only, since it may carry the non-finite input.
    EXPECT_EQ (result.main.getNumSamples(), 3 * 8192);

    // The main output carries the input and may pass its damage on; "Output 2" has none of it.
    EXPECT_EQ (hosttest::countImplausible (result.output2), 0);
}
} // namespace

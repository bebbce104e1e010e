// The sequencer as hosts drive it: a looped region, a position that stops moving, and "Output 2"
// behind a mono main bus, through the real bundle.

#include "HostTestSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr juce::int64 samplesPerBeat = 22050; // 120 bpm

std::unique_ptr<testhost::HostedPlugin> preparedPlugin (int blockSize)
{
    auto plugin = hosttest::createPlugin();

    if (plugin != nullptr)
        plugin->prepare (rate, blockSize);

    return plugin;
}

/** Step values by step number (1 ... 16); the others 0. */
void setSteps (testhost::HostedPlugin& plugin, const std::map<int, double>& values)
{
    for (int i = 1; i <= 16; ++i)
    {
        const auto id = juce::String (i < 10 ? "Step0" : "Step") + juce::String (i);
        const auto value = values.count (i) != 0 ? values.at (i) : 0.0;
        ASSERT_TRUE (plugin.setParameter (id, value));
    }
}

float peak (const juce::AudioBuffer<float>& buffer, int channel, juce::int64 start, juce::int64 length)
{
    float p = 0.0f;

    for (auto i = start; i < std::min<juce::int64> (buffer.getNumSamples(), start + length); ++i)
        p = std::max (p, std::abs (buffer.getSample (channel, (int) i)));

    return p;
}
} // namespace

// A DAW loops a region whose end is a step boundary. Each pass must start with the loop's first
// step, on the pass's first sample, and no step at or after the loop's end may play; the host's
// blocks end on the loop's end (441), run across it (512) or fall anywhere.
TEST (LoopedTransport, EveryPassStartsWithTheLoopsFirstStep)
{
    struct Kick
    {
        juce::int64 beatOfPass;   // in beats from the pass's start
        bool loud;                // step value 127 rather than 40
    };

    struct Case
    {
        const char* what;
        double loopEnd;           // the loop is [0, loopEnd) in beats
        int length;               // "SequenceLength"
        std::map<int, double> steps;
        std::vector<Kick> kicks;  // expected in every pass
    };

    const Case cases[] = {
        { "only step 9, beyond the loop's end", 2.0, 16, { { 9, 127.0 } }, {} },
        { "step 1 loud, step 9 quiet", 2.0, 16, { { 1, 127.0 }, { 9, 40.0 } }, { { 0, true } } },
        // Steps 13 to 16 of the bar play steps 1 to 4 again.
        { "twelve steps in a one-bar loop", 4.0, 12, { { 1, 127.0 }, { 5, 40.0 } },
          { { 0, true }, { 1, false }, { 3, true } } },
    };

    const std::vector<int> blockSizes[] = { { 441 }, { 512 }, { 1000, 333, 7, 2048 } };

    for (const auto& c : cases)
    {
        for (const auto& sizes : blockSizes)
        {
            SCOPED_TRACE (juce::String (c.what) + ", blocks of " + juce::String (sizes.front()));
            auto plugin = preparedPlugin (*std::max_element (sizes.begin(), sizes.end()));
            ASSERT_NE (plugin, nullptr);
            setSteps (*plugin, c.steps);
            ASSERT_TRUE (plugin->setParameter ("SequenceLength", c.length));

            const auto passSamples = (juce::int64) (c.loopEnd * (double) samplesPerBeat);
            const int passes = 4;

            testhost::RenderRequest request;
            request.numSamples = passes * passSamples;
            request.blockSizes = sizes;
            const double loopEnd = c.loopEnd;
            request.beforeBlock = [loopEnd] (testhost::BlockContext& block)
            {
                if (block.index == 0)
                {
                    block.transport.ppqPosition = 0.0;
                    block.transport.bpm = 120.0;
                    block.transport.loopPoints = juce::AudioPlayHead::LoopPoints { 0.0, loopEnd };
                    block.transport.looping = true;
                }

                block.transport.playing = true;
            };

            const auto result = plugin->render (request);

            std::vector<juce::int64> expected;

            for (int pass = 0; pass < passes; ++pass)
                for (const auto& kick : c.kicks)
                    expected.push_back (pass * passSamples + kick.beatOfPass * samplesPerBeat);

            const auto starts = hosttest::onsets (result.output2);
            EXPECT_EQ (starts, expected);

            if (starts != expected)
                continue;

            // A step of 127 peaks near full scale, one of 40 near (40 / 127)^2 of it.
            for (size_t k = 0; k < starts.size(); ++k)
            {
                const auto level = peak (result.output2, 0, starts[k], 2000);
                const bool loud = c.kicks[k % c.kicks.size()].loud;
                EXPECT_TRUE (loud ? level > 0.5f : level < 0.3f) << "kick at " << starts[k] << " peaks at " << level;
            }
        }
    }
}

// A host that says it plays while its position does not move must not fire a step in every
// block. Frozen just before a boundary, only the first block (which cannot be told from a start
// at that position) crosses it; frozen on a boundary, that step plays once; without a position,
// nothing plays.
TEST (StalledTransport, FiresNoStepsOfItsOwn)
{
    struct Case
    {
        const char* what;
        std::optional<double> position;
        std::vector<juce::int64> expected;
    };

    const Case cases[] = {
        { "frozen at beat 0.24", 0.24, { 221 } },
        { "frozen at beat 0.25", 0.25, { 0 } },
        { "no position", std::nullopt, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto plugin = preparedPlugin (512);
        ASSERT_NE (plugin, nullptr);
        setSteps (*plugin, { { 1, 127.0 }, { 2, 127.0 }, { 3, 127.0 }, { 4, 127.0 } });

        testhost::RenderRequest request;
        request.numSamples = 200 * 512;
        request.blockSizes = { 512 };
        const auto position = c.position;
        request.beforeBlock = [position] (testhost::BlockContext& block)
        {
            block.transport.ppqPosition = position;
            block.transport.bpm = 120.0;
            block.transport.playing = true;
            block.transport.advances = false;
        };

        const auto result = plugin->render (request);
        EXPECT_EQ (hosttest::onsets (result.output2), c.expected);
    }
}

// "Output 2" behind a mono main bus: the kick on both of its channels.
TEST (Output2Layout, AMonoMainBusFeedsEveryChannelOfAStereoOutput2)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    ASSERT_TRUE (plugin->setLayout (testhost::HostedPlugin::makeLayout (Set::mono(), Set::mono(), Set::stereo())));
    plugin->prepare (rate, 512);

    testhost::RenderRequest request;
    request.numSamples = 22050;
    request.beforeBlock = [] (testhost::BlockContext& block)
    {
        block.transport.ppqPosition = 0.0;
        block.transport.playing = block.index == 0 ? true : block.transport.playing;
    };

    const auto result = plugin->render (request);
    ASSERT_EQ (result.output2.getNumChannels(), 2);
    EXPECT_GT (peak (result.output2, 0, 0, 5000), 0.5f);

    for (int i = 0; i < result.output2.getNumSamples(); ++i)
        ASSERT_EQ (result.output2.getSample (1, i), result.output2.getSample (0, i)) << i;
}

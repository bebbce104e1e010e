// The engine as a host hears it: the sequenced, MIDI and "Trigger" kicks on "Output 2", the
// ducked input on the main output, makeup, "GhostMode", and bad transports. Expected values are
// computed here from the engine's formulas, independently of its code.

#include "HostTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 44100.0;

std::unique_ptr<testhost::HostedPlugin> preparedPlugin (int blockSize = 512)
{
    auto plugin = hosttest::createPlugin();

    if (plugin != nullptr)
        plugin->prepare (rate, blockSize);

    return plugin;
}

void setSteps (testhost::HostedPlugin& plugin, std::initializer_list<int> stepsOn)
{
    for (int i = 1; i <= 16; ++i)
    {
        const auto id = juce::String (i < 10 ? "Step0" : "Step") + juce::String (i);
        const bool on = std::find (stepsOn.begin(), stepsOn.end(), i) != stepsOn.end();
        ASSERT_TRUE (plugin.setParameter (id, on ? 127.0 : 0.0));
    }
}

testhost::RenderRequest request (juce::int64 numSamples, double startPpq, bool playing, int blockSize = 512)
{
    testhost::RenderRequest r;
    r.numSamples = numSamples;
    r.blockSizes = { blockSize };
    r.beforeBlock = [startPpq, playing] (testhost::BlockContext& block)
    {
        if (block.index == 0)
        {
            block.transport.ppqPosition = startPpq;
            block.transport.bpm = 120.0;
        }

        block.transport.playing = playing;
    };
    return r;
}

float peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    float p = 0.0f;

    for (int i = start; i < end; ++i)
        p = std::max (p, std::abs (buffer.getSample (channel, i)));

    return p;
}
} // namespace

TEST (Engine, SilentInputWithoutHitsGivesTheOffsetAndASilentOutput2)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto result = plugin->render (request (3 * 44100, 0.0, false));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < result.main.getNumSamples(); ++i)
        {
            ASSERT_EQ (result.main.getSample (c, i), 0.001f) << c << " " << i;
            ASSERT_EQ (result.output2.getSample (c, i), 0.0f) << c << " " << i;
        }
}

TEST (Engine, TheDefaultPatternPutsAKickOnEveryBeat)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);

    // Each kick on its beat's own sample.
    const auto result = plugin->render (request (8 * 22050 - 100, 0.0, true));
    const auto starts = hosttest::onsets (result.output2);

    ASSERT_EQ (starts.size(), 8u);

    for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_EQ (starts[k], (juce::int64) k * 22050) << k;

    // Between the end of one kick and the next the output is exactly silent, on both channels.
    for (size_t k = 0; k < starts.size(); ++k)
    {
        const int quiet = (int) starts[k] + 14000;
        EXPECT_EQ (peak (result.output2, 0, quiet, quiet + 7000), 0.0f);
        EXPECT_EQ (peak (result.output2, 1, quiet, quiet + 7000), 0.0f);
    }

    EXPECT_GT (peak (result.output2, 0, 0, 2000), 0.5f);
}

TEST (Engine, GrooveDelaysOddStepsByHalfAStepFarIntoTheSong)
{
    const double stepSamples = 5512.5;

    struct Case
    {
        double startPpq;
        const char* what;
    };

    for (const auto& c : { Case { 0.0, "from the start" }, Case { 600.0, "after five minutes" },
                           Case { 3000.0, "after 25 minutes" } })
    {
        // Only the odd steps (2, 4, ...), with the shortest decay, so that kicks never overlap.
        auto plugin = preparedPlugin();
        ASSERT_NE (plugin, nullptr);
        setSteps (*plugin, { 2, 4, 6, 8, 10, 12, 14, 16 });
        ASSERT_TRUE (plugin->setParameter ("Groove", 75.0));
        ASSERT_TRUE (plugin->setParameter ("KickDecay", 200.0));

        const auto result = plugin->render (request (4 * 44100, c.startPpq, true));
        const auto starts = hosttest::onsets (result.output2);
        ASSERT_GE (starts.size(), 14u) << c.what;

        for (size_t k = 0; k < starts.size(); ++k)
        {
            // Odd step 2k + 1 of the render, half a step late.
            const double expected = (2.0 * (double) k + 1.0) * stepSamples + 0.5 * stepSamples;
            EXPECT_NEAR ((double) starts[k], expected, std::max (2.0, stepSamples * 0.01)) << c.what << " hit " << k;
        }

        // The first sample at or after 5512.5 + 2756.25.
        if (c.startPpq == 0.0)
        {
            EXPECT_EQ (starts[0], 8269);
        }
    }
}

TEST (Engine, StraightStepsStayOnTheGridAfter25Minutes)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);
    setSteps (*plugin, { 1, 3, 5, 7, 9, 11, 13, 15 });
    ASSERT_TRUE (plugin->setParameter ("KickDecay", 200.0));

    const auto result = plugin->render (request (4 * 44100, 3000.0, true));
    const auto starts = hosttest::onsets (result.output2);
    ASSERT_GE (starts.size(), 15u);

    for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_EQ (starts[k], (juce::int64) k * 11025) << k;
}

TEST (Engine, EveryStepFiresAtTripletAndSextupletRates)
{
    struct Case
    {
        int stepsPerBeatIndex;
        double bpm;
        size_t hitsIn8Beats;
    };

    // Slow tempos keep the kicks from overlapping, so every hit shows as an onset.
    for (const auto& c : { Case { 1, 60.0, 24 }, Case { 3, 30.0, 48 } })
    {
        auto plugin = preparedPlugin();
        ASSERT_NE (plugin, nullptr);
        setSteps (*plugin, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
        // Its index as a position: a number as text names a note value ("8" is 8th).
        ASSERT_TRUE (plugin->setParameter ("StepsPerBeat", c.stepsPerBeatIndex / 4.0, testhost::ValueUnits::normalised));
        ASSERT_TRUE (plugin->setParameter ("KickDecay", 200.0));

        const auto beatSamples = (juce::int64) (60.0 / c.bpm * rate);
        auto r = request (8 * beatSamples - 100, 0.0, true);
        const double bpm = c.bpm;
        r.beforeBlock = [bpm] (testhost::BlockContext& block)
        {
            if (block.index == 0)
                block.transport.ppqPosition = 0.0;

            block.transport.bpm = bpm;
            block.transport.playing = true;
        };

        EXPECT_EQ (hosttest::onsets (plugin->render (r).output2).size(), c.hitsIn8Beats) << c.stepsPerBeatIndex;
    }
}

TEST (Engine, AStepAtZeroAndPreRollFireNothing)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setParameter ("Step01", 0.0));

    // Two beats of pre-roll, then the first beat, whose step is at 0.
    const auto result = plugin->render (request (3 * 22050 - 100, -2.0, true));
    EXPECT_EQ (peak (result.output2, 0, 0, result.output2.getNumSamples()), 0.0f);
}

TEST (Engine, MidiNotesFireAtTheirSampleWhenEnabled)
{
    struct Case
    {
        bool midiOn;
        int velocity;
    };

    auto renderNote = [] (const Case& c)
    {
        auto plugin = preparedPlugin();
        plugin->setParameter ("MidiNotes", c.midiOn ? 1.0 : 0.0);

        auto r = request (22050, 0.0, false);
        r.midi = { { 100, juce::MidiMessage::noteOn (1, 36, (juce::uint8) c.velocity) } };
        return plugin->render (r).output2;
    };

    const auto full = renderNote ({ true, 127 });
    const float fullPeak = peak (full, 0, 0, 22050);
    EXPECT_EQ (peak (full, 0, 0, 100), 0.0f);
    EXPECT_NE (full.getSample (0, 100), 0.0f);
    EXPECT_NEAR (fullPeak, 1.0f, 0.1f);

    // Both envelopes scale with the velocity, and the amplitude is their square.
    const auto half = renderNote ({ true, 64 });
    EXPECT_EQ (peak (half, 0, 0, 100), 0.0f);
    EXPECT_NEAR (peak (half, 0, 0, 22050) / fullPeak, std::pow (64.0f / 127.0f, 2.0f), 1.0e-3f);

    for (const auto& silent : { Case { true, 0 }, Case { false, 127 } })
        EXPECT_EQ (peak (renderNote (silent), 0, 0, 22050), 0.0f) << silent.midiOn << " " << silent.velocity;
}

TEST (Engine, TriggerFiresOnEachRiseToOne)
{
    auto plugin = preparedPlugin (22050);
    ASSERT_NE (plugin, nullptr);

    // One block of 22050 samples each: 1 (fires), 1 (does not), 0, 1 (fires again).
    const double values[] = { 1.0, 1.0, 0.0, 1.0 };
    auto r = request (4 * 22050, 0.0, false, 22050);
    r.beforeBlock = [&values] (testhost::BlockContext& block)
    {
        block.transport.playing = false;
        block.plugin.setParameter ("Trigger", values[(size_t) block.index]);
    };

    const auto result = plugin->render (r);
    const auto starts = hosttest::onsets (result.output2);

    ASSERT_EQ (starts.size(), 2u);
    EXPECT_EQ (starts[0], 0);
    EXPECT_EQ (starts[1], 3 * 22050);
}

TEST (Engine, DuckingFollowsTheClosedFormChunkByChunk)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);

    const float input = 0.5f;
    auto r = request (2 * 44032, 0.0, true); // whole chunks
    r.input = testhost::InputSignal::dc (input);
    const auto result = plugin->render (r);

    // The ducker's model: per 64-sample chunk, the kick's peak against threshold -10 dB and
    // ratio 30 gives a target gain; the gain moves towards it at the attack (10 ms) or release
    // rate along a ramp that stops at the target, and the input is multiplied by its square. The
    // release is the host parameter's value: its default of 100 ms sits at the host position
    // 0.343, which is 20 + 1980 x 0.343^3 = 99.900154 ms.
    const double normalisedRelease = plugin->getParameterNormalised ("CompressorRelease");
    ASSERT_NEAR (normalisedRelease, 0.343, 1.0e-6);
    const double release = 20.0 + 1980.0 * std::pow (normalisedRelease, 3.0);
    const double threshold = std::exp ((-10.0) * 0.11512925464970002);
    const double ratio = 30.0;
    double gain = 0.0;
    double worst = 0.0;

    for (int chunk = 0; chunk < result.main.getNumSamples(); chunk += 64)
    {
        double level = 0.0;

        for (int k = 0; k < 64; ++k)
            level = std::max (level, (double) std::abs (result.output2.getSample (0, chunk + k)));

        double target = std::max ((level - threshold) / ratio + threshold, 0.001) / std::max (level, 0.001);
        target = std::clamp (target, 0.0, 1.0);

        const double time = target - gain < 0.0 ? 10.0 : release;
        const double slope = (target - gain) * 1000.0 / (time * rate);
        const double lo = std::min (gain, target), hi = std::max (gain, target);

        for (int k = 0; k < 64; ++k)
        {
            const double g = std::clamp (gain + k * slope, lo, hi);
            const double expected = input * g * g + result.output2.getSample (0, chunk + k) + 0.001;

            for (int c = 0; c < 2; ++c)
            {
                worst = std::max (worst, std::abs (expected - result.main.getSample (c, chunk + k)));
            }
        }

        gain = std::clamp (gain + 64.0 * slope, lo, hi);
    }

    EXPECT_LT (worst, 1.0e-5);
}

TEST (Engine, RatioOneNeverDucks)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setParameter ("CompressorRatio", 1.0));
    ASSERT_TRUE (plugin->setParameter ("CompressorThreshold", -60.0));

    auto r = request (6 * 44100, 0.0, true);
    r.input = testhost::InputSignal::dc (0.25f);
    const auto result = plugin->render (r);

    // After the release from the start-up silence, the input passes under every kick. The gain's
    // approach to 1 stops within a few float steps of it (about -0.00003 dB).
    for (int i = 3 * 44100; i < result.main.getNumSamples(); ++i)
        ASSERT_NEAR (result.main.getSample (0, i), 0.25f + result.output2.getSample (0, i) + 0.001f, 3.0e-6f) << i;
}

TEST (Engine, MakeUpRampsToItsGainOverTwentyMilliseconds)
{
    auto plugin = preparedPlugin (22050);
    ASSERT_NE (plugin, nullptr);

    const int changeBlock = 7; // 3.5 s in: the start-up release has settled
    auto r = request (8 * 22050, 0.0, false, 22050);
    r.input = testhost::InputSignal::dc (0.25f);
    r.beforeBlock = [changeBlock] (testhost::BlockContext& block)
    {
        block.transport.playing = false;

        if (block.index == changeBlock - 1)
            block.plugin.setParameter ("CompressorMakeUp", 12.0);
    };

    // Blocks of 22050: the change lands on the first sample of block 6.
    const auto result = plugin->render (r);
    const int start = (changeBlock - 1) * 22050;
    const float before = result.main.getSample (0, start - 1);

    EXPECT_NEAR (before, 0.25f + 0.001f, 3.0e-6f);

    // The gain ramps in dB, so the level rises as 10^(dB / 20) of a linear dB ramp.
    for (int k = 0; k < 881; k += 80)
    {
        const double db = 12.0 * k / 881.0;
        EXPECT_NEAR (result.main.getSample (0, start + k), 0.25 * std::pow (10.0, db / 20.0) + 0.001, 1.0e-4) << k;
    }

    EXPECT_NEAR (result.main.getSample (0, start + 881), 0.25f * 3.98107f + 0.001f, 1.0e-5f);
    EXPECT_NEAR (result.main.getSample (0, start + 5000), 0.25f * 3.98107f + 0.001f, 1.0e-5f);
}

TEST (Engine, GhostModeFadesTheKickOutOfTheMainOutputOnly)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);

    // Silent input: the main output is the kick times (1 - ghost) plus the offset.
    auto r = request (22050, 0.0, true, 441);
    r.beforeBlock = [] (testhost::BlockContext& block)
    {
        if (block.index == 0)
            block.transport.ppqPosition = 0.0;

        block.transport.playing = true;

        if (block.index == 4)
            block.plugin.setParameter ("GhostMode", 1.0);
    };

    const auto result = plugin->render (r);
    const int start = 4 * 441;

    for (int i = 0; i < start; ++i)
        ASSERT_NEAR (result.main.getSample (0, i), result.output2.getSample (0, i) + 0.001f, 1.0e-6f) << i;

    for (int k = 0; k < 881; k += 40)
    {
        const float ghost = (float) k / 881.0f;
        EXPECT_NEAR (result.main.getSample (0, start + k), result.output2.getSample (0, start + k) * (1.0f - ghost) + 0.001f,
                     2.0e-5f) << k;
    }

    for (int i = start + 881; i < result.main.getNumSamples(); ++i)
        ASSERT_EQ (result.main.getSample (0, i), 0.001f) << i;

    EXPECT_GT (peak (result.output2, 0, start + 881, start + 5000), 0.1f);
}

TEST (Engine, NonsenseTemposDoNotStopThePattern)
{
    auto plugin = preparedPlugin();
    ASSERT_NE (plugin, nullptr);

    const double tempos[] = { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1.0e9 };
    auto r = request (6 * 22050 - 100, 0.0, true);
    double ppq = 0.0;
    r.beforeBlock = [&tempos, &ppq] (testhost::BlockContext& block)
    {
        block.transport.playing = true;

        // A few blocks of each bad tempo, then 120 bpm from beat 2 on.
        if (block.startSample < 2 * 22050)
        {
            block.transport.bpm = tempos[(size_t) (block.index / 3) % std::size (tempos)];
            block.transport.ppqPosition = ppq;
            ppq += 512.0 / 22050.0;
        }
        else
        {
            block.transport.bpm = 120.0;
            block.transport.ppqPosition = (double) block.startSample / 22050.0;
        }
    };

    const auto result = plugin->render (r);
    EXPECT_EQ (hosttest::countImplausible (result.main), 0);
    EXPECT_EQ (hosttest::countImplausible (result.output2), 0);

    const auto starts = hosttest::onsets (result.output2);
    ASSERT_FALSE (starts.empty());
    EXPECT_NEAR ((double) starts.back(), 5 * 22050.0, 2.0);
}

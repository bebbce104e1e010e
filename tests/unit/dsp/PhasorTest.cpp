#include "engine/dsp/Phasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// The distance between two phases on the circle, so 0.99999 and 0 are neighbours.
double phaseDistance (double a, double b)
{
    const double d = std::fmod (std::fabs (a - b), 1.0);
    return std::fmin (d, 1.0 - d);
}

PhasorParameters constantFrequency (float hz)
{
    PhasorParameters parameters;
    parameters.frequency.value = hz;
    return parameters;
}

PhasorParameters frequencyBuffer (const float* hz)
{
    PhasorParameters parameters;
    parameters.frequency.buffer = hz;
    parameters.frequency.useBuffer = true;
    return parameters;
}

// Renders count phases in calls of the given sizes (cycled), as a host splitting its blocks would.
std::vector<float> renderSplit (Phasor& phasor, const std::vector<float>& hz, bool useBuffer,
                                const std::vector<int>& callSizes, std::uint64_t channel = 0)
{
    std::vector<float> out (hz.size(), -1.0f);
    size_t done = 0;

    for (size_t call = 0; done < hz.size(); ++call)
    {
        const size_t n = std::min ((size_t) callSizes[call % callSizes.size()], hz.size() - done);
        const auto parameters = useBuffer ? frequencyBuffer (hz.data() + done) : constantFrequency (hz[done]);
        phasor.process (out.data() + done, n, channel, parameters);
        done += n;
    }

    return out;
}
} // namespace

TEST (Phasor, A441HzPhaseStepsByAHundredthInCallsSplitAnywhere)
{
    const std::vector<std::vector<int>> splits = { { 64 }, { 1 }, { 7, 100, 333 }, { 4096 }, { 5000 }, { 0, 13 } };
    const std::vector<float> hz (20000, 441.0f);

    for (const bool useBuffer : { false, true })
    {
        for (const auto& split : splits)
        {
            SCOPED_TRACE (testing::Message() << (useBuffer ? "buffer" : "constant") << ", first call " << split[0]);
            Phasor phasor;
            const auto phases = renderSplit (phasor, hz, useBuffer, split);

            EXPECT_EQ (phases[0], 0.0f);
            EXPECT_NEAR (phases[1], 0.01f, 1.0e-6f);

            for (size_t i = 0; i < phases.size(); ++i)
            {
                ASSERT_GE (phases[i], 0.0f) << i;
                ASSERT_LT (phases[i], 1.0f) << i;
                ASSERT_LT (phaseDistance (phases[i], std::fmod ((double) i * 0.01, 1.0)), 2.0e-4) << i;
            }
        }
    }
}

TEST (Phasor, AccumulatesAVaryingFrequencySampleBySample)
{
    // From -1950 to 2050 Hz: a negative frequency runs the phase backwards.
    const double rate = 48000.0;
    std::vector<float> hz (9000);

    for (size_t i = 0; i < hz.size(); ++i)
        hz[i] = 50.0f + 2000.0f * (float) std::sin ((double) i * 0.001);

    Phasor phasor;
    phasor.setup (1, rate);
    const auto phases = renderSplit (phasor, hz, true, { 64, 333, 4096 });

    double expected = 0.0;

    for (size_t i = 0; i < hz.size(); ++i)
    {
        ASSERT_LT (phaseDistance (phases[i], expected - std::floor (expected)), 2.0e-4) << i;
        expected += hz[i] / rate;
    }
}

// The accumulation may add a buffer in any grouping when every partial sum is exact in double;
// the phases must then be those of adding one sample after the other, bit for bit, and any
// buffer that could round differently must take the one-by-one path.
TEST (Phasor, GroupedSumsGiveTheOneByOnePhasesExactly)
{
    std::mt19937 random (7);
    auto uniform = [&random] (double low, double high) { return std::uniform_real_distribution<double> (low, high) (random); };

    for (int trial = 0; trial < 60; ++trial)
    {
        SCOPED_TRACE (trial);
        const double rate = trial % 2 == 0 ? 44100.0 : 96000.0;
        std::vector<float> hz (20000);

        for (size_t i = 0; i < hz.size(); ++i)
        {
            // Kick sweeps, slow impact pitches, and now and then values that break exactness.
            const double sweep = std::exp (-(double) (i % 5000) / 800.0);

            switch (trial % 4)
            {
                case 0:  hz[i] = (float) (40.0 + 400.0 * sweep); break;
                case 1:  hz[i] = (float) (0.01 * (1.0 + 7.0 * sweep)); break;
                case 2:  hz[i] = (float) uniform (-3000.0, 3000.0); break;
                default: hz[i] = i % 997 == 0 ? (float) uniform (1.0e-30, 1.0e-20) : (float) uniform (1.0e5, 1.0e7); break;
            }
        }

        Phasor phasor;
        phasor.setup (1, rate);
        std::vector<float> out (hz.size());
        float carried = 0.0f;
        const auto step = (float) (1.0 / rate);

        for (size_t done = 0; done < hz.size();)
        {
            const auto n = std::min (hz.size() - done, (size_t) (1 + random() % 4096));
            phasor.process (out.data() + done, n, 0, frequencyBuffer (hz.data() + done));

            // The definition: one addition after the other, in double, from the carried phase.
            const auto start = (float) ((double) carried * rate);
            double running = start;

            for (size_t i = 0; i < n; ++i)
            {
                if (i > 0)
                    running += (double) hz[done + i - 1];

                const float phase = (float) running * step;
                const float expected = phase - std::trunc (phase);
                ASSERT_EQ (out[done + i], expected) << "sample " << done + i;
            }

            const double end = (running + (double) hz[done + n - 1]) / rate;
            carried = (float) (end - std::trunc (end));
            done += n;
        }
    }
}

TEST (Phasor, ZeroFrequencyHoldsAndResetRestartsEveryChannel)
{
    Phasor phasor;
    std::vector<float> out (100);

    phasor.process (out.data(), 37, 0, constantFrequency (1000.0f));
    phasor.process (out.data(), 10, 1, constantFrequency (300.0f));
    const float held = phasor.getPhase (0);
    EXPECT_GT (held, 0.0f);

    phasor.process (out.data(), 100, 0, constantFrequency (0.0f));
    for (float phase : out)
        EXPECT_EQ (phase, held);

    // A call of no samples changes nothing.
    phasor.process (out.data(), 0, 0, constantFrequency (1000.0f));
    EXPECT_EQ (phasor.getPhase (0), held);

    phasor.resetChannel (0);
    EXPECT_EQ (phasor.getPhase (0), 0.0f);
    EXPECT_GT (phasor.getPhase (1), 0.0f);

    phasor.reset();
    EXPECT_EQ (phasor.getPhase (1), 0.0f);
    phasor.process (out.data(), 4, 1, constantFrequency (441.0f));
    EXPECT_EQ (out[0], 0.0f);
}

TEST (Phasor, ConstantAndBufferFrequenciesContinueFromTheSamePhase)
{
    Phasor mixed, reference;
    const std::vector<float> hz (64, 441.0f);
    std::vector<float> a (64), b (64);

    for (int call = 0; call < 20; ++call)
    {
        const auto parameters = call % 2 == 0 ? constantFrequency (441.0f) : frequencyBuffer (hz.data());
        mixed.process (a.data(), 64, 0, parameters);
        reference.process (b.data(), 64, 0, constantFrequency (441.0f));

        for (int i = 0; i < 64; ++i)
            ASSERT_LT (phaseDistance (a[(size_t) i], b[(size_t) i]), 1.0e-5) << call << " " << i;
    }
}

TEST (Phasor, OffsetsAndThePhaseWarpShapeTheOutput)
{
    std::vector<float> out (8);
    const std::vector<float> quarter (8, 0.25f), third (8, 1.0f / 3.0f);

    // The unit's own offset, the shared offset buffer and channel 1's buffer add up.
    Phasor phasor;
    phasor.setPhaseOffset (0.125f);
    const float* perChannel[2] = { nullptr, third.data() };
    auto parameters = constantFrequency (0.0f);
    parameters.phaseOffset = quarter.data();
    parameters.channelPhaseOffsets = perChannel;
    phasor.process (out.data(), 8, 1, parameters);
    EXPECT_NEAR (out[3], 0.125 + 0.25 + 1.0 / 3.0, 1.0e-6);

    phasor.process (out.data(), 8, 0, parameters);
    EXPECT_NEAR (out[3], 0.375, 1.0e-6);

    // Full drive warps phase 0.5 to 0.5 x 0.02 / (1 + 0.98 - 0.98) = 0.01; zero drive leaves it.
    Phasor warped;
    warped.setPhaseOffset (0.5f);
    const std::vector<float> fullDrive (8, 1.0f), noDrive (8, 0.0f);
    auto shaped = constantFrequency (0.0f);
    shaped.shaping = fullDrive.data();
    warped.process (out.data(), 8, 0, shaped);
    EXPECT_NEAR (out[0], 0.01f, 1.0e-6f);

    shaped.shaping = noDrive.data();
    warped.process (out.data(), 8, 0, shaped);
    EXPECT_EQ (out[0], 0.5f);
}

TEST (Phasor, SyncRestartsThePhaseAtResetPoints)
{
    struct Case { int mode; std::vector<float> reset; std::vector<int> points; };
    const Case cases[] = {
        // Impulses: every successive positive maximum.
        { 0, { 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0 }, { 3, 8 } },
        // A square wave: every rise through 0.5, not the falls.
        { 1, { 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0 }, { 2, 9 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        Phasor phasor;
        phasor.setSyncMode (true);
        ASSERT_NE (phasor.getResetDetector(), nullptr);
        phasor.getResetDetector()->setMode (c.mode);

        const std::vector<float> hz (16, 4410.0f);   // a tenth of a cycle per sample
        auto parameters = frequencyBuffer (hz.data());
        parameters.reset = c.reset.data();

        std::vector<float> out (16);
        phasor.process (out.data(), 16, 0, parameters);

        float expected = 0.0f;
        size_t point = 0;

        for (int i = 0; i < 16; ++i)
        {
            if (point < c.points.size() && c.points[point] == i)
            {
                expected = 0.0f;
                ++point;
            }

            EXPECT_NEAR (out[(size_t) i], expected - std::floor (expected), 1.0e-5f) << i;
            expected += 0.1f;
        }
    }
}

TEST (Phasor, ARiseThroughHalfIsFoundAcrossCallsButAFallIsNot)
{
    Phasor phasor;
    phasor.setSyncMode (true);
    phasor.getResetDetector()->setMode (PhasorResetDetector::risingThroughHalf);

    const std::vector<float> hz (4, 4410.0f);
    const std::vector<float> low (4, 0.0f), high (4, 1.0f);
    std::vector<float> out (4);

    auto parameters = frequencyBuffer (hz.data());
    parameters.reset = low.data();
    phasor.process (out.data(), 4, 0, parameters);       // 0 ... 0.3
    parameters.reset = high.data();
    phasor.process (out.data(), 4, 0, parameters);       // rises at the first sample
    EXPECT_NEAR (out[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (out[3], 0.3f, 1.0e-5f);

    parameters.reset = low.data();
    phasor.process (out.data(), 4, 0, parameters);       // falls: runs on
    EXPECT_NEAR (out[0], 0.4f, 1.0e-5f);
}

// Hard sync through rises of the reset input (mode 1) must not depend on where the host's blocks
// begin: a reset held high, a fall at a call's first sample and a rise across two calls give the
// same phases and reset points as one call over the whole input.
TEST (Phasor, RiseSyncIsTheSameWhereverTheCallsAreSplit)
{
    std::mt19937 random (3);
    const size_t total = 4000;
    std::vector<float> hz (total), reset (total);

    for (size_t i = 0; i < total; ++i)
        hz[i] = 300.0f + 200.0f * (float) std::sin ((double) i * 0.01);

    // Gates of random lengths, some held for hundreds of samples, with values on and around 0.5.
    const float levels[] = { 0.0f, 1.0f, 0.5f, 0.49f, 0.51f, -1.0f, 2.0f };
    for (size_t i = 0; i < total;)
    {
        const auto length = (size_t) (1 + random() % (random() % 10 == 0 ? 400 : 12));
        const float level = levels[random() % std::size (levels)];

        for (size_t k = i; k < std::min (total, i + length); ++k)
            reset[k] = level;

        i += length;
    }

    auto render = [&] (const std::vector<int>& callSizes, std::vector<std::uint64_t>& points)
    {
        Phasor phasor;
        phasor.setup (1, 44100.0);
        phasor.setSyncMode (true);
        phasor.getResetDetector()->setMode (PhasorResetDetector::risingThroughHalf);

        std::vector<float> out (total);

        for (size_t done = 0, call = 0; done < total; ++call)
        {
            const auto n = std::min (total - done, (size_t) callSizes[call % callSizes.size()]);
            auto parameters = frequencyBuffer (hz.data() + done);
            parameters.reset = reset.data() + done;
            phasor.process (out.data() + done, n, 0, parameters);

            for (const auto point : phasor.getResetDetector()->getResetPoints())
                points.push_back (done + point);

            done += n;
        }

        return out;
    };

    std::vector<std::uint64_t> wholePoints;
    const auto whole = render ({ (int) total }, wholePoints);
    ASSERT_GT (wholePoints.size(), 20u);

    for (const auto& sizes : { std::vector<int> { 1 }, std::vector<int> { 7, 64, 3, 512 }, std::vector<int> { 333 },
                               std::vector<int> { 1000, 1, 2 } })
    {
        SCOPED_TRACE (sizes.size());
        std::vector<std::uint64_t> points;
        const auto split = render (sizes, points);

        EXPECT_EQ (points, wholePoints);

        for (size_t i = 0; i < total; ++i)
            ASSERT_LT (phaseDistance (split[i], whole[i]), 1.0e-4) << i;
    }
}

/*
 * Checks the sidechain ducker against a double-precision model of its gain law, chunk by chunk and
 * channel by channel. The key signal sets a target gain from a threshold and ratio, and each
 * chunk's per-sample gain ramps linearly toward that target at the attack or release rate. The
 * tests cover the detector choice, chunk lengths, non-finite keys, unusable settings, the
 * behaviour before and after setup, and in-place output. Most tests first open the channel fully
 * with openFully, because a fresh ducker starts with gain state 0.
 */
#include "engine/dsp/Ducker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

struct DuckSettings
{
    float attackMs;
    float releaseMs;
    float thresholdDb;
    float ratio;
};

/** The ducker's gain law in double: a target from threshold and ratio in linear amplitude,
    approached along a per-chunk linear ramp whose slope is the remaining distance times the
    rate, never passing the target. */
struct ReferenceDucker
{
    // The default matches the rate the ducker tests assume when setup is never called.
    double sampleRate = 44100.0;
    // True measures the chunk's absolute peak; false measures its RMS.
    bool peak = true;
    // The current (unsquared) gain, carried from chunk to chunk; it starts at 0 like a fresh
    // ducker.
    double state = 0.0;

    /** The applied (squared) gain for each sample of the chunk. */
    std::vector<double> chunk (const float* key, int length, const DuckSettings& s)
    {
        // A zero-length chunk would divide by zero in the RMS branch, so callers pass only
        // positive lengths.
        double level = 0.0;

        if (peak)
        {
            for (int i = 0; i < length; ++i)
                level = std::max (level, std::abs ((double) key[i]));
        }
        else
        {
            double sum = 0.0;

            for (int i = 0; i < length; ++i)
                sum += (double) key[i] * key[i];

            level = std::sqrt (sum / length);
        }

        // The threshold converted from dB to linear amplitude; for example, -20 dB gives 0.1.
        const double threshold = std::pow (10.0, s.thresholdDb / 20.0);
        // Compressed level over actual level, with both floored at 0.001 so silence cannot divide
        // by zero. For example, peak 1, threshold 0.1 and ratio 4 give (0.9 / 4 + 0.1) / 1 =
        // 0.325. Silent key, threshold 0.1 and ratio 4 give 0.075 / 0.001 = 75, which the clamp
        // turns into 1, so silence always releases.
        double target = std::max ((level - threshold) / s.ratio + threshold, 0.001) / std::max (level, 0.001);
        target = std::clamp (target, 0.0, 1.0);

        // A falling gain uses the attack time and a rising gain uses the release time.
        const double time = target < state ? s.attackMs : s.releaseMs;
        // A per-sample fraction of the remaining distance. For example, 100 ms at 44100 Hz gives
        // 1000 / 4410000 = 1/4410. A time of exactly 0 jumps at once, and negative times are
        // treated as 0.01 ms.
        const double rate = time == 0.0 ? 1.0 : 1000.0 / (std::max (time, 0.01) * sampleRate);
        const double slope = (target - state) * rate;
        // Bounds the ramp between the old gain and the target, so a fast rate stops at the target
        // instead of overshooting.
        const double low = std::min (state, target), high = std::max (state, target);

        std::vector<double> gains ((size_t) length);

        for (int k = 0; k < length; ++k)
        {
            // Sample 0 keeps the old gain, so a new target is first heard on the chunk's second
            // sample.
            const double g = std::clamp (state + k * slope, low, high);
            // The ducker applies the squared gain, so the output is the input times g².
            gains[(size_t) k] = g * g;
        }

        // The next chunk starts from where this ramp would reach after length samples, clamped the
        // same way.
        state = std::clamp (state + length * slope, low, high);
        return gains;
    }
};

/** A kick every 0.1 s: a 60 Hz sine decaying over about 30 ms. */
std::vector<float> makeKick (int length, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> kick ((size_t) length);
    // At 44100 Hz the period is 4410 samples; t restarts at each kick.
    const int period = (int) (0.1 * sampleRate);

    for (int i = 0; i < length; ++i)
    {
        const double t = (double) (i % period) / sampleRate;
        // The 0.3 rad phase keeps the first sample of each kick non-zero, so the detector sees a
        // level right away.
        kick[(size_t) i] = (float) (amplitude * std::exp (-t / 0.03) * std::sin (kTwoPi * 60.0 * t + 0.3));
    }

    return kick;
}

/** The kernel's chunking: 64 samples, the last chunk shorter. */
template <typename Body>
void forEachChunk (int total, Body body)
{
    // For example, total 100 gives chunks (0, 64) and (64, 36).
    for (int offset = 0; offset < total; offset += 64)
        body (offset, std::min (64, total - offset));
}

/** Moves a channel's gain to 1 with one chunk of silent key and release 0. */
void openFully (Ducker& ducker, int channel)
{
    float silence[64] = {}, out[64];
    // Silent key, threshold 0 dB (1.0), ratio 1: max(0 - 1 + 1, 0.001) / 0.001 = 1. Release 0
    // gives rate 1, so the gain reaches 1 within the chunk.
    ducker.duckChunk (silence, 64, channel, 0.0f, 0.0f, 0.0f, 1.0f, silence, out);
    ASSERT_EQ (ducker.getGainState (channel), 1.0f);
}
} // namespace

TEST (Ducker, DcInputFollowsTheClosedFormChunkByChunk)
{
    struct Case
    {
        double rate;
        bool peak;
        DuckSettings settings;
    };

    const Case cases[] = {
        { 44100.0, true, { 5.0f, 80.0f, -20.0f, 4.0f } },
        { 44100.0, true, { 0.5f, 30.0f, -30.0f, 10.0f } },    // attack faster than a chunk
        { 48000.0, false, { 10.0f, 200.0f, -6.0f, 2.0f } },
        { 8000.0, true, { 1.0f, 50.0f, -12.0f, 20.0f } },
        { 384000.0, false, { 2.0f, 100.0f, -24.0f, 3.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Ducker ducker;
        ducker.setup (1, c.rate);
        ducker.setDetector (c.peak ? Ducker::peakDetector : Ducker::rmsDetector);

        ReferenceDucker reference;
        reference.sampleRate = c.rate;
        reference.peak = c.peak;

        // The extra 37 samples leave a short final chunk; for example, 22087 samples at 44100 Hz
        // end with a chunk of 7.
        const int total = (int) (0.5 * c.rate) + 37;
        const auto kick = makeKick (total, c.rate);
        // A constant 0.5 input makes each output sample 0.5 × g², which is easy to compare with
        // the model.
        const std::vector<float> dc ((size_t) total, 0.5f);
        std::vector<float> out ((size_t) total);

        forEachChunk (total, [&] (int offset, int length)
        {
            const auto& s = c.settings;
            ducker.duckChunk (kick.data() + offset, length, 0, s.attackMs, s.releaseMs, s.thresholdDb, s.ratio,
                              dc.data() + offset, out.data() + offset);
            const auto gains = reference.chunk (kick.data() + offset, length, s);

            for (int k = 0; k < length; ++k)
                ASSERT_NEAR (out[(size_t) (offset + k)], 0.5 * gains[(size_t) k], 1.0e-5) << "sample " << offset + k;

            // The carried state must also agree, otherwise errors would build up over later
            // chunks.
            ASSERT_NEAR (ducker.getGainState (0), reference.state, 1.0e-5);
        });

        // The kicks did duck the input.
        EXPECT_LT (*std::min_element (out.begin(), out.end()), 0.4f);
    }
}

// Each case keeps the target at 1. With ratio 1 the target is level / level. With a threshold of
// 10 dB (3.162), ratio 8 and peak 1, the target is ((1 - 3.162) / 8 + 3.162) / 1 ≈ 2.89, which
// clamps to 1.
TEST (Ducker, KickBelowTheKneeNeverDucks)
{
    struct Case { float ratio; float thresholdDb; float peak; };

    for (const auto c : { Case { 1.0f, -40.0f, 1.0f }, Case { 1.0f, -80.0f, 0.5f }, Case { 8.0f, 10.0f, 1.0f },
                          Case { 100.0f, 10.0f, 0.3f } })
    {
        SCOPED_TRACE (c.thresholdDb);
        Ducker ducker;
        ducker.setDetector (Ducker::peakDetector);
        openFully (ducker, 0);

        const auto kick = makeKick (4410, 44100.0, c.peak);
        const std::vector<float> input ((size_t) kick.size(), 0.25f);
        std::vector<float> out (kick.size());

        forEachChunk ((int) kick.size(), [&] (int offset, int length)
        {
            ducker.duckChunk (kick.data() + offset, length, 0, 1.0f, 50.0f, c.thresholdDb, c.ratio,
                              input.data() + offset, out.data() + offset);
        });

        for (const auto sample : out)
            ASSERT_NEAR (sample, 0.25f, 1.0e-6f);
    }
}

TEST (Ducker, HeavyRatioAndLowThresholdNearlyMute)
{
    Ducker ducker;
    ducker.setDetector (Ducker::peakDetector);
    openFully (ducker, 0);

    std::vector<float> kick (64, 0.0f), input (64, 1.0f), out (64);
    kick[10] = -1.0f;

    ducker.duckChunk (kick.data(), 64, 0, 0.0f, 100.0f, -60.0f, 100.0f, input.data(), out.data());

    // Threshold -60 dB is 0.001, so peak 1 with ratio 100 gives 0.999 / 100 + 0.001 = 0.01099.
    const double target = ((1.0 - 0.001) / 100.0 + 0.001) / 1.0;
    EXPECT_NEAR (ducker.getGainState (0), 0.011, 0.0002);
    EXPECT_NEAR (ducker.getGainState (0), target, 1.0e-6);

    EXPECT_EQ (out[0], 1.0f);    // the ramp starts from the old gain

    for (int k = 1; k < 64; ++k)
    {
        // Attack 0 gives rate 1, so from the second sample on the gain sits at the target and the
        // output is 0.01099² ≈ 0.000121.
        EXPECT_NEAR (out[(size_t) k], 0.00012, 0.000002);
        EXPECT_NEAR (out[(size_t) k], target * target, 1.0e-7);
    }
}

// At 44100 Hz, 0.1 ms gives a per-sample rate of about 0.227 and 1 ms about 0.0227. Over 64
// samples, 0.0227 × 64 ≈ 1.45 is more than the whole distance, so the ramp must clamp at the
// target. Attack -5 ms is treated like a very short attack.
TEST (Ducker, FastAttackStopsAtTheTarget)
{
    // Attack 0, and attacks whose ramp would cross the whole distance within one chunk.
    for (const float attack : { 0.0f, 0.1f, 1.0f, -5.0f })
    {
        SCOPED_TRACE (attack);
        Ducker ducker;
        ducker.setDetector (Ducker::peakDetector);
        openFully (ducker, 0);

        std::vector<float> kick (64, 1.0f), input (64, 1.0f), out (64);
        // Gives 0.325, and 0.325² ≈ 0.1056 is the lowest output allowed.
        const double target = (1.0 - 0.1) / 4.0 + 0.1;    // -20 dB, ratio 4, peak 1

        for (int chunk = 0; chunk < 3; ++chunk)
        {
            ducker.duckChunk (kick.data(), 64, 0, attack, 100.0f, -20.0f, 4.0f, input.data(), out.data());

            for (const auto sample : out)
                ASSERT_GE (sample, target * target - 1.0e-6);

            EXPECT_LE (out[63], 1.0f);
        }

        EXPECT_NEAR (ducker.getGainState (0), target, 1.0e-6);
        EXPECT_NEAR (out[63], target * target, 1.0e-6);
    }
}

TEST (Ducker, ReleaseOf100MsCoversAbout63PercentIn100Ms)
{
    Ducker ducker;
    ducker.setup (1, 44100.0);
    // Setup leaves the gain at 0, which is fully ducked.
    ASSERT_EQ (ducker.getGainState (0), 0.0f);

    std::vector<float> silence (64, 0.0f), out (64);

    // 4410 samples: 68 chunks of 64 and one of 58.
    forEachChunk (4410, [&] (int, int length)
    {
        ducker.duckChunk (silence.data(), length, 0, 5.0f, 100.0f, -20.0f, 4.0f, silence.data(), out.data());
    });

    // With rate 1/4410 per sample, each chunk closes 64/4410 of the remaining gap, so 100 ms
    // approximates 1 - e^-1 ≈ 0.632.
    EXPECT_NEAR (ducker.getGainState (0), 1.0 - std::exp (-1.0), 0.01);
}

TEST (Ducker, ShortChunkAdvancesByItsOwnLength)
{
    for (const int length : { 1, 10, 63, 64 })
    {
        SCOPED_TRACE (length);
        Ducker ducker;
        ducker.setup (1, 44100.0);

        std::vector<float> silence (64, 0.0f), out (64);
        ducker.duckChunk (silence.data(), length, 0, 5.0f, 100.0f, -20.0f, 4.0f, silence.data(), out.data());

        // From 0 toward target 1 the slope is 1/4410 per sample, so a chunk of n samples ends at
        // n/4410.
        EXPECT_NEAR (ducker.getGainState (0), length / 4410.0, 1.0e-7);
        // The ramp holds squared gains; its last entry is the gain at sample n - 1, which is ((n -
        // 1)/4410)².
        EXPECT_NEAR (ducker.getGainRamp()[length - 1], std::pow ((length - 1) / 4410.0, 2.0), 1.0e-9);
    }
}

TEST (Ducker, DetectorsMeasurePeakRmsOrNothing)
{
    std::vector<float> key (64), input (64, 1.0f), out (64);
    double sum = 0.0, peak = 0.0;

    for (int i = 0; i < 64; ++i)
    {
        key[(size_t) i] = (float) (0.8 * std::sin (0.37 * i) + 0.1);
        sum += (double) key[(size_t) i] * key[(size_t) i];
        peak = std::max (peak, std::abs ((double) key[(size_t) i]));
    }

    const double rms = std::sqrt (sum / 64.0);
    const double threshold = 0.1;    // -20 dB
    // The model's target law with ratio 4; the 0.001 floors do not matter, because both levels are
    // well above them.
    const auto expected = [threshold] (double level) { return ((level - threshold) / 4.0 + threshold) / level; };

    struct Case { int detector; double target; };

    // Detector values other than the two named ones measure nothing, so the target stays at 1 and
    // the gain does not move.
    for (const auto c : { Case { Ducker::rmsDetector, expected (rms) }, Case { Ducker::peakDetector, expected (peak) },
                          Case { 7, 1.0 }, Case { -1, 1.0 } })
    {
        SCOPED_TRACE (c.detector);
        Ducker ducker;
        // Channel 1 is used so that per-channel state is exercised beyond channel 0.
        openFully (ducker, 1);
        ducker.setDetector (c.detector);

        // Attack 0 lands the gain on the target in one chunk.
        ducker.duckChunk (key.data(), 64, 1, 0.0f, 0.0f, -20.0f, 4.0f, input.data(), out.data());
        EXPECT_NEAR (ducker.getGainState (1), c.target, 2.0e-6);
    }

    // A fresh ducker uses the RMS detector.
    EXPECT_EQ (Ducker().getDetector(), Ducker::rmsDetector);
}

TEST (Ducker, ChannelsWithEqualStateStayEqual)
{
    Ducker ducker;
    ducker.setup (2, 48000.0);
    ducker.setDetector (Ducker::peakDetector);

    const auto kick = makeKick (9600, 48000.0);
    std::vector<float> left (64, 0.3f), right (64, -0.7f), outLeft (64), outRight (64);

    forEachChunk ((int) kick.size(), [&] (int offset, int length)
    {
        ducker.duckChunk (kick.data() + offset, length, 0, 3.0f, 60.0f, -18.0f, 6.0f, left.data(), outLeft.data());
        ducker.duckChunk (kick.data() + offset, length, 1, 3.0f, 60.0f, -18.0f, 6.0f, right.data(), outRight.data());

        // The two channels get the same key and settings, so their gain states must stay exactly
        // equal.
        ASSERT_EQ (ducker.getGainState (0), ducker.getGainState (1));

        for (int k = 0; k < length; ++k)
            ASSERT_FLOAT_EQ (outLeft[(size_t) k] / 0.3f, outRight[(size_t) k] / -0.7f);
    });
}

TEST (Ducker, NonFiniteKeyCountsAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    for (const int detector : { Ducker::peakDetector, Ducker::rmsDetector })
    {
        for (const float bad : { nan, infinity, -infinity })
        {
            SCOPED_TRACE (bad);
            Ducker ducker;
            ducker.setDetector (detector);
            openFully (ducker, 0);

            // Duck hard first, then feed a broken key chunk.
            std::vector<float> kick (64, 1.0f), input (64, 1.0f), out (64);
            // Peak 1, threshold -40 dB (0.01) and ratio 20 give 0.99 / 20 + 0.01 = 0.0595 in one
            // chunk.
            ducker.duckChunk (kick.data(), 64, 0, 0.0f, 10.0f, -40.0f, 20.0f, input.data(), out.data());
            const auto ducked = ducker.getGainState (0);

            std::vector<float> broken (64, bad);
            ducker.duckChunk (broken.data(), 64, 0, 0.0f, 10.0f, -40.0f, 20.0f, input.data(), out.data());

            // A silent key releases: rate 1000 / (10 ms * 44100) per sample, 64 samples.
            const double expected = ducked + (1.0 - ducked) * 64.0 * 1000.0 / (10.0 * 44100.0);
            EXPECT_NEAR (ducker.getGainState (0), expected, 1.0e-5);

            for (const auto sample : out)
                ASSERT_TRUE (std::isfinite (sample));

            // And the next ordinary chunk ducks again.
            ducker.duckChunk (kick.data(), 64, 0, 0.0f, 10.0f, -40.0f, 20.0f, input.data(), out.data());
            // Attack 0 brings the gain straight back to the same target.
            EXPECT_NEAR (ducker.getGainState (0), ducked, 1.0e-6);
        }
    }
}

TEST (Ducker, UnusableSettingsHoldTheGain)
{
    // Each would duck a fully open channel if it meant anything; none moves the gain.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    // Covers non-finite times, threshold or ratio, an infinite threshold, and a ratio of zero or
    // below.
    const DuckSettings cases[] = {
        { nan, nan, -20.0f, 4.0f },
        { 5.0f, 50.0f, nan, 4.0f },
        { 5.0f, 50.0f, -20.0f, nan },
        { 5.0f, 50.0f, infinity, 4.0f },
        { 5.0f, 50.0f, -20.0f, 0.0f },
        { 5.0f, 50.0f, -20.0f, -3.0f },
        { infinity, infinity, -20.0f, 4.0f },
    };

    for (const auto& s : cases)
    {
        Ducker ducker;
        ducker.setDetector (Ducker::peakDetector);
        openFully (ducker, 0);

        std::vector<float> kick (64, 1.0f), input (64, 0.5f), out (64);

        for (int chunk = 0; chunk < 4; ++chunk)
        {
            ducker.duckChunk (kick.data(), 64, 0, s.attackMs, s.releaseMs, s.thresholdDb, s.ratio, input.data(), out.data());

            // An unusable setting must leave the gain exactly at 1 and pass the input through
            // unchanged.
            ASSERT_EQ (ducker.getGainState (0), 1.0f);

            for (const auto sample : out)
                ASSERT_EQ (sample, 0.5f);
        }
    }
}

TEST (Ducker, WorksBeforeSetupAndReallocatesOnSetup)
{
    Ducker ducker;
    EXPECT_EQ (ducker.sampleRate, 44100.0);
    // Before setup, the ducker keeps two channels of state at 44100 Hz.
    EXPECT_EQ (ducker.getNumStateChannels(), 2);

    std::vector<float> silence (64, 0.0f), input (64, 1.0f), out (64, -9.0f);

    // Release 100 ms from the construction state 0.
    ducker.duckChunk (silence.data(), 64, 1, 5.0f, 100.0f, -20.0f, 4.0f, input.data(), out.data());
    // From state 0, release 100 ms gives 1/4410 per sample, or 64/4410 over one chunk.
    EXPECT_NEAR (ducker.getGainState (1), 64.0 / 4410.0, 1.0e-7);

    ducker.setup (1, 96000.0);
    EXPECT_EQ (ducker.getNumStateChannels(), 1);

    // An unknown channel and an empty chunk change nothing.
    std::fill (out.begin(), out.end(), -9.0f);
    ducker.duckChunk (silence.data(), 64, 1, 5.0f, 100.0f, -20.0f, 4.0f, input.data(), out.data());
    ducker.duckChunk (silence.data(), 0, 0, 5.0f, 100.0f, -20.0f, 4.0f, input.data(), out.data());
    ducker.duckChunk (silence.data(), 64, -1, 5.0f, 100.0f, -20.0f, 4.0f, input.data(), out.data());
    // None of these calls writes the output buffer, and setup has reset channel 0's gain to 0.
    EXPECT_EQ (out[0], -9.0f);
    EXPECT_EQ (ducker.getGainState (0), 0.0f);

    ducker.setup (2, 48000.0);
    ducker.duckChunk (silence.data(), 64, 1, 5.0f, 100.0f, -20.0f, 4.0f, input.data(), out.data());
    // At 48000 Hz the same release gives 64/4800.
    EXPECT_NEAR (ducker.getGainState (1), 64.0 / 4800.0, 1.0e-7);

    ducker.reset();
    EXPECT_EQ (ducker.getGainState (1), 0.0f);
    // Reset clears both the carried state and the last gain ramp.
    EXPECT_EQ (ducker.getGainRamp()[63], 0.0f);
}

TEST (Ducker, OutputMayBeTheInput)
{
    Ducker ducker;
    openFully (ducker, 0);

    std::vector<float> kick (64, 0.0f), buffer (64, 0.5f);
    // Silent key gives target 1 on a fully open channel, so an in-place call must leave every
    // sample unchanged.
    ducker.duckChunk (kick.data(), 64, 0, 1.0f, 1.0f, -20.0f, 4.0f, buffer.data(), buffer.data());

    for (const auto sample : buffer)
        EXPECT_EQ (sample, 0.5f);
}

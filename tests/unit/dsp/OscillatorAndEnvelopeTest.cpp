/*
 * Checks the legacy oscillator's waveforms and blend against closed formulas, and checks the
 * envelope's attack-and-decay ramps, retriggering and reset. EnvelopeRun drives one envelope over
 * gate and peak buffers in calls of a chosen size, so the same input can be rendered in
 * differently split blocks. ReferenceEnvelope restates the envelope one sample at a time, and a
 * randomised test requires the real envelope to match it bit for bit across rates, times, odd
 * peaks and call splits.
 */
#include "engine/dsp/Envelope.h"
#include "engine/dsp/LegacyOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

TEST (LegacyOscillator, WaveformsAtQuarterPhases)
{
    // A quarter of the sample rate steps the phase by exactly 0.25: phases 0, 0.25, 0.5, 0.75.
    struct Case { int waveform; float blend; float expected[4]; };
    // At blend 0.5 each waveform is weighted by 0.5 squared, so cosine and triangle add a quarter
    // each; at these four phases the two agree, giving half their amplitude.
    const Case cases[] = {
        { LegacyOscillator::sine, 0.0f, { 0.0f, 1.0f, 0.0f, -1.0f } },
        { LegacyOscillator::cosine, 0.0f, { 1.0f, 0.0f, -1.0f, 0.0f } },
        { LegacyOscillator::triangle, 0.0f, { 1.0f, 0.0f, -1.0f, 0.0f } },
        { LegacyOscillator::saw, 0.0f, { -1.0f, -0.5f, 0.0f, 0.5f } },
        { LegacyOscillator::square, 0.0f, { -1.0f, -1.0f, 0.5f, 1.0f } },
        { LegacyOscillator::blend, 0.0f, { 1.0f, 0.0f, -1.0f, 0.0f } },      // cosine
        { LegacyOscillator::blend, 1.0f, { 1.0f, 0.0f, -1.0f, 0.0f } },      // triangle
        { LegacyOscillator::blend, 0.5f, { 0.5f, 0.0f, -0.5f, 0.0f } },      // a quarter of each
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "waveform " << c.waveform << ", blend " << c.blend);

        LegacyOscillator oscillator;
        oscillator.setWaveform (c.waveform);

        // The blend is read from a buffer with its constant at 0, so the buffer's value is the one
        // that counts.
        const std::vector<float> blend (8, c.blend);
        LegacyOscillatorParameters parameters;
        parameters.frequency.value = 11025.0f;
        parameters.waveformBlend = { 0.0f, blend.data(), true };

        std::vector<float> out (8);
        oscillator.render (out.data(), 8, 0, &parameters);

        // Eight samples cover two cycles, so i % 4 checks that the second cycle repeats the first.
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR (out[(size_t) i], c.expected[i % 4], 1.0e-6f) << i;
    }
}

TEST (LegacyOscillator, BlendWeighsCosineAndTriangleBySquares)
{
    LegacyOscillator oscillator;
    // At 100 Hz and 48000 Hz the phase steps by 1/480, so the 480 samples below are exactly one
    // cycle while the blend ramps from 0 towards 1.
    oscillator.setup (1, 48000.0);
    oscillator.setWaveform (LegacyOscillator::blend);

    const size_t count = 480;
    std::vector<float> hz (count, 100.0f), blend (count);

    for (size_t i = 0; i < count; ++i)
        blend[i] = (float) i / (float) count;

    LegacyOscillatorParameters parameters;
    parameters.frequency = { 0.0f, hz.data(), true };
    parameters.waveformBlend = { 0.0f, blend.data(), true };

    std::vector<float> out (count);
    oscillator.render (out.data(), count, 0, &parameters);

    for (size_t i = 0; i < count; ++i)
    {
        const double phase = std::fmod ((double) i * 100.0 / 48000.0, 1.0);
        // Triangle peaking at phase 0: phase 0 gives 1, 0.25 gives 0, 0.5 gives -1.
        const double triangle = 1.0 - 4.0 * std::fmin (phase, 1.0 - phase);
        const double m = blend[i];
        // Cosine weighted by (1 - m) squared plus triangle weighted by m squared; at m = 0.5 each
        // weight is 0.25.
        const double expected = std::cos (2.0 * 3.14159265358979 * phase) * (1.0 - m) * (1.0 - m) + triangle * m * m;
        ASSERT_NEAR (out[i], expected, 2.0e-5) << i;
    }

    // Without a blend buffer the blend's constant serves.
    LegacyOscillatorParameters constantBlend;
    constantBlend.frequency.value = 0.0f;
    constantBlend.waveformBlend.value = 0.5f;
    // After reset the phase is 0 and a zero frequency holds it there; cosine and triangle are both
    // 1, so the output is 0.25 + 0.25 = 0.5.
    oscillator.reset();
    oscillator.render (out.data(), 4, 0, &constantBlend);
    EXPECT_NEAR (out[0], 0.5f, 1.0e-6f);
}

namespace
{
// Gates and peaks start at zero, and out is filled with -1 so any sample the envelope fails to
// write stands out.
struct EnvelopeRun
{
    Envelope envelope;
    std::vector<float> gates, peaks, out;

    explicit EnvelopeRun (size_t count) : gates (count, 0.0f), peaks (count, 0.0f), out (count, -1.0f) {}

    void hit (size_t at, float peak)
    {
        gates[at] = 1.0f;
        peaks[at] = peak;
    }

    void render (float attackMs, float decayMs, size_t callSize)
    {
        // Splits the whole buffer into calls of callSize, the last one shorter, so tests can check
        // that block boundaries change nothing.
        for (size_t start = 0; start < out.size(); start += callSize)
        {
            const size_t n = std::min (callSize, out.size() - start);
            envelope.process (out.data() + start, gates.data() + start, peaks.data() + start, n, &attackMs, &decayMs);
        }
    }
};
} // namespace

TEST (Envelope, EightMillisecondAttackAndThreeHundredMillisecondDecay)
{
    // 20000 samples in calls of 64, 4096 and one whole call must give the same ramps.
    for (const size_t callSize : { (size_t) 64, (size_t) 4096, (size_t) 20000 })
    {
        SCOPED_TRACE (callSize);
        EnvelopeRun run (20000);
        run.hit (0, 1.0f);
        run.render (8.0f, 300.0f, callSize);

        // Rises by 1 / 352.8 a sample and reaches 1 at sample 352; the output is the square.
        for (size_t i = 0; i < 352; ++i)
            ASSERT_NEAR (run.out[i], std::pow ((i + 1) / 352.8, 2.0), 1.0e-4) << i;

        // Sample 352 would reach 353/352.8, above the peak, so it is capped at exactly 1.
        EXPECT_LT (run.out[351], 1.0f);
        EXPECT_EQ (run.out[352], 1.0f);

        // Falls by 1 / 13230 a sample, so it is silent about 13,230 samples after the peak.
        const size_t end = 352 + 13230;

        // Sampling every 101st value keeps the test quick; the last two samples before the
        // estimated end are left out because accumulated rounding can move the end by a sample or
        // two.
        for (size_t i = 353; i < end - 2; i += 101)
            ASSERT_NEAR (run.out[i], std::pow (1.0 - (i - 352) / 13230.0, 2.0), 1.0e-4) << i;

        EXPECT_GT (run.out[end - 3], 0.0f);

        // Two samples of slack past the end, for the same rounding, before everything must be
        // silent.
        for (size_t i = end + 2; i < run.out.size(); ++i)
            ASSERT_EQ (run.out[i], 0.0f) << i;
    }
}

TEST (Envelope, ZeroTimesMoveByTheWholePeakInOneSample)
{
    EnvelopeRun run (8);
    run.hit (2, 0.5f);
    run.render (0.0f, 0.0f, 8);

    // With zero times the rate is 1: sample 2 rises by the whole peak 0.5 (output 0.25), and
    // sample 3 falls by 0.5 to 0.
    const float expected[] = { 0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (run.out[(size_t) i], expected[i]) << i;
}

TEST (Envelope, HitsWhileSoundingRestartFromTheCurrentValue)
{
    const float attackMs = 8.0f, decayMs = 300.0f;
    // Per-sample steps for a peak of 1: 8 ms and 300 ms at 44100 Hz are 352.8 and 13230 samples.
    const double attackStep = 1.0 / 352.8, decayStep = 1.0 / 13230.0;

    // A second full hit restarts the attack from where the decay has got to.
    {
        EnvelopeRun run (3000);
        run.hit (0, 1.0f);
        run.hit (2000, 1.0f);
        run.render (attackMs, decayMs, 64);

        // The decay begins once the value reaches 1 at sample 352, so by sample 1999 it has fallen
        // 1647 steps; sqrt undoes the output's squaring.
        const double atHit = 1.0 - (1999 - 352) * decayStep;
        EXPECT_NEAR (std::sqrt (run.out[1999]), atHit, 1.0e-4);
        EXPECT_NEAR (std::sqrt (run.out[2000]), atHit + attackStep, 1.0e-4);
        EXPECT_NEAR (std::sqrt (run.out[2010]), atHit + 11 * attackStep, 1.0e-4);
    }

    // A quieter hit starts the decay at once, at the slope of its own peak.
    {
        EnvelopeRun run (3000);
        run.hit (0, 1.0f);
        run.hit (1000, 0.5f);
        run.render (attackMs, decayMs, 64);

        const double atHit = 1.0 - (999 - 352) * decayStep;
        // The current value is above the new peak 0.5, so the attack gives way to the decay in the
        // same sample, and the step shrinks to 0.5 times the decay rate.
        EXPECT_NEAR (std::sqrt (run.out[1000]), atHit - 0.5 * decayStep, 1.0e-4);
        EXPECT_NEAR (std::sqrt (run.out[1500]), atHit - 501 * 0.5 * decayStep, 1.0e-4);
    }

    // A held gate fires once; an edge without a positive peak is no hit and does not stop
    // the decay.
    {
        EnvelopeRun run (20000);
        run.hit (0, 1.0f);

        // The gate stays high after the hit at sample 0, so no new rising edge appears until it
        // drops at 500.
        for (size_t i = 1; i < 500; ++i)
            run.gates[i] = 1.0f;

        // A rising edge at 1000 with a peak of 0 must leave the decay untouched.
        run.hit (1000, 0.0f);
        run.render (attackMs, decayMs, 64);

        EXPECT_NEAR (std::sqrt (run.out[900]), 1.0 - (900 - 352) * decayStep, 1.0e-4);
        EXPECT_NEAR (std::sqrt (run.out[1500]), 1.0 - (1500 - 352) * decayStep, 1.0e-4);
        EXPECT_EQ (run.out.back(), 0.0f);
    }
}

TEST (Envelope, SetupAndResetSilenceIt)
{
    // Cut off in the middle of the attack, by setup or by reset: the ramp stays at 0.
    for (const bool bySetup : { true, false })
    {
        EnvelopeRun run (100);
        run.hit (0, 1.0f);
        run.render (8.0f, 300.0f, 100);
        EXPECT_GT (run.envelope.getValue(), 0.0f);

        if (bySetup)
            run.envelope.setup (1, 96000.0);
        else
            run.envelope.reset();

        EXPECT_EQ (run.envelope.getValue(), 0.0f);

        // Clears the hit so the second render has no edge to start a new attack from.
        run.gates[0] = 0.0f;
        run.render (8.0f, 300.0f, 100);
        EXPECT_EQ (run.out[99], 0.0f) << (bySetup ? "setup" : "reset");
    }
}

namespace
{
/** The envelope as its definition reads, one sample after the other. */
struct ReferenceEnvelope
{
    // Defaults to the sample rate the tests above assume when the envelope is not set up.
    double sampleRate = 44100.0;
    float x = 0.0f, peak = 0.0f;
    bool lastGate = false;
    int stage = Envelope::decay;

    float rateFor (float time) const
    {
        // A zero time moves by the whole peak in one sample; otherwise the time is kept at 0.01 ms
        // or more (so negative times act as 0.01) and the rate is 1000 / (ms x rate), e.g. 8 ms at
        // 44100 Hz gives 1/352.8. An infinite time gives a rate of 0.
        return time == 0.0f ? 1.0f : (float) (1000.0 / ((double) std::fmax (time, 0.01f) * sampleRate));
    }

    void process (float* out, const float* gates, const float* peaks, size_t count, float attackMs, float decayMs)
    {
        const float attackRate = rateFor (attackMs), decayRate = rateFor (decayMs);
        // Starts each call at 1 and is lowered to the peak while attacking, so the rise stops
        // exactly on the peak.
        float ceiling = 1.0f;

        for (size_t i = 0; i < count; ++i)
        {
            const bool gate = gates[i] > 0.0f;

            // A hit needs a rising gate edge and a peak that is positive and finite; NaN fails the
            // comparison and infinity fails isfinite.
            if (gate && ! lastGate && peaks[i] > 0.0f && std::isfinite (peaks[i]))
            {
                stage = Envelope::attack;
                peak = peaks[i];
            }

            // Updated on every sample, hit or not, so a held gate triggers only once and an edge
            // at a call's start is judged against the previous call's last gate.
            lastGate = gate;
            float step = 0.0f;

            if (stage == Envelope::attack)
            {
                // Once the value is at or above the peak, the attack ends in the same sample and
                // the decay branch below takes that sample's step.
                if (peak > x)
                {
                    step = peak * attackRate;
                    ceiling = peak;
                }
                else
                {
                    stage = Envelope::decay;
                }
            }

            if (stage == Envelope::decay)
            {
                // Silence is held without stepping, so a finished decay writes exact zeros.
                if (x == 0.0f)
                {
                    out[i] = 0.0f;
                    continue;
                }

                step = -peak * decayRate;
            }

            const float moved = x + step;
            const float capped = moved < ceiling ? moved : ceiling;
            // Clamped at 0 so a decay step can never leave the value negative.
            x = capped > 0.0f ? capped : 0.0f;
            out[i] = x * x;
        }
    }
};
} // namespace

// The envelope walks its straight runs in whole pieces; every value must still be the one the
// sample-by-sample definition gives, bit for bit, whatever the hits, peaks, times and calls.
TEST (Envelope, MatchesTheSampleBySampleDefinitionExactly)
{
    // Fixed seed so each failing trial can be reproduced.
    std::mt19937 random (12345);
    auto uniform = [&random] (float low, float high) { return std::uniform_real_distribution<float> (low, high) (random); };

    // Covers zero, tiny, ordinary, huge, negative and infinite times, all of which rateFor
    // handles.
    const float times[] = { 0.0f, 0.001f, 0.3f, 1.0f, 8.0f, 55.0f, 190.0f, 300.0f, 1234.5f, 5000.0f, 1.0e7f,
                            -3.0f, std::numeric_limits<float>::infinity() };
    // Peaks that must be ignored (zero, negative, NaN, infinity) mixed with ones above 1, tiny
    // ones and the 127-based steps.
    const float oddPeaks[] = { 0.0f, -0.5f, 1.0f, 2.0f, 1.0e-30f, 1.0e-3f, 127.0f / 127.0f, 64.0f / 127.0f,
                               std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    const size_t total = 30000;
    std::vector<float> gates (total), peaks (total), out (total), expected (total);

    for (int trial = 0; trial < 300; ++trial)
    {
        SCOPED_TRACE (trial);
        const double rate = trial % 3 == 0 ? 44100.0 : (trial % 3 == 1 ? 48000.0 : 8000.0 + 1000.0 * (trial % 7));
        const float attackMs = times[(size_t) trial % std::size (times)];
        // Every fifth trial keeps the decay time exactly from the table; the rest scale it
        // randomly between half and one and a half.
        const float decayMs = times[(size_t) (trial * 7 + 3) % std::size (times)] * (trial % 5 == 0 ? 1.0f : uniform (0.5f, 1.5f));

        Envelope envelope;
        envelope.setup (1, rate);
        ReferenceEnvelope reference;
        reference.sampleRate = rate;

        std::fill (gates.begin(), gates.end(), 0.0f);
        std::fill (peaks.begin(), peaks.end(), 0.0f);

        for (size_t i = 0; i < total; ++i)
        {
            const float chance = uniform (0.0f, 1.0f);

            // About 0.15% of samples start a hit; a fifth of those become a held gate of 1 to 40
            // samples whose peaks vary from sample to sample.
            if (chance < 0.0015f)
            {
                // Single hits, held gates and stray values between them.
                const auto length = (size_t) (chance < 0.0003f ? 1 + random() % 40 : 1);

                for (size_t k = i; k < std::min (total, i + length); ++k)
                {
                    gates[k] = 1.0f;
                    peaks[k] = random() % 4 == 0 ? oddPeaks[random() % std::size (oddPeaks)] : uniform (0.01f, 1.0f);
                }
            }
        }

        for (size_t start = 0; start < total;)
        {
            // Random call sizes of 1 to 600 or 1 to 4096 samples put block boundaries anywhere in
            // the ramps.
            const auto n = std::min (total - start, (size_t) (1 + random() % (trial % 2 == 0 ? 600 : 4096)));
            envelope.process (out.data() + start, gates.data() + start, peaks.data() + start, n, &attackMs, &decayMs);
            reference.process (expected.data() + start, gates.data() + start, peaks.data() + start, n, attackMs, decayMs);
            start += n;
        }

        // memcmp compares the bit patterns, so even a result differing only in its last bit or in
        // the sign of zero fails.
        for (size_t i = 0; i < total; ++i)
            ASSERT_EQ (std::memcmp (&out[i], &expected[i], sizeof (float)), 0)
                << "sample " << i << ": " << out[i] << " instead of " << expected[i] << ", attack " << attackMs
                << " decay " << decayMs;

        // Besides the output, the final value and stage must match so later calls would continue
        // identically.
        EXPECT_EQ (envelope.getValue(), reference.x);
        EXPECT_EQ (envelope.getStage(), reference.stage);
    }
}

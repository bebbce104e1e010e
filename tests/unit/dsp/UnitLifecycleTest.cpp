/*
 * Runs every DSP unit through one shared routine, exercise: it sets the unit up again and again
 * with good and bad channel counts and rates, and at each call size and channel index it makes a
 * NaN call, a call with 1e30 and then a normal call, each into a buffer padded with guard values.
 * Each TEST hands exercise a lambda that turns the one control value it receives into that unit's
 * own parameters. The lambdas use a normal setting when the value is finite and below 1, and pass
 * the value through otherwise, so only the NaN and huge calls carry bad controls. Control hands a
 * value either as a constant or through a buffer, picked by the parity of the call size, so both
 * paths are covered.
 */
#include "engine/dsp/AnalogKick.h"
#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/Gain.h"
#include "engine/dsp/LegacyOscillator.h"
#include "engine/dsp/PeakMeter.h"
#include "engine/dsp/Phasor.h"
#include "engine/dsp/Waveshaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// Every unit is set up again and again with other channel counts and rates and run with odd
// call sizes and bad values; under AddressSanitizer this also proves that nothing reads or
// writes outside its buffers.

namespace
{
// Used both as the sample contents and as the control value of the first call in each round.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
// Written behind the counted samples; if any of these changes, a unit wrote past the count it was
// given.
constexpr float guard = 12345.0f;

// The later entries of setupSteps are a zero and a negative channel count, a NaN rate and a zero
// rate; after each setup, exercise still expects at least one channel and a positive rate.
struct SetupStep { int channels; double rate; };

const SetupStep setupSteps[] = { { 1, 8000.0 }, { 2, 44100.0 }, { 1, 384000.0 }, { 2, 96000.0 },
                                 { 0, 48000.0 }, { -3, 22050.0 }, { 2, std::nan ("") }, { 1, 0.0 } };

// Covers an empty call, the edges around 64 and 4096, and 10000, which is also the length of every
// control, gate and offset buffer below, so no call outgrows them.
const std::uint64_t callSizes[] = { 0, 1, 63, 64, 4095, 4096, 4097, 10000 };

/** A buffer with guard values behind the count, filled with a value. */
struct Guarded
{
    std::vector<float> samples;
    std::uint64_t count;

    // Holds n counted samples followed by 16 guards; with n = 0 there are only the 16 guards and
    // nothing is filled.
    Guarded (std::uint64_t n, float value) : samples ((size_t) n + 16, guard), count (n)
    {
        std::fill (samples.begin(), samples.begin() + (long) n, value);
    }

    float* data() { return samples.data(); }

    // Looks only from count to the end, so a unit's own writes inside the count never fail it.
    bool guardsIntact() const
    {
        for (size_t i = (size_t) count; i < samples.size(); ++i)
            if (samples[i] != guard)
                return false;

        return true;
    }

    // Looks only at the counted samples, since the guards are finite by construction.
    bool allFinite() const
    {
        for (size_t i = 0; i < (size_t) count; ++i)
            if (! std::isfinite (samples[i]))
                return false;

        return true;
    }
};

/** Runs a unit through setup steps and call sizes: a NaN call, then a normal one, whose output
    must be finite and whose guards must be intact. */
void exercise (ProcessBlock& unit, const std::function<void (float*, std::uint64_t, std::uint64_t, float)>& run)
{
    // Calls every channel index from 0 up to and including unit.channels, so the index one past
    // the last set-up channel is driven as well.
    const auto pass = [&] (const char* when)
    {
        for (const auto n : callSizes)
        {
            for (std::uint64_t channel = 0; channel <= (std::uint64_t) unit.channels; ++channel)
            {
                Guarded bad (n, nan);
                run (bad.data(), n, channel, nan);
                ASSERT_TRUE (bad.guardsIntact()) << when << ", NaN call of " << n;

                // 1e30 is finite but not below 1, so the lambdas pass it through unchanged as a
                // control.
                Guarded huge (n, 1.0e30f);
                run (huge.data(), n, channel, 1.0e30f);
                ASSERT_TRUE (huge.guardsIntact()) << when << ", huge call of " << n;

                Guarded good (n, 0.25f);
                // Only this call's output must be finite, so the unit has to recover from whatever
                // the NaN and huge calls before it left behind.
                run (good.data(), n, channel, 0.5f);
                ASSERT_TRUE (good.guardsIntact()) << when << ", call of " << n;
                ASSERT_TRUE (good.allFinite()) << when << ", call of " << n << ", channel " << channel;
            }
        }
    };

    // Never set up: 44100 Hz and 2 channels.
    EXPECT_EQ (unit.sampleRate, 44100.0);
    EXPECT_EQ (unit.channels, 2);
    // The default state is exercised before any setup.
    pass ("before setup");

    for (const auto& step : setupSteps)
    {
        // After each setup the unit must have corrected bad input, e.g. {-3, 22050} must leave at
        // least one channel and {1, 0.0} a positive rate.
        unit.setup (step.channels, step.rate);
        EXPECT_GE (unit.channels, 1);
        EXPECT_GT (unit.sampleRate, 0.0);
        pass ("after setup");
        // Resets after each pass, so reset also runs on state left by the bad calls before the
        // next setup.
        unit.reset();
    }
}

/** A control value: the constant, or a buffer of it when the call is long enough to need one. */
struct Control
{
    // Sized for the largest call size, 10000, so a buffered control always covers the call.
    std::vector<float> buffer = std::vector<float> (10000);

    // In buffer mode the constant is set to 0, so a unit that read the constant instead of the
    // buffer would see 0 rather than the value.
    ModulatedValue of (float value, bool useBuffer)
    {
        if (! useBuffer)
            return { value, nullptr, false };

        std::fill (buffer.begin(), buffer.end(), value);
        return { 0.0f, buffer.data(), true };
    }
};
} // namespace

TEST (UnitLifecycle, Gain)
{
    Gain gain;
    Control level;

    exercise (gain, [&] (float* x, std::uint64_t n, std::uint64_t, float value)
    {
        // The good call gets -6 and the bad calls get NaN or 1e30; even call sizes take the level
        // from a buffer, odd ones as a constant.
        gain.process (x, (unsigned) n, { level.of (std::isfinite (value) && value < 1.0f ? -6.0f : value, n % 2 == 0) });
    });
}

TEST (UnitLifecycle, PeakMeter)
{
    PeakMeter meter;

    exercise (meter, [&] (float* x, std::uint64_t n, std::uint64_t channel, float)
    {
        // No parameters are given; after each call the level read for that channel, including the
        // index one past the last, must be finite.
        meter.process (x, n, channel, {});
        EXPECT_TRUE (std::isfinite (meter.getLevel (channel)));
    });
}

TEST (UnitLifecycle, Phasor)
{
    Control frequency;
    std::vector<float> offsets (10000, 0.1f), drive (10000, 0.5f), reset (10000, 0.0f);
    // Three offset pointers serve channel indices 0 to 2; any higher index is given no per-channel
    // offsets.
    const float* perChannel[3] = { offsets.data(), offsets.data(), offsets.data() };

    // A reset pulse every 300 samples, so the longer calls cross several resets.
    for (size_t i = 0; i < reset.size(); i += 300)
        reset[i] = 1.0f;

    // A fresh phasor for each sync mode, so state from one mode never carries into the other.
    for (const bool sync : { false, true })
    {
        SCOPED_TRACE (sync);
        Phasor phasor;
        phasor.setSyncMode (sync);

        exercise (phasor, [&] (float* x, std::uint64_t n, std::uint64_t channel, float value)
        {
            PhasorParameters parameters;
            // Odd call sizes take the frequency from a buffer here, the reverse of the gain test's
            // parity.
            parameters.frequency = frequency.of (std::isfinite (value) && value < 1.0f ? 441.0f : value, n % 2 == 1);
            parameters.phaseOffset = offsets.data();
            parameters.channelPhaseOffsets = channel < 3 ? perChannel : nullptr;
            parameters.shaping = drive.data();
            parameters.reset = reset.data();
            phasor.process (x, n, channel, parameters);
        });
    }
}

TEST (UnitLifecycle, Waveshaper)
{
    // Types 0 to 10, each with ripple and the high-pass on, so those paths also see bad input.
    for (int type = 0; type <= 10; ++type)
    {
        SCOPED_TRACE (type);
        Waveshaper shaper;
        shaper.setType (type);
        shaper.setRipple (true);
        shaper.setHighPass (true);
        Control drive, amount, rippleRate, bias;

        exercise (shaper, [&] (float* x, std::uint64_t n, std::uint64_t channel, float value)
        {
            const bool fromBuffers = n % 2 == 0;
            const bool bad = ! (std::isfinite (value) && value < 1.0f);
            // Only drive carries the bad value; bias is always 10.
            WaveshaperParameters parameters { drive.of (bad ? value : 0.5f, fromBuffers),
                                              amount.of (0.3f, fromBuffers), rippleRate.of (0.2f, fromBuffers),
                                              bias.of (10.0f, fromBuffers) };
            shaper.process (x, n, channel, parameters);
        });
    }
}

TEST (UnitLifecycle, BiquadFilter)
{
    for (int type = 0; type <= 8; ++type)
    {
        SCOPED_TRACE (type);
        BiquadFilter filter;
        filter.setType (type);
        // Two stages, so a bad value can pass from one stage's state into the next.
        filter.setStages (2);
        Control frequency, quality, gain;

        exercise (filter, [&] (float* x, std::uint64_t n, std::uint64_t channel, float value)
        {
            const bool fromBuffers = n % 2 == 0;
            const float hz = std::isfinite (value) && value < 1.0f ? 1000.0f : value;
            // Quality is 0 in every call, good ones included.
            filter.process (x, n, channel, { frequency.of (hz, fromBuffers), quality.of (0.0f, fromBuffers),
                                             gain.of (3.0f, fromBuffers) });
        });
    }
}

TEST (UnitLifecycle, LegacyOscillator)
{
    for (int waveform = 0; waveform <= 6; ++waveform)
    {
        SCOPED_TRACE (waveform);
        LegacyOscillator oscillator;
        oscillator.setWaveform (waveform);
        Control frequency, blend;

        exercise (oscillator, [&] (float* x, std::uint64_t n, std::uint64_t, float value)
        {
            const LegacyOscillatorParameters parameters { frequency.of (std::isfinite (value) && value < 1.0f ? 220.0f : value, n % 2 == 0),
                                                          blend.of (0.3f, n % 2 == 0) };
            // Always renders channel 0, whatever channel exercise passes.
            oscillator.render (x, n, 0, &parameters);
        });
    }
}

TEST (UnitLifecycle, Envelope)
{
    Envelope envelope;
    std::vector<float> gates (10000, 0.0f), peaks (10000);

    // A gate every 700 samples, so calls longer than that see several triggers.
    for (size_t i = 0; i < gates.size(); i += 700)
        gates[i] = 1.0f;

    exercise (envelope, [&] (float* x, std::uint64_t n, std::uint64_t, float value)
    {
        // Peaks and attack carry the bad value on bad calls; decay stays at 300.
        std::fill (peaks.begin(), peaks.end(), std::isfinite (value) && value < 1.0f ? 1.0f : value);
        const float attack = std::isfinite (value) && value < 1.0f ? 8.0f : value;
        const float decay = 300.0f;
        envelope.process (x, gates.data(), peaks.data(), n, &attack, &decay);
    });
}

TEST (UnitLifecycle, AnalogKick)
{
    AnalogKick kick;
    std::vector<float> gates (10000, 0.0f), velocities (10000);
    std::vector<std::vector<float>> controls (9, std::vector<float> (10000));

    // Gates open for 100 samples every 1500; the last opening, at 9000, ends inside the
    // 10000-sample buffers.
    for (size_t i = 0; i < gates.size(); i += 1500)
        for (size_t k = i; k < i + 100; ++k)
            gates[k] = 1.0f;

    // One normal value per control, in the order the controls are passed to AnalogKickParameters
    // below.
    const float normal[9] = { 0.5f, 50.0f, 30.0f, -15.0f, -3.0f, 80.0f, 30.0f, 300.0f, 0.0f };

    exercise (kick, [&] (float* x, std::uint64_t n, std::uint64_t, float value)
    {
        const bool bad = ! (std::isfinite (value) && value < 1.0f);

        for (size_t k = 0; k < controls.size(); ++k)
            std::fill (controls[k].begin(), controls[k].end(), bad ? value : normal[k]);

        std::fill (velocities.begin(), velocities.end(), bad ? value : 1.0f);

        const AnalogKickParameters parameters { controls[0].data(), controls[1].data(), controls[2].data(),
                                                controls[3].data(), controls[4].data(), controls[5].data(),
                                                controls[6].data(), controls[7].data(), controls[8].data() };
        kick.process (x, velocities.data(), gates.data(), n, &parameters);
    });

    // A call of no samples, or without its buffers, writes nothing.
    float untouched[4] = { 7.0f, 7.0f, 7.0f, 7.0f };
    // With a count of 0 the buffer keeps its 7s, even with no parameters.
    kick.process (untouched, velocities.data(), gates.data(), 0, nullptr);
    EXPECT_EQ (untouched[0], 7.0f);

    // With four samples and no parameters, the first sample comes out as 0.
    kick.process (untouched, velocities.data(), gates.data(), 4, nullptr);
    EXPECT_EQ (untouched[0], 0.0f);
}

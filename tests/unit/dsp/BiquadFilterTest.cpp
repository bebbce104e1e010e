/*
 * Tests the section's coefficient design for types 0 to 7 by evaluating |H| from the coefficients.
 * Further tests check that peak and shelves pass the signal unchanged at 0 dB, that an unknown
 * type leaves the coefficients alone, that coefficient changes keep the two state values of a
 * transposed direct-form II section, that channels keep separate memory, and that the memory
 * recovers after NaN input. The last test covers the linear table reader readTableInterpolated.
 * Quality is given in decibels, Q = 10^(quality / 20), as is gain.
 */
#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/TableInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// |H| of a designed section at a frequency, from the coefficients.
double magnitudeAt (const BiquadCoefficients& c, double hz)
{
    // z here is e^(-jω), so b0 + b1 z + b2 z² is the usual transfer function in z^-1. Hz 0 gives z
    // = 1, and hz 24000 at 48000 Hz gives z = -1. For example, the quarter-rate low-pass gives
    // (4/3) / (4/3) = 1 at DC.
    const auto z = std::polar (1.0, -2.0 * pi * hz / c.sampleRate);
    const auto numerator = (double) c.b0 + (double) c.b1 * z + (double) c.b2 * z * z;
    const auto denominator = 1.0 + (double) c.a1 * z + (double) c.a2 * z * z;
    return std::abs (numerator / denominator);
}

BiquadCoefficients design (float frequency, float quality, float gain, unsigned type, float rate = 48000.0f)
{
    BiquadCoefficients c;
    // magnitudeAt reads the rate from the coefficients, so it is stored here first.
    c.sampleRate = rate;
    BiquadFilter::computeCoefficients (c, frequency, quality, gain, type);
    return c;
}

// Sets only each parameter's value, giving constant frequency, quality and gain over a block.
BiquadFilterParameters constants (float frequency, float quality, float gain = 0.0f)
{
    BiquadFilterParameters parameters;
    parameters.frequency.value = frequency;
    parameters.quality.value = quality;
    parameters.gain.value = gain;
    return parameters;
}

std::vector<float> noise (size_t count)
{
    std::vector<float> signal (count);
    unsigned state = 12345;

    for (auto& s : signal)
    {
        // A fixed-seed linear congruential generator that wraps modulo 2^32, so every run filters
        // the same signal.
        state = state * 1664525u + 1013904223u;
        // state >> 8 keeps 24 bits, 0 to 16777215; dividing by 2^23 gives 0 to just under 2, and
        // subtracting 1 gives [-1, 1).
        s = (float) (state >> 8) / 8388608.0f - 1.0f;
    }

    return signal;
}
} // namespace

TEST (BiquadFilter, LowPassAtAQuarterOfTheRateWithUnitQuality)
{
    // K = tan (pi / 4) = 1, Q = 10^0 = 1: norm 1/3.
    const auto c = design (12000.0f, 0.0f, 0.0f, BiquadFilter::lowPass);
    // With norm = 1 / (1 + K/Q + K²): b0 = K² norm, b1 = 2 K² norm, a1 = 2 (K² - 1) norm = 0 and
    // a2 = (1 - K/Q + K²) norm = 1/3.
    EXPECT_NEAR (c.b0, 1.0 / 3.0, 1.0e-6);
    EXPECT_NEAR (c.b1, 2.0 / 3.0, 1.0e-6);
    EXPECT_NEAR (c.b2, 1.0 / 3.0, 1.0e-6);
    EXPECT_NEAR (c.a1, 0.0, 1.0e-6);
    EXPECT_NEAR (c.a2, 1.0 / 3.0, 1.0e-6);
}

TEST (BiquadFilter, ResponsesOfTheEightTypes)
{
    const float f0 = 1000.0f;
    // 10^(6/20), about 1.995: the linear level of 6 dB.
    const double root = std::pow (10.0, 6.0 / 20.0);

    struct Case { const char* name; unsigned type; float quality; float gain; double hz; double expected; double tolerance; };
    // Type numbers run low-pass, high-pass, band-pass, notch, peak, low shelf, high shelf,
    // all-pass, from 0 to 7. The shelves take their level from the quality argument (±6) with gain
    // 0, and the peak takes its level from gain. At the corner a low-pass's |H| equals Q, and
    // 0.7079 is not exactly 1/√2, hence the 2e-3 tolerance.
    const Case cases[] = {
        { "low-pass DC", 0, -3.0f, 0.0f, 0.0, 1.0, 1.0e-5 },
        { "low-pass Butterworth corner", 0, -3.0f, 0.0f, f0, std::sqrt (0.5), 2.0e-3 },
        { "low-pass Nyquist", 0, -3.0f, 0.0f, 24000.0, 0.0, 1.0e-5 },
        { "high-pass DC", 1, -3.0f, 0.0f, 0.0, 0.0, 1.0e-5 },
        { "high-pass Nyquist", 1, -3.0f, 0.0f, 24000.0, 1.0, 1.0e-5 },
        { "band-pass centre", 2, 0.0f, 0.0f, f0, 1.0, 1.0e-5 },
        { "band-pass DC", 2, 0.0f, 0.0f, 0.0, 0.0, 1.0e-5 },
        { "notch centre", 3, 0.0f, 0.0f, f0, 0.0, 1.0e-4 },
        { "notch DC", 3, 0.0f, 0.0f, 0.0, 1.0, 1.0e-5 },
        { "peak boost centre", 4, 0.0f, 6.0f, f0, root, 1.0e-4 },
        { "peak cut centre", 4, 0.0f, -6.0f, f0, 1.0 / root, 1.0e-4 },
        { "peak boost DC", 4, 0.0f, 6.0f, 0.0, 1.0, 1.0e-5 },
        { "low shelf boost DC", 5, 6.0f, 0.0f, 0.0, root, 1.0e-4 },
        { "low shelf cut DC", 5, -6.0f, 0.0f, 0.0, 1.0 / root, 1.0e-4 },
        { "low shelf Nyquist", 5, 6.0f, 0.0f, 24000.0, 1.0, 1.0e-4 },
        { "high shelf boost Nyquist", 6, 6.0f, 0.0f, 24000.0, root, 1.0e-4 },
        { "high shelf cut Nyquist", 6, -6.0f, 0.0f, 24000.0, 1.0 / root, 1.0e-4 },
        { "high shelf DC", 6, 6.0f, 0.0f, 0.0, 1.0, 1.0e-4 },
        { "all-pass centre", 7, 0.0f, 0.0f, f0, 1.0, 1.0e-5 },
        { "all-pass elsewhere", 7, 0.0f, 0.0f, 5000.0, 1.0, 1.0e-5 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (magnitudeAt (design (f0, c.quality, c.gain, c.type), c.hz), c.expected, c.tolerance) << c.name;

    // Quality -3 dB is the Butterworth Q.
    EXPECT_NEAR (std::pow (10.0, -3.0 * 0.05), 0.7079, 1.0e-4);
}

TEST (BiquadFilter, PeakAndShelvesAtZeroDecibelsPassTheSignalUnchanged)
{
    const auto input = noise (2000);

    struct Case { unsigned type; float quality; float gain; };
    // The peak gets quality 3 with gain 0, and the shelves get gain ±5 with quality 0; each must
    // stay flat, since a shelf's level follows quality and a peak's follows gain. The 2e-5
    // tolerance covers float rounding.
    const Case cases[] = { { BiquadFilter::peak, 3.0f, 0.0f }, { BiquadFilter::lowShelf, 0.0f, 5.0f },
                           { BiquadFilter::highShelf, 0.0f, -5.0f } };

    for (const auto& c : cases)
    {
        BiquadFilter filter;
        filter.setup (1, 48000.0);
        filter.setType ((int) c.type);

        auto signal = input;
        filter.process (signal.data(), signal.size(), 0, constants (2000.0f, c.quality, c.gain));

        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_NEAR (signal[i], input[i], 2.0e-5f) << c.type << " " << i;
    }
}

TEST (BiquadFilter, TypeAboveSevenLeavesTheCoefficients)
{
    // Index 8 lies past the last type: computeCoefficients writes nothing, so the earlier low-pass
    // values stay exactly as they were.
    auto c = design (1000.0f, 0.0f, 0.0f, BiquadFilter::lowPass);
    const auto before = c;
    BiquadFilter::computeCoefficients (c, 5000.0f, 3.0f, 0.0f, 8);
    EXPECT_EQ (c.b0, before.b0);
    EXPECT_EQ (c.b1, before.b1);
    EXPECT_EQ (c.b2, before.b2);
    EXPECT_EQ (c.a1, before.a1);
    EXPECT_EQ (c.a2, before.a2);
}

TEST (BiquadFilter, CoefficientChangesKeepTheDelayLine)
{
    const auto input = noise (3000);
    const auto first = design (500.0f, -3.0f, 0.0f, BiquadFilter::lowPass);
    const auto second = design (3000.0f, -3.0f, 0.0f, BiquadFilter::lowPass);

    // A reference section that swaps its taps at a sample and keeps its two state values.
    const auto reference = [&] (size_t change)
    {
        std::vector<double> expected (input.size());
        double s1 = 0.0, s2 = 0.0;

        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto& c = i < change ? first : second;
            const double x = input[i];
            // The output uses the states from the previous sample; both states are then updated
            // from the current input and output.
            const double y = c.b0 * x + s1;
            s1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            expected[i] = y;
        }

        return expected;
    };

    BiquadFilter filter;
    filter.setup (2, 48000.0);
    filter.setType (BiquadFilter::lowPass);

    const size_t change = 1000;
    const auto expected = reference (change);
    auto signal = input;
    // Channel 1 of two. The 3000 Hz part runs as two calls, 37 samples and then the rest, so a
    // call boundary just after the change is covered too.
    filter.process (signal.data(), change, 1, constants (500.0f, -3.0f));
    filter.process (signal.data() + change, 37, 1, constants (3000.0f, -3.0f));
    filter.process (signal.data() + change + 37, input.size() - change - 37, 1, constants (3000.0f, -3.0f));

    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_NEAR (signal[i], expected[i], 1.0e-4) << i;

    // With per-sample frequency and quality the design follows every 64 samples: a change at
    // sample 1000 takes effect at 1024, on the same memory.
    BiquadFilter modulated;
    modulated.setup (1, 48000.0);
    modulated.setType (BiquadFilter::lowPass);
    std::vector<float> frequency (input.size()), quality (input.size(), -3.0f);

    for (size_t i = 0; i < input.size(); ++i)
        frequency[i] = i < change ? 500.0f : 3000.0f;

    BiquadFilterParameters parameters;
    parameters.frequency = { 0.0f, frequency.data(), true };
    parameters.quality = { 0.0f, quality.data(), true };
    auto modulatedSignal = input;
    modulated.process (modulatedSignal.data(), input.size(), 0, parameters);

    // 16 × 64 = 1024, the first block boundary after sample 1000.
    const auto expectedAtBlock = reference (1024);

    for (size_t i = 0; i < modulatedSignal.size(); ++i)
        ASSERT_NEAR (modulatedSignal[i], expectedAtBlock[i], 1.0e-4) << i;
}

TEST (BiquadFilter, ChannelsKeepSeparateMemoryAndStrayChannelsAreIgnored)
{
    BiquadFilter filter;
    filter.setup (2, 44100.0);
    filter.setType (BiquadFilter::lowPass);

    std::vector<float> left (64, 1.0f), right (64, 0.0f);
    // Channel 0 gets a DC of 1 and passes 0.5 within 64 samples at 1000 Hz; channel 1 gets zeros
    // and must stay exactly 0, so nothing leaks across channels.
    filter.process (left.data(), 64, 0, constants (1000.0f, 0.0f));
    filter.process (right.data(), 64, 1, constants (1000.0f, 0.0f));
    EXPECT_GT (left[63], 0.5f);
    EXPECT_EQ (right[63], 0.0f);

    std::vector<float> stray (64, 1.0f);
    // Channel 2 lies past the two that were set up, so its buffer comes back untouched.
    filter.process (stray.data(), 64, 2, constants (1000.0f, 0.0f));
    EXPECT_EQ (stray[10], 1.0f);

    // A NaN does not stay in the memory for good.
    std::vector<float> bad (64, std::numeric_limits<float>::quiet_NaN());
    filter.process (bad.data(), 64, 0, constants (1000.0f, 0.0f));
    std::vector<float> after (64, 0.0f);
    // Only the last sample of the following zero block is checked: the memory must be clear by
    // then.
    filter.process (after.data(), 64, 0, constants (1000.0f, 0.0f));
    EXPECT_EQ (after[63], 0.0f);
}

TEST (TableInterpolation, ReadsBetweenEntriesAndHoldsTheEnds)
{
    const float table[] = { 0.0f, 10.0f, 20.0f, 30.0f };
    // 2.25 reads a quarter of the way from 20 to 30; -1 clamps to the first entry; 3, 17 and NaN
    // all give the last entry; 2.999 interpolates just short of it.
    const float positions[] = { 2.25f, -1.0f, 3.0f, 17.0f, 0.0f, 0.5f, 2.999f,
                                std::numeric_limits<float>::quiet_NaN() };
    const float expected[] = { 22.5f, 0.0f, 30.0f, 30.0f, 0.0f, 5.0f, 29.99f, 30.0f };

    float out[8] {};
    readTableInterpolated (positions, table, 4, out, 8);

    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (out[i], expected[i], 1.0e-4f) << positions[i];

    // With an empty table the output is 0, checked on the first sample.
    readTableInterpolated (positions, table, 0, out, 8);
    EXPECT_EQ (out[0], 0.0f);
}

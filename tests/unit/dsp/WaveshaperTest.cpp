/*
 * Checks the Waveshaper's curves against closed-form values, with drive given once as a constant
 * and once as a buffer, then checks bias, ripple and the high-pass filter. shapeOne passes one
 * sample through channel 0 in place and reads it back, and withDrive sets only the constant drive,
 * leaving every other parameter at its default.
 */
#include "engine/dsp/Waveshaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
WaveshaperParameters withDrive (float drive)
{
    WaveshaperParameters parameters;
    parameters.drive.value = drive;
    return parameters;
}

// x is a local copy, so the caller's value is not changed and the shaped sample is returned.
float shapeOne (Waveshaper& shaper, float x, const WaveshaperParameters& parameters)
{
    shaper.process (&x, 1, 0, parameters);
    return x;
}
} // namespace

TEST (Waveshaper, TransferCurvesMatchTheirFormulas)
{
    struct Case { int type; float drive; float input; double expected; };
    // Type 0 clamps to ±1; type 1 gives 1.5 × (0.5 − 0.125 / 3) = 0.6875 at 0.5. The tanh and exp
    // cases imply a gain of 0.5 at drive 0 and 10.5 at drive 1, with tanh normalised so that 1
    // gives 1. Types 5 to 8 follow the Chebyshev polynomials T2 to T5 (e.g. T3(0.5) = 4·0.125 −
    // 1.5 = −1), and inputs beyond ±1 come out at ±1. The phase warp at drive 0.5 uses a = 0.49,
    // half of the 0.98 the next test uses at full drive.
    const Case cases[] = {
        { 0, 0.0f, 0.3f, 0.3 },  { 0, 0.0f, 1.7f, 1.0 },  { 0, 0.0f, -4.0f, -1.0 },
        { 1, 0.0f, 1.0f, 1.0 },  { 1, 0.0f, -1.0f, -1.0 }, { 1, 0.0f, 3.0f, 1.0 },
        { 1, 0.0f, 0.5f, 1.5 * (0.5 - 0.125 / 3.0) },
        { 2, 0.0f, 1.0f, 1.0 },  { 2, 0.0f, 0.4f, std::tanh (0.2) / std::tanh (0.5) },
        { 2, 1.0f, 0.1f, std::tanh (1.05) / std::tanh (10.5) },
        { 3, 1.0f, 1.0f, 1.0 - std::exp (-10.5) }, { 3, 1.0f, -1.0f, std::exp (-10.5) - 1.0 },
        { 3, 0.0f, 0.2f, 1.0 - std::exp (-0.1) },  { 3, 0.0f, 0.0f, 0.0 },
        { 4, 0.0f, 0.5f, std::sin (0.25 * 3.14159265358979) }, { 4, 0.0f, 1.0f, 1.0 },
        { 5, 0.0f, 0.5f, 2.0 * 0.25 - 1.0 },   { 5, 0.0f, 2.0f, 1.0 },
        { 6, 0.0f, 0.5f, 4.0 * 0.125 - 1.5 },  { 6, 0.0f, -2.0f, -1.0 },
        { 7, 0.0f, 0.5f, 8.0 * 0.0625 - 8.0 * 0.25 + 1.0 },
        { 8, 0.0f, 0.3f, 16.0 * std::pow (0.3, 5) - 20.0 * std::pow (0.3, 3) + 1.5 },
        { 8, 0.0f, 1.0f, 1.0 },
        // The phase warp: 0 and 1 stay, zero drive leaves the phase, full drive bends it.
        { 9, 0.0f, 0.37f, 0.37 }, { 9, 1.0f, 0.0f, 0.0 }, { 9, 1.0f, 1.0f, 1.0 },
        { 9, 0.5f, 0.5f, 0.5 * (1.0 + 0.49) / (1.0 - 0.49 + 0.49) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", drive " << c.drive << ", x " << c.input);

        Waveshaper shaper;
        shaper.setType (c.type);
        // Every case goes through a fresh shaper, so no state from one case reaches the next.
        EXPECT_NEAR (shapeOne (shaper, c.input, withDrive (c.drive)), c.expected, 2.0e-6);

        // A drive buffer holding the same value gives the same curve.
        Waveshaper modulated;
        modulated.setType (c.type);
        const std::vector<float> drive (3, c.drive);
        std::vector<float> x (3, c.input);
        WaveshaperParameters parameters;
        parameters.drive.buffer = drive.data();
        parameters.drive.useBuffer = true;
        modulated.process (x.data(), 3, 0, parameters);
        // Only the last of the three buffered samples is checked against the formula.
        EXPECT_NEAR (x[2], c.expected, 2.0e-6);
    }
}

TEST (Waveshaper, PositivePhaseWarpSlowsTheStartOfTheCycle)
{
    Waveshaper shaper;
    shaper.setType (Waveshaper::phaseWarp);
    shaper.setPositive (true);

    // a = 0.98: 0.5 x 0.02 / (1 + 0.98 - 0.98) = 0.01
    EXPECT_NEAR (shapeOne (shaper, 0.5f, withDrive (1.0f)), 0.01f, 1.0e-6f);
    // The end of the cycle stays at 1 under full positive warp.
    EXPECT_NEAR (shapeOne (shaper, 1.0f, withDrive (1.0f)), 1.0f, 1.0e-6f);
}

TEST (Waveshaper, BiasIsAddedBeforeTheCurve)
{
    Waveshaper shaper;
    // With the default type, which clamps as type 0 does, a bias of 50 adds 0.5: 0.2 becomes 0.7,
    // and 0.8 becomes 1.3, which clips to exactly 1, hence the zero tolerance.
    auto parameters = withDrive (0.0f);
    parameters.bias.value = 50.0f;
    EXPECT_NEAR (shapeOne (shaper, 0.2f, parameters), 0.7f, 1.0e-6f);
    EXPECT_NEAR (shapeOne (shaper, 0.8f, parameters), 1.0f, 0.0f);

    const std::vector<float> bias = { -50.0f, 0.0f, 25.0f };
    std::vector<float> x = { 0.0f, 0.0f, 0.0f };
    // A bias buffer is read per sample: −50, 0 and 25 add −0.5, 0 and 0.25 to the zeros.
    parameters.bias = { 0.0f, bias.data(), true };
    shaper.process (x.data(), 3, 0, parameters);
    EXPECT_NEAR (x[0], -0.5f, 1.0e-6f);
    EXPECT_NEAR (x[1], 0.0f, 1.0e-6f);
    EXPECT_NEAR (x[2], 0.25f, 1.0e-6f);
}

TEST (Waveshaper, RippleAddsASineOfTheSignal)
{
    const float amount = 0.5f, frequency = 0.3f;

    for (const bool fromBuffers : { true, false })
    {
        Waveshaper shaper;
        shaper.setType (Waveshaper::sine);
        shaper.setRipple (true);

        const std::vector<float> amounts (5, amount), frequencies (5, frequency);
        std::vector<float> x = { -0.8f, -0.3f, 0.0f, 0.4f, 0.9f };
        const auto input = x;

        WaveshaperParameters parameters;
        parameters.rippleAmount.value = amount;
        parameters.rippleFrequency.value = frequency;

        // The buffered forms set their constants to 0, so only the buffers can supply the 0.5 and
        // 0.3.
        if (fromBuffers)
        {
            parameters.rippleAmount = { 0.0f, amounts.data(), true };
            parameters.rippleFrequency = { 0.0f, frequencies.data(), true };
        }

        shaper.process (x.data(), 5, 0, parameters);

        for (size_t i = 0; i < x.size(); ++i)
        {
            const double curved = std::sin (input[i] * 1.5707963267948966);
            // The sine curve is sin(x·π/2); the ripple has amplitude 0.3 × 0.5 = 0.15, and with
            // frequency 0.3 its multiplier is 5π × 1.6 = 8π.
            const double ripple = 0.3 * amount * std::sin (curved * 5.0 * 3.14159265358979 * (5.0 * frequency + 0.1));
            EXPECT_NEAR (x[i], curved + ripple, 1.0e-5) << i << (fromBuffers ? " buffers" : " constants");
        }
    }

    // The hard clip never ripples.
    Waveshaper clip;
    clip.setRipple (true);
    WaveshaperParameters parameters;
    parameters.rippleAmount.value = 1.0f;
    // Even with ripple on at full amount, the clip passes 0.3 through exactly.
    EXPECT_EQ (shapeOne (clip, 0.3f, parameters), 0.3f);
}

TEST (Waveshaper, HighPassRemovesAConstantOffset)
{
    Waveshaper shaper;
    // Two channels are set up and channel 1 is used, so the filter memory of a channel other than
    // 0 is tested.
    shaper.setup (2, 44100.0);
    shaper.setType (Waveshaper::hardClip);
    shaper.setHighPass (true);

    std::vector<float> x (44100, 0.5f);
    shaper.process (x.data(), x.size(), 1, {});

    // The first sample of the step passes almost unchanged, and after a second of constant input
    // the last sample is below 1e-3.
    EXPECT_NEAR (x[0], 0.5f, 0.01f);
    EXPECT_LT (std::fabs (x.back()), 1.0e-3f);

    // A reset forgets the filter's memory: the step passes again.
    shaper.reset();
    std::vector<float> again (4, 0.5f);
    shaper.process (again.data(), 4, 1, {});
    // Channel 1 again, the channel whose memory the reset must have cleared.
    EXPECT_NEAR (again[0], 0.5f, 0.01f);
}

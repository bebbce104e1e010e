/*
 * Shapes audio in place one chunk at a time, applying an optional percent bias, the selected
 * transfer curve, an optional sine ripple and an optional high-pass, in that order. Each chunk
 * gets its parameters rebuilt from its offset so modulation buffers line up with its samples.
 * Every stage borrows the four member scratch buffers, so a stage must be done with its scratch
 * before the next one overwrites it.
 */
#include "engine/dsp/Waveshaper.h"

#include "engine/vector/VectorOps.h"

#include <cmath>

namespace
{
// Clamps every sample into [-1, 1]: the first call raises values below -1, the second lowers
// values above 1.
void clipToUnit (float* x, int n) noexcept
{
    vec::thresholdLTInPlace (x, n, -1.0f);
    vec::thresholdGTInPlace (x, n, 1.0f);
}
} // namespace

Waveshaper::Waveshaper()
    : filter (std::make_unique<BiquadFilter>())
{
}

Waveshaper::~Waveshaper() = default;

void Waveshaper::setup (int newChannels, double newSampleRate)
{
    ProcessBlock::setup (newChannels, newSampleRate);
    filter->setup (channels, sampleRate);
}

void Waveshaper::reset()
{
    filter->reset();
}

void Waveshaper::process (float* buffer, std::uint64_t count, std::uint64_t channel,
                          WaveshaperParameters parameters)
{
    if (buffer == nullptr)
        return;

    forEachChunk (count, [&] (std::uint64_t offset, std::uint64_t length)
    {
        const WaveshaperParameters piece { parameters.drive.from (offset),
                                           parameters.rippleAmount.from (offset),
                                           parameters.rippleFrequency.from (offset),
                                           parameters.bias.from (offset) };
        // The chunk length is cast to int and the stages work in scratch buffers of
        // kMaxBlockSamples floats, so each chunk has to fit in them.
        processChunk (buffer + offset, (int) length, channel, piece);
    });
}

void Waveshaper::processChunk (float* x, int n, std::uint64_t channel, const WaveshaperParameters& parameters)
{
    // Bias is a percentage: 0.01 turns e.g. 50 into an offset of 0.5. The buffered bias is scaled
    // into w1 first so the caller's buffer is left as it is.
    if (parameters.bias.useBuffer && parameters.bias.buffer != nullptr)
    {
        vec::mulC (parameters.bias.buffer, 0.01f, w1.get(), n);
        vec::addInPlace (w1.get(), x, n);
    }
    else if (parameters.bias.value != 0.0f)
    {
        vec::addCInPlace (parameters.bias.value * 0.01f, x, n);
    }

    applyCurve (x, n, parameters.drive);

    // The ripple is skipped after the hard clip only; every other curve, including an unknown
    // type, gets it when enabled.
    if (ripple && type != hardClip)
        applyRipple (x, n, parameters);

    // The high-pass runs per channel through the filter prepared in setup, at a fixed 20 Hz with
    // zero gain.
    if (highPass)
    {
        BiquadFilterParameters highPassParameters;
        highPassParameters.frequency.value = 20.0f;
        highPassParameters.quality.value = -3.0f;
        highPassParameters.gain.value = 0.0f;
        filter->process (x, (std::uint64_t) n, channel, highPassParameters);
    }
}

void Waveshaper::fillFrom (const ModulatedValue& value, float* destination, int n) const noexcept
{
    // The ripple reads a supplied buffer even when its flag is clear; without one, the constant.
    if (value.buffer != nullptr)
        vec::copy (value.buffer, destination, n);
    else
        vec::set (value.value, destination, n);
}

void Waveshaper::applyCurve (float* x, int n, const ModulatedValue& drive)
{
    const bool driveFromBuffer = drive.useBuffer && drive.buffer != nullptr;
    auto* a = w1.get();
    auto* b = w2.get();
    auto* c = w3.get();

    switch (type)
    {
        case hardClip:
            clipToUnit (x, n);
            break;

        // The input is clipped first, so x = 1 gives 1.5 * (1 - 1/3) = 1 and the curve never
        // leaves [-1, 1].
        case cubic:   // 1.5 (x - x^3 / 3)
            clipToUnit (x, n);
            vec::mul (x, x, a, n);
            vec::mulInPlace (x, a, n);
            vec::divCInPlace (3.0f, a, n);
            vec::mulCInPlace (-1.0f, a, n);
            vec::addInPlace (a, x, n);
            vec::mulCInPlace (1.5f, x, n);
            break;

        // Dividing by tanh(k) maps 1 to 1; e.g. drive 0.5 gives k = 5.5. With a drive buffer k is
        // built per sample in w1 and the division is done sample by sample.
        case tanhCurve:   // tanh (k x) / tanh (k), k = drive * 10 + 0.5
            if (driveFromBuffer)
            {
                vec::mulC (drive.buffer, 10.0f, a, n);
                vec::addCInPlace (0.5f, a, n);
                vec::mulInPlace (a, x, n);
                vec::tanh (x, x, n);
                vec::tanh (a, a, n);
                vec::div (x, a, x, n);
            }
            else
            {
                const float k = drive.value * 10.0f + 0.5f;
                vec::mulCInPlace (k, x, n);
                vec::tanh (x, x, n);
                vec::divCInPlace (std::tanh (k), x, n);
            }
            break;

        // c holds k per sample; a keeps the non-negative part of x and b the non-positive part, so
        // for any sample one half is exactly 0 and adds nothing.
        case exponential:   // 1 - e^(-k x) above 0, e^(k x) - 1 below, summed over both halves
        {
            if (driveFromBuffer)
            {
                vec::mulC (drive.buffer, 10.0f, c, n);
                vec::addCInPlace (0.5f, c, n);
            }
            else
            {
                vec::set (drive.value * 10.0f + 0.5f, c, n);
            }

            vec::copy (x, a, n);
            vec::thresholdLTInPlace (a, n, 0.0f);
            vec::mulInPlace (c, a, n);
            vec::mulCInPlace (-1.0f, a, n);
            vec::exp (a, a, n);
            vec::mulCInPlace (-1.0f, a, n);
            vec::addCInPlace (1.0f, a, n);

            vec::copy (x, b, n);
            vec::thresholdGTInPlace (b, n, 0.0f);
            vec::mulInPlace (c, b, n);
            vec::exp (b, b, n);
            vec::addCInPlace (-1.0f, b, n);

            vec::add (a, b, x, n);
            break;
        }

        // Scaling by pi/2 maps 1 to 1; nothing clips the input, so values beyond 1 fold back.
        case sine:
            vec::mulCInPlace (1.5707964f, x, n);
            vec::sin (x, x, n);
            break;

        // The Chebyshev curves clip only after the polynomial, so inputs beyond [-1, 1] are grown
        // by the polynomial and then capped.
        case chebyshev2:   // 2x^2 - 1
            vec::mulInPlace (x, x, n);
            vec::mulCInPlace (2.0f, x, n);
            vec::addCInPlace (-1.0f, x, n);
            clipToUnit (x, n);
            break;

        case chebyshev3:   // 4x^3 - 3x
            vec::mul (x, x, a, n);
            vec::mulInPlace (x, a, n);
            vec::mulCInPlace (4.0f, a, n);
            vec::mulCInPlace (-3.0f, x, n);
            vec::addInPlace (a, x, n);
            clipToUnit (x, n);
            break;

        case chebyshev4:   // 8x^4 - 8x^2 + 1
            vec::mul (x, x, a, n);
            vec::mul (a, a, b, n);
            vec::mulCInPlace (8.0f, b, n);
            vec::mulC (a, -8.0f, x, n);
            vec::addInPlace (b, x, n);
            vec::addCInPlace (1.0f, x, n);
            clipToUnit (x, n);
            break;

        case chebyshev5:   // 16x^5 - 20x^3 + 5x
            vec::mul (x, x, a, n);        // x^2
            vec::mul (a, x, b, n);        // x^3
            vec::mul (b, a, c, n);        // x^5
            vec::mulCInPlace (16.0f, c, n);
            vec::mulCInPlace (-20.0f, b, n);
            vec::addInPlace (b, c, n);
            vec::mulCInPlace (5.0f, x, n);
            vec::addInPlace (c, x, n);
            clipToUnit (x, n);
            break;

        case phaseWarp:
            applyPhaseWarp (x, n, drive);
            break;

        default:
            break;
    }
}

void Waveshaper::applyPhaseWarp (float* x, int n, const ModulatedValue& drive)
{
    // x (1 - a) / (1 + a - 2a |x|), a = +-0.98 drive: maps 0 to 0 and 1 to 1.
    const float sign = positive ? 0.98f : -0.98f;

    if (drive.useBuffer && drive.buffer != nullptr)
    {
        // A drive buffer that is zero throughout leaves x unchanged, as a = 0 would.
        if (drive.buffer[0] == 0.0f && allEqual (drive.buffer, (std::uint64_t) n))
            return;

        auto* a = w1.get();
        auto* numerator = w2.get();
        auto* denominator = w3.get();

        // Per sample, numerator becomes 1 - a and denominator 1 + a - 2a|x|; x is then scaled by
        // the first and divided by the second.
        vec::mulC (drive.buffer, sign, a, n);
        vec::mulC (a, -1.0f, numerator, n);
        vec::addCInPlace (1.0f, numerator, n);

        vec::abs (x, denominator, n);
        vec::mulInPlace (a, denominator, n);
        vec::mulCInPlace (-2.0f, denominator, n);
        vec::addInPlace (a, denominator, n);
        vec::addCInPlace (1.0f, denominator, n);

        vec::mulInPlace (numerator, x, n);
        vec::div (x, denominator, x, n);
        return;
    }

    if (drive.value == 0.0f)
        return;

    // E.g. drive 1 with positive polarity gives a = 0.98, so x = 0.5 becomes 0.5 * 0.02 / (1.98 -
    // 0.98) = 0.01.
    const float a = sign * drive.value;
    auto* denominator = w3.get();

    vec::abs (x, denominator, n);
    vec::mulCInPlace (-2.0f * a, denominator, n);
    vec::addCInPlace (1.0f + a, denominator, n);
    vec::mulCInPlace (1.0f - a, x, n);
    vec::div (x, denominator, x, n);
}

void Waveshaper::applyRipple (float* x, int n, const WaveshaperParameters& parameters)
{
    // x + 0.3 amount sin (5 pi x (5 frequency + 0.1))
    auto* ripples = w1.get();
    auto* rates = w2.get();
    auto* amounts = w4.get();

    fillFrom (parameters.rippleFrequency, rates, n);
    vec::mulCInPlace (5.0f, rates, n);
    vec::addCInPlace (0.1f, rates, n);

    // 15.707963 is 5 pi and rates already hold 5 frequency + 0.1, so e.g. frequency 0 gives
    // sin(0.5 pi x) per sample.
    vec::mulC (x, 15.707963f, ripples, n);
    vec::mulInPlace (rates, ripples, n);
    vec::sin (ripples, ripples, n);
    vec::mulCInPlace (0.3f, ripples, n);

    // The ripple is scaled by 0.3 and by the amount before it is added, so amount 0 leaves x as
    // the curve left it.
    fillFrom (parameters.rippleAmount, amounts, n);
    vec::mulInPlace (amounts, ripples, n);
    vec::addInPlace (ripples, x, n);
}

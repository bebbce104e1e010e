#include "engine/dsp/Phasor.h"

#include "engine/vector/VectorOps.h"

#include <cmath>
#include <cstring>

namespace
{
// The fractional part, towards zero, of a phase in cycles.
float wrapCycles (double cycles) noexcept
{
    return (float) (cycles - std::trunc (cycles));
}
} // namespace

void Phasor::process (float* buffer, std::uint64_t count, std::uint64_t channel, PhasorParameters parameters)
{
    if (buffer == nullptr || count == 0)
        return;

    if (channel >= phases.size())
    {
        forEachChunk (count, [&] (std::uint64_t offset, std::uint64_t length)
        {
            vec::zero (buffer + offset, (int) length);
        });
        return;
    }

    forEachChunk (count, [&] (std::uint64_t offset, std::uint64_t length)
    {
        auto piece = parameters;

        if (offset > 0)
        {
            piece.frequency = parameters.frequency.from (offset);

            if (parameters.phaseOffset != nullptr) piece.phaseOffset += offset;
            if (parameters.shaping != nullptr)     piece.shaping += offset;
            if (parameters.reset != nullptr)       piece.reset += offset;

            if (parameters.channelPhaseOffsets != nullptr && parameters.channelPhaseOffsets[channel] != nullptr)
            {
                shiftedChannelOffsets[channel] = parameters.channelPhaseOffsets[channel] + offset;
                piece.channelPhaseOffsets = shiftedChannelOffsets.data();
            }
        }

        processChunk (buffer + offset, (int) length, channel, piece);
    });
}

void Phasor::processChunk (float* out, int n, std::uint64_t channel, const PhasorParameters& parameters)
{
    auto& phase = phases[channel];
    const bool fromBuffer = parameters.frequency.useBuffer && parameters.frequency.buffer != nullptr;
    const bool syncing = sync && resetDetector != nullptr && parameters.reset != nullptr;
    float next = 0.0f;

    if (fromBuffer || syncing)
    {
        // The accumulator counts cycles x sample rate, so it adds frequencies directly.
        next = accumulate (n, channel, parameters);
        vec::mulC (accumulator.get(), (float) (1.0 / sampleRate), out, n);
    }
    else
    {
        const float step = (float) ((double) parameters.frequency.value / sampleRate);
        vec::vectorSlope (out, n, phase, step);

        const float end = step + out[n - 1];
        next = end - std::trunc (end);
    }

    // A NaN or infinite frequency must not stop the oscillator for good.
    phase = std::isfinite (next) ? next : 0.0f;

    applyOutputStage (out, (std::uint64_t) n, channel, parameters);
}

namespace
{
// The exponent of a float's last mantissa bit: every float of this exponent field is a multiple
// of 2 to it.
int lastBitExponent (std::uint32_t bits) noexcept
{
    const auto field = (int) ((bits >> 23) & 0xffu);
    return (field == 0 ? 1 : field) - 150;
}
} // namespace

bool Phasor::sumIsExact (float start, const float* values, int n) noexcept
{
    // Sums of floats that are all multiples of 2^q are exact in double while they stay below
    // 2^(53 + q): then the order of the additions does not matter. The smallest magnitude other
    // than 0 gives q, the largest the bound; both found on the bit patterns, which order like
    // the magnitudes.
    std::int32_t smallest = 0x7f800000, largest = 0;

    for (int i = 0; i < n; ++i)
    {
        std::int32_t bits;
        std::memcpy (&bits, values + i, sizeof (bits));
        bits &= 0x7fffffff;

        const std::int32_t key = bits == 0 ? 0x7f800000 : bits;
        smallest = key < smallest ? key : smallest;
        largest = bits > largest ? bits : largest;
    }

    std::int32_t startBits;
    std::memcpy (&startBits, &start, sizeof (startBits));
    startBits &= 0x7fffffff;

    // Infinities and NaNs take the plain path.
    if (largest >= 0x7f800000 || startBits >= 0x7f800000)
        return false;

    if (startBits != 0 && startBits < smallest)
        smallest = startBits;

    float largestValue;
    std::memcpy (&largestValue, &largest, sizeof (largestValue));

    const auto bound = std::fabs ((double) start) + (double) n * (double) largestValue;
    return bound < std::ldexp (1.0, 53 + lastBitExponent ((std::uint32_t) smallest));
}

double Phasor::accumulateInOrder (float* acc, float start, const float* values, int n) noexcept
{
    double running = (double) start;
    acc[0] = start;

    for (int i = 1; i < n; ++i)
    {
        running += (double) values[i - 1];
        acc[i] = (float) running;
    }

    return running + (double) values[n - 1];
}

double Phasor::accumulateExact (float* acc, float start, const float* values, int n) noexcept
{
    // Every partial sum is exact, so groups of four can be summed on their own and added to the
    // running total at once: the same sums with a quarter of the dependent additions.
    double running = (double) start;
    acc[0] = start;

    int i = 1;

    for (; i + 4 <= n; i += 4)
    {
        const double a = (double) values[i - 1];
        const double b = a + (double) values[i];
        const double c = b + (double) values[i + 1];
        const double d = c + (double) values[i + 2];

        acc[i] = (float) (running + a);
        acc[i + 1] = (float) (running + b);
        acc[i + 2] = (float) (running + c);
        acc[i + 3] = (float) (running + d);
        running += d;
    }

    for (; i < n; ++i)
    {
        running += (double) values[i - 1];
        acc[i] = (float) running;
    }

    return running + (double) values[n - 1];
}

float Phasor::accumulate (int n, std::uint64_t channel, const PhasorParameters& parameters)
{
    auto* acc = accumulator.get();
    const auto& frequency = parameters.frequency;
    const float start = (float) ((double) phases[channel] * sampleRate);

    if (sync && resetDetector != nullptr && parameters.reset != nullptr)
    {
        const auto& points = resetDetector->detect (parameters.reset, (std::uint64_t) n);
        size_t nextPoint = 0;

        const bool resetAtStart = (! points.empty() && points[0] == 0)
                               || (resetDetector->getMode() == PhasorResetDetector::positiveMaxima && parameters.reset[0] > 0.0f);

        if (! points.empty() && points[0] == 0)
            ++nextPoint;

        double running = resetAtStart ? 0.0 : (double) start;
        acc[0] = (float) running;

        for (int i = 1; i < n; ++i)
        {
            if (nextPoint < points.size() && points[nextPoint] == (std::uint64_t) i)
            {
                running = 0.0;
                ++nextPoint;
            }
            else
            {
                running += (double) frequency.at ((std::uint64_t) (i - 1));
            }

            acc[i] = (float) running;
        }

        return wrapCycles ((running + (double) frequency.at ((std::uint64_t) (n - 1))) / sampleRate);
    }
    else
    {
        if (allEqual (frequency.buffer, (std::uint64_t) n))
        {
            vec::vectorSlope (acc, n, start, frequency.buffer[0]);
            return wrapCycles (((double) start + (double) n * (double) frequency.buffer[0]) / sampleRate);
        }

        // The running sum is kept in double: a float one loses about 1e-4 of a cycle over a
        // call of 4096 samples at a few kHz.
        const auto end = sumIsExact (start, frequency.buffer, n) ? accumulateExact (acc, start, frequency.buffer, n)
                                                                 : accumulateInOrder (acc, start, frequency.buffer, n);
        return wrapCycles (end / sampleRate);
    }
}

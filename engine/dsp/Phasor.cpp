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
        const auto reciprocal = (float) (1.0 / sampleRate);

        // Without offsets or shaping the output stage is only the wrap: one pass with the scaling.
        const bool plain = phaseOffset == 0.0f && parameters.phaseOffset == nullptr && parameters.shaping == nullptr
                        && (parameters.channelPhaseOffsets == nullptr || parameters.channelPhaseOffsets[channel] == nullptr);

        if (plain)
        {
            vec::fracScaled (accumulator.get(), reciprocal, out, n);
            phase = std::isfinite (next) ? next : 0.0f;
            return;
        }

        vec::mulC (accumulator.get(), reciprocal, out, n);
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

KESTROVE_CPU_VARIANTS
Phasor::FrequencyScan Phasor::scanFrequencies (float start, const float* values, int n) noexcept
{
    // One pass over the bit patterns. Equal patterns throughout: a constant frequency. Sums of
    // floats that are all multiples of 2^q are exact in double while they stay below 2^(53 + q),
    // and then the order of the additions does not matter: the smallest magnitude other than 0
    // gives q, the largest the bound.
    std::uint32_t lowestPattern = 0xffffffffu, highestPattern = 0;
    std::int32_t smallest = 0x7f800000, largest = 0;

    for (int i = 0; i < n; ++i)
    {
        std::uint32_t pattern;
        std::memcpy (&pattern, values + i, sizeof (pattern));
        lowestPattern = pattern < lowestPattern ? pattern : lowestPattern;
        highestPattern = pattern > highestPattern ? pattern : highestPattern;

        const auto magnitude = (std::int32_t) (pattern & 0x7fffffffu);
        const std::int32_t key = magnitude == 0 ? 0x7f800000 : magnitude;
        smallest = key < smallest ? key : smallest;
        largest = magnitude > largest ? magnitude : largest;
    }

    FrequencyScan scan;
    scan.constant = n > 0 && lowestPattern == highestPattern && values[0] == values[0];

    std::uint32_t startPattern;
    std::memcpy (&startPattern, &start, sizeof (startPattern));
    const auto startMagnitude = (std::int32_t) (startPattern & 0x7fffffffu);

    // Infinities and NaNs take the plain path.
    if (largest >= 0x7f800000 || startMagnitude >= 0x7f800000)
        return scan;

    if (startMagnitude != 0 && startMagnitude < smallest)
        smallest = startMagnitude;

    float largestValue;
    std::memcpy (&largestValue, &largest, sizeof (largestValue));

    // The bound is rounded: it must stay clear of the limit by more than its rounding.
    const auto bound = 2.0 * (std::fabs ((double) start) + (double) n * (double) largestValue);
    // 2^(53 + q) for q from -149 to 105, built directly.
    const auto limitBits = (std::uint64_t) (53 + lastBitExponent ((std::uint32_t) smallest) + 1023) << 52;
    double limit;
    std::memcpy (&limit, &limitBits, sizeof (limit));
    scan.exactSums = bound < limit;
    return scan;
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
        const auto scan = scanFrequencies (start, frequency.buffer, n);

        // Equal bit patterns are equal frequencies. (Zeros of both signs are equal too, but they
        // add up to the same phases either way.)
        if (scan.constant)
        {
            vec::vectorSlope (acc, n, start, frequency.buffer[0]);
            return wrapCycles (((double) start + (double) n * (double) frequency.buffer[0]) / sampleRate);
        }

        // The running sum is kept in double: a float one loses about 1e-4 of a cycle over a
        // call of 4096 samples at a few kHz.
        const auto end = scan.exactSums ? accumulateExact (acc, start, frequency.buffer, n)
                                        : accumulateInOrder (acc, start, frequency.buffer, n);
        return wrapCycles (end / sampleRate);
    }
}

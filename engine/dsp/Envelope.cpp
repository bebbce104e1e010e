#include "engine/dsp/Envelope.h"

#include "engine/vector/VectorOps.h"

#include <cmath>

void Envelope::setup (int newChannels, double newSampleRate)
{
    ProcessBlock::setup (newChannels, newSampleRate);
    reset();
}

void Envelope::reset()
{
    // Cut short in its attack, the ramp would otherwise climb again from 0.
    x = 0.0f;
    stage = decay;
}

float Envelope::rateFor (const float* timeMs) const noexcept
{
    const float time = timeMs != nullptr ? *timeMs : 0.0f;

    if (time == 0.0f)
        return 1.0f;

    return (float) (1000.0 / ((double) std::fmax (time, 0.01f) * sampleRate));
}

bool Envelope::decayWithoutHits (float* out, const float* gates, std::uint64_t count, float decayRate) noexcept
{
    // Most calls fall inside a decay with no hit: a silent envelope is a block of zeros, a
    // decaying one a tight loop without the hit and stage tests of the general one.
    if (stage != decay)
        return false;

    if (gates != nullptr)
    {
        // An integer OR vectorises where a float maximum would not.
        int anyGate = 0;

        for (std::uint64_t i = 0; i < count; ++i)
            anyGate |= gates[i] > 0.0f ? 1 : 0;

        if (anyGate != 0)
            return false;
    }

    lastGate = false;

    if (x == 0.0f)
    {
        forEachChunk (count, [out] (std::uint64_t offset, std::uint64_t length)
        {
            vec::zero (out + offset, (int) length);
        });
        return true;
    }

    const float step = -peak * decayRate;

    if (! (std::isfinite (step) && x + step <= x))
        return false;

    // The same float steps as the general loop, so the ramp meets its floor on the same sample.
    float value = x;
    const float low = floor, high = ceiling;

    std::uint64_t i = 0;

    // Falling from at most the ceiling, the ramp needs only its floor: the floor test is kept
    // out of the dependency chain until the ramp reaches it.
    if (value <= high)
        for (; i < count && value + step > low; ++i)
        {
            value += step;
            out[i] = value;
        }

    for (; i < count; ++i)
    {
        const float moved = value + step;
        const float capped = moved < high ? moved : high;
        value = capped > low ? capped : low;
        out[i] = value;
    }

    x = value;

    forEachChunk (count, [out] (std::uint64_t offset, std::uint64_t length)
    {
        vec::sqrInPlace (out + offset, (int) length);
    });

    return true;
}

void Envelope::process (float* out, const float* gates, const float* peaks, std::uint64_t count,
                        const float* attackMs, const float* decayMs)
{
    if (out == nullptr || count == 0)
        return;

    const float attackRate = rateFor (attackMs);
    const float decayRate = rateFor (decayMs);

    if (decayWithoutHits (out, gates, count, decayRate))
        return;

    float callCeiling = ceiling;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        const bool gate = gates != nullptr && gates[i] > 0.0f;

        if (gate && ! lastGate)
        {
            const float newPeak = peaks != nullptr ? peaks[i] : 0.0f;

            // The decay slope is the peak's: a peak of 0 would hold a sounding ramp for ever, a
            // negative one drive it to the ceiling. Such an edge is no hit.
            if (newPeak > 0.0f && std::isfinite (newPeak))
            {
                stage = attack;
                peak = newPeak;
            }
        }

        lastGate = gate;
        float step = 0.0f;

        if (stage == attack)
        {
            if (peak > x)
            {
                step = peak * attackRate;
                callCeiling = peak;
            }
            else
            {
                stage = decay;
            }
        }

        if (stage == decay)
        {
            if (x == 0.0f)
            {
                out[i] = 0.0f;
                continue;
            }

            step = -peak * decayRate;
        }

        // fmin/fmax semantics (a NaN sum takes the ceiling), without a library call per sample.
        const float moved = x + step;
        const float capped = moved < callCeiling ? moved : callCeiling;
        x = capped > floor ? capped : floor;
        out[i] = x;
    }

    // Squaring outside the loop keeps the loop to the part that depends on the previous sample.
    forEachChunk (count, [out] (std::uint64_t offset, std::uint64_t length)
    {
        vec::sqrInPlace (out + offset, (int) length);
    });
}

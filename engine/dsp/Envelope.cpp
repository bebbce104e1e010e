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

void Envelope::process (float* out, const float* gates, const float* peaks, std::uint64_t count,
                        const float* attackMs, const float* decayMs)
{
    if (out == nullptr || count == 0)
        return;

    const float attackRate = rateFor (attackMs);
    const float decayRate = rateFor (decayMs);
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

        x = std::fmax (std::fmin (x + step, callCeiling), floor);
        out[i] = x;
    }

    // Squaring outside the loop keeps the loop to the part that depends on the previous sample.
    forEachChunk (count, [out] (std::uint64_t offset, std::uint64_t length)
    {
        vec::sqrInPlace (out + offset, (int) length);
    });
}

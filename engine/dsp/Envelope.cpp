#include "engine/dsp/Envelope.h"

#include "engine/vector/VectorOps.h"

#include <cmath>
#include <cstring>

namespace
{
// 2^e for e within the range of doubles, without a library call.
double powerOfTwo (int e) noexcept
{
    const auto bits = (std::uint64_t) (e + 1023) << 52;
    double result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
}

// out[k] := v * v for v = first + k x step, k = 0 ... count - 1 (the ramp's values as the vector
// slope gives them, squared on the way out); returns the last v.
KESTROVE_CPU_VARIANTS
float writeSquaredSlope (float* out, int count, float first, float step) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const float value = first + (float) k * step;
        out[k] = value * value;
    }

    return first + (float) (count - 1) * step;
}

/**
    Walks x := x + step exactly as a loop adding step sample by sample would, for up to count
    samples while every value stays strictly between low and high (where a loop that limits x to
    [low, high] would not touch it), and writes the squares of the values. Returns how many it
    wrote, with x moved on as far; 0 when the next step reaches a limit or has to be left to such
    a loop.

    Within one binade of x (the floats of [2^e, 2^(e+1)), spaced u apart), x + step rounds to
    x + d, d being step rounded to a multiple of u, the same for every x of the binade. A run
    through the binade is therefore x + k d, which is exact for every k. A step that leaves the
    binade, or whose rounding would depend on x (a tie), is left to the caller.
*/
std::uint64_t exactRun (float& x, float step, float* out, std::uint64_t count, float low, float high,
                        Envelope::RunSteps& cache) noexcept
{
    std::uint64_t written = 0;

    while (written < count)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        const auto exponent = (int) ((bits >> 23) & 0xffu);

        // Positive normal values and finite steps only.
        if (! (x > 0.0f) || exponent == 0 || exponent == 0xff || ! std::isfinite (step))
            break;

        const double binadeLow = powerOfTwo (exponent - 127);
        const double binadeHigh = 2.0 * binadeLow;

        // The rounded step of this binade, kept for the next run through it.
        if (! (step == cache.step && exponent == cache.exponent))
        {
            // step / u, exact in double; its floor, for |step / u| below 2^62 (larger steps leave
            // any binade at once).
            const double units = (double) step * powerOfTwo (150 - exponent);

            if (! (std::fabs (units) < 4.0e18))
                break;

            const auto truncated = (double) (std::int64_t) units;
            const double below = truncated > units ? truncated - 1.0 : truncated;

            // A tie would round by the parity of x.
            if (units - below == 0.5)
                break;

            cache.step = step;
            cache.exponent = exponent;
            cache.rounded = (float) ((units - below < 0.5 ? below : below + 1.0) * powerOfTwo (exponent - 150));
        }

        const auto d = cache.rounded;

        if (d == 0.0f)
        {
            if (! (x > low && x < high))
                break;

            // x + step rounds back to x, now and for ever.
            vec::set (x * x, out + written, (int) (count - written));
            return count;
        }

        // Step k (from 0) adds step to x + k d; in double, sum and bounds are exact, and the
        // sum rounds to x + (k + 1) d while it stays in the binade.
        const double start = (double) x;
        const auto stays = [&] (std::int64_t k) noexcept
        {
            const double before = start + (double) k * (double) d;
            const double sum = before + (double) step;
            const double after = before + (double) d;
            return sum >= binadeLow && sum < binadeHigh && after > (double) low && after < (double) high;
        };

        // Most runs go on to the end of the call.
        const auto remaining = (std::int64_t) (count - written);
        std::int64_t steps = remaining;

        if (! stays (remaining - 1))
        {
            const double room = d < 0.0f ? start - binadeLow : binadeHigh - start;
            const auto guess = (std::int64_t) std::fmin ((double) remaining, room / std::fabs ((double) d));
            steps = firstIndexWhere (0, remaining - 1, guess, [&] (std::int64_t k) { return ! stays (k); });
        }

        if (steps == 0)
            break;

        // x + d and every (k + 1) d are exact here, and so is their sum.
        x = writeSquaredSlope (out + written, (int) steps, x + d, d);
        written += (std::uint64_t) steps;
    }

    return written;
}
} // namespace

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

float Envelope::rateFor (const float* timeMs, CachedRate& cache) noexcept
{
    const float time = timeMs != nullptr ? *timeMs : 0.0f;

    // Times rarely change from call to call.
    if (time == cache.time && sampleRate == cache.sampleRate)
        return cache.rate;

    cache.time = time;
    cache.sampleRate = sampleRate;
    cache.rate = time == 0.0f ? 1.0f : (float) (1000.0 / ((double) std::fmax (time, 0.01f) * sampleRate));
    return cache.rate;
}

void Envelope::stepOnce (float* out, float attackRate, float decayRate, float& callCeiling) noexcept
{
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
            *out = 0.0f;
            return;
        }

        step = -peak * decayRate;
    }

    // fmin/fmax semantics (a NaN sum takes the ceiling), without a library call per sample.
    const float moved = x + step;
    const float capped = moved < callCeiling ? moved : callCeiling;
    x = capped > floor ? capped : floor;
    *out = x * x;
}

void Envelope::run (float* out, std::uint64_t count, float attackRate, float decayRate, float& callCeiling) noexcept
{
    // The samples of a stretch without hits, in runs that each follow one straight ramp; every
    // sample the runs cannot take (the ramp meets a limit, changes stage, leaves a binade) goes
    // through the sample-by-sample step.
    for (std::uint64_t i = 0; i < count;)
    {
        if (stage == decay && x == 0.0f)
        {
            vec::zero (out + i, (int) (count - i));
            return;
        }

        if (stage == attack && peak > x)
        {
            callCeiling = peak;
            i += exactRun (x, peak * attackRate, out + i, count - i, floor, callCeiling, attackSteps);
        }
        else if (stage == decay)
        {
            i += exactRun (x, -peak * decayRate, out + i, count - i, floor, callCeiling, decaySteps);
        }

        if (i < count)
            stepOnce (out + i++, attackRate, decayRate, callCeiling);
    }
}

void Envelope::process (float* out, const float* gates, const float* peaks, std::uint64_t count,
                        const float* attackMs, const float* decayMs)
{
    if (out == nullptr || count == 0)
        return;

    const float attackRate = rateFor (attackMs, attackRateCache);
    const float decayRate = rateFor (decayMs, decayRateCache);
    float callCeiling = ceiling;

    for (std::uint64_t i = 0; i < count;)
    {
        const auto hit = gates != nullptr ? firstAboveZero (gates, i, count) : count;

        if (hit > i)
        {
            lastGate = false;
            run (out + i, hit - i, attackRate, decayRate, callCeiling);
            i = hit;

            if (i == count)
                break;
        }

        // A sample whose gate is up: a rise starts the attack towards its peak; while the gate
        // stays up nothing else happens.
        if (! lastGate)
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

        lastGate = true;
        stepOnce (out + i, attackRate, decayRate, callCeiling);

        auto held = i + 1;

        while (held < count && gates[held] > 0.0f)
            ++held;

        run (out + i + 1, held - i - 1, attackRate, decayRate, callCeiling);
        i = held;
    }

}

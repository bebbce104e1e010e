#include "engine/dsp/Ducker.h"

#include "engine/dsp/Conversions.h"
#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <cmath>

Ducker::Ducker()
{
    resizeGainState (channels);
}

void Ducker::setup (int newChannels, double newSampleRate)
{
    ProcessBlock::setup (newChannels, newSampleRate);
    resizeGainState (newChannels);
}

void Ducker::reset()
{
    gainRamp.clear();
    std::fill (gainState.begin(), gainState.end(), 0.0f);
}

float Ducker::getGainState (int channel) const noexcept
{
    if (channel < 0 || channel >= stateChannels)
        return 0.0f;

    return gainState[(size_t) channel];
}

void Ducker::resizeGainState (int numChannels)
{
    stateChannels = std::max (numChannels, 0);
    gainState.assign ((size_t) stateChannels, 0.0f);
    reset();
}

float Ducker::measureKey (const float* key, int length) const noexcept
{
    auto level = 0.0f;

    if (detector == peakDetector)
    {
        vec::maxAbs (key, length, &level);
    }
    else if (detector == rmsDetector)
    {
        auto sumOfSquares = 0.0f;

        for (int i = 0; i < length; ++i)
            sumOfSquares += std::pow (key[i], 2.0f);

        level = std::pow (sumOfSquares / (float) length, 0.5f);
    }

    // A broken key sample must not leave the gain state broken for good.
    return std::isfinite (level) ? level : 0.0f;
}

namespace
{
// ramp[k] := g * g for g = first + k x slope held within [low, high] (NaN left as it is), the
// steps of a vector slope and two thresholds; returns the last g before squaring.
KESTROVE_CPU_VARIANTS
float writeSquaredRamp (float* ramp, int length, float first, float slope, float low, float high) noexcept
{
    const auto at = [=] (int k)
    {
        const float gain = first + (float) k * slope;
        const float raised = gain < low ? low : gain;
        return raised > high ? high : raised;
    };

    for (int k = 0; k < length; ++k)
    {
        const float gain = at (k);
        ramp[k] = gain * gain;
    }

    return at (length - 1);
}
} // namespace

void Ducker::copyGainState (int from, int to) noexcept
{
    if (from >= 0 && from < stateChannels && to >= 0 && to < stateChannels)
        gainState[(size_t) to] = gainState[(size_t) from];
}

void Ducker::duckChunk (const float* key, int length, int channel, float attackMs, float releaseMs,
                        float thresholdDb, float ratio, const float* input, float* output) noexcept
{
    if (length <= 0 || channel < 0 || channel >= stateChannels)
        return;

    length = std::min (length, kMaxBlockSamples);

    computeGainRamp (measureKey (key, length), length, channel, attackMs, releaseMs, thresholdDb, ratio, gainRamp.get());
    vec::mul (input, gainRamp.get(), output, length);
}

void Ducker::computeGainRamp (float level, int length, int channel, float attackMs, float releaseMs,
                              float thresholdDb, float ratio, float* ramp) noexcept
{
    if (length <= 0 || channel < 0 || channel >= stateChannels || ramp == nullptr)
        return;

    length = std::min (length, kMaxBlockSamples);

    if (! (thresholdDb == cachedThresholdDb))
    {
        cachedThresholdDb = thresholdDb;
        cachedThreshold = dbToGain (thresholdDb + 100.0f);
    }

    const auto threshold = cachedThreshold;
    const auto previous = gainState[(size_t) channel];
    auto target = previous;
    auto slope = 0.0f;

    if (ratio > 0.0f)
    {
        // The output level above the threshold is T + (L - T) / ratio, in linear amplitude.
        const auto reduced = (level - threshold) / ratio + threshold;
        auto wanted = (float) (std::max ((double) reduced, 0.001) / std::max ((double) level, 0.001));
        wanted = std::max (std::min (wanted, 1.0f), 0.0f);

        const auto time = (wanted - previous < 0.0f) ? attackMs : releaseMs;
        const auto rate = time == 0.0f ? 1.0f : (float) (1000.0 / (std::max ((double) time, 0.01) * sampleRate));
        const auto wantedSlope = (wanted - previous) * rate;

        // Settings that give no finite target or rate hold the gain.
        if (std::isfinite (wantedSlope))
        {
            target = wanted;
            slope = wantedSlope;
        }
    }

    // The ramp runs from the old gain towards the target and stops there: a rate above 1 / length
    // would otherwise carry it past the target.
    const auto low = std::min (previous, target);
    const auto high = std::max (previous, target);

    gainState[(size_t) channel] = std::clamp (slope + writeSquaredRamp (ramp, length, previous, slope, low, high), low, high);
}

#pragma once

#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/WorkBuffer.h"

#include <limits>

/** The control values of a Gain: the gain in dB, constant or per sample. */
struct GainParameters
{
    /** Gain: the gain in dB. */
    ModulatedValue gainDb;
};

/** The factor of a level in dB, as Gain applies it, kept for the last level asked for: levels
    that hold still cost no exponential. */
class GainFactor
{
public:
    /** The factor of a level in dB (10^(dB / 20)); exactly 1 at 0 dB. */
    float of (float db) noexcept;

    /** Multiplies count samples of buffer in place by the factor of a level in dB (nothing to do
        at 0 dB). */
    void apply (float db, float* buffer, int count) noexcept;

private:
    float lastDb = std::numeric_limits<float>::quiet_NaN();
    float lastFactor = 1.0f;
};

/**
    Multiplies a buffer by a gain given in dB (10^(dB / 20)), constant or per sample. The kick
    voice uses one for its body, impact and volume levels, the kernel one for the makeup gain.
*/
class Gain : public MonoProcessBlock<GainParameters>
{
public:
    /** Gain: has no state to clear. */
    void reset() override {}

    /** Gain: multiplies count samples of buffer in place by the gain of parameters. */
    void process (float* buffer, unsigned count, GainParameters parameters) override;

private:
    void processChunk (float* buffer, int count, const GainParameters& parameters) noexcept;

    WorkBuffer work;
};

#pragma once

#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/WorkBuffer.h"

/** The control values of a Gain: the gain in dB, constant or per sample. */
struct GainParameters
{
    /** Gain: the gain in dB. */
    ModulatedValue gainDb;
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

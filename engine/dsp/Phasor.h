#pragma once

#include "engine/dsp/PhasorBase.h"

/**
    The running phase that drives an oscillator: per channel it accumulates frequency / sample
    rate from sample to sample and wraps into [0, 1). In sync mode the reset input restarts it.
*/
class Phasor : public PhasorBase<PhasorParameters>
{
public:
    /** Phasor: writes count phases of channel into buffer and carries the phase to the next
        call. A channel it was not set up for gets phase 0 throughout. */
    void process (float* buffer, std::uint64_t count, std::uint64_t channel,
                  PhasorParameters parameters) override;

private:
    void processChunk (float* out, int n, std::uint64_t channel, const PhasorParameters& parameters);
    /** Fills the accumulator and returns the phase to carry to the next call. */
    float accumulate (int n, std::uint64_t channel, const PhasorParameters& parameters);
};

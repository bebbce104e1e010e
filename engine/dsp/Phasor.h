#pragma once

#include "engine/dsp/PhasorBase.h"

/**
    The running phase that drives an oscillator: per channel it accumulates frequency / sample
    rate from sample to sample and wraps into [0, 1). In sync mode the reset input restarts it.
*/
class Phasor : public PhasorBase<PhasorParameters>
{
public:
    /** Phasor: with the phase-shaping stage, or without it. */
    explicit Phasor (bool withPhaseShaping = true) : PhasorBase (withPhaseShaping) {}

    /** Phasor: writes count phases of channel into buffer and carries the phase to the next
        call. A channel it was not set up for gets phase 0 throughout. */
    void process (float* buffer, std::uint64_t count, std::uint64_t channel,
                  PhasorParameters parameters) override;

private:
    void processChunk (float* out, int n, std::uint64_t channel, const PhasorParameters& parameters);
    /** Fills the accumulator and returns the phase to carry to the next call. */
    float accumulate (int n, std::uint64_t channel, const PhasorParameters& parameters);

    struct FrequencyScan
    {
        /** Every value has the same bit pattern, and it is a number. */
        bool constant = false;
        /** start plus any partial sum of the values is exact in double. */
        bool exactSums = false;
    };

    static FrequencyScan scanFrequencies (float start, const float* values, int n) noexcept;
    /** acc[i] := start + values[0 ... i - 1], added one after the other; returns the sum of all. */
    static double accumulateInOrder (float* acc, float start, const float* values, int n) noexcept;
    /** The same, for sums that sumIsExact allows, in fewer dependent steps. */
    static double accumulateExact (float* acc, float start, const float* values, int n) noexcept;
};

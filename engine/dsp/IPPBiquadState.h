#pragma once

#include "engine/dsp/BiquadState.h"
#include "engine/vector/VectorOps.h"

#include <cstdint>

/**
    A section filtered by the vector layer's one-section biquad: the layer's state lives in memory
    this object owns; the filter rebuilds it from the current taps and the saved delay line for
    every chunk, so coefficients can change without losing the section's memory.
*/
class IPPBiquadState : public BiquadState
{
public:
    IPPBiquadState() noexcept;
    ~IPPBiquadState() override;

    IPPBiquadState (const IPPBiquadState&) = delete;
    IPPBiquadState& operator= (const IPPBiquadState&) = delete;

    /** IPPBiquadState: drops the state, so the next chunk starts from a zero delay line. */
    void reset() override { state = nullptr; }

    /** IPPBiquadState: nothing to do; the taps are handed over when the state is rebuilt. */
    void setCoefficients (const BiquadCoefficients&) override {}

    /** IPPBiquadState: the vector layer's state, null until the section first filters. */
    vec::BiquadState* state = nullptr;

    /** IPPBiquadState: the memory the state is built in, of the size the vector layer asks for. */
    std::uint8_t* memory = nullptr;
};

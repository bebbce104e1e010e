#pragma once

#include "engine/dsp/ProcessBlock.h"
#include "engine/vector/VectorOps.h"

/**
    A zero-filled scratch buffer of kMaxBlockSamples floats, aligned for the vector primitives.
    Allocated when constructed and released when destroyed, so a unit that holds its work buffers
    as members never allocates while it processes.
*/
class WorkBuffer
{
public:
    WorkBuffer() noexcept
        : samples (vec::mallocFloats (kMaxBlockSamples))
    {
        clear();
    }

    ~WorkBuffer() { vec::free (samples); }

    WorkBuffer (const WorkBuffer&) = delete;
    WorkBuffer& operator= (const WorkBuffer&) = delete;

    /** The first of the buffer's kMaxBlockSamples floats. */
    float* get() const noexcept { return samples; }

    /** Sets every sample to 0. */
    void clear() noexcept { vec::zero (samples, kMaxBlockSamples); }

    /** Sets every sample to value. */
    void fill (float value) noexcept { vec::set (value, samples, kMaxBlockSamples); }

private:
    float* samples;
};

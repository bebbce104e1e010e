#include "engine/vector/VectorLoops.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Aligned memory and the one-section biquad filter.

namespace vec
{
//==============================================================================
// Memory

namespace
{
void* allocateAligned (std::size_t bytes) noexcept
{
    constexpr std::size_t alignment = 64;
    return std::aligned_alloc (alignment, (bytes + alignment - 1) / alignment * alignment);
}
} // namespace

float* mallocFloats (int len) noexcept
{
    if (len <= 0)
        return nullptr;

    return static_cast<float*> (allocateAligned ((std::size_t) len * sizeof (float)));
}

std::uint8_t* mallocBytes (int len) noexcept
{
    if (len <= 0)
        return nullptr;

    return static_cast<std::uint8_t*> (allocateAligned ((std::size_t) len));
}

void free (void* ptr) noexcept { std::free (ptr); }

//==============================================================================
// Biquad: transposed direct form II. Its two state values are the whole memory of the section,
// so they are the delay line that is read back and handed to the next initialisation.

struct BiquadState
{
    float b0, b1, b2, a1, a2;
    float d0, d1;
};

VecStatus biquadGetStateSize (int* size) noexcept
{
    VEC_CHECK_PTR (size);
    *size = (int) sizeof (BiquadState);
    return VecStatus::ok;
}

VecStatus biquadInit (BiquadState** state, const float* taps, const float* delayLine, std::uint8_t* buffer) noexcept
{
    VEC_CHECK_PTR (state); VEC_CHECK_PTR (taps); VEC_CHECK_PTR (buffer);

    const float a0 = taps[3];

    if (a0 == 0.0f)
        return VecStatus::divideByZeroWarning;

    auto* s = new (buffer) BiquadState();
    s->b0 = taps[0] / a0;
    s->b1 = taps[1] / a0;
    s->b2 = taps[2] / a0;
    s->a1 = taps[4] / a0;
    s->a2 = taps[5] / a0;
    s->d0 = delayLine != nullptr ? delayLine[0] : 0.0f;
    s->d1 = delayLine != nullptr ? delayLine[1] : 0.0f;
    *state = s;
    return VecStatus::ok;
}

VecStatus biquadInPlace (float* srcDst, int len, BiquadState* state) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (srcDst); VEC_CHECK_PTR (state);

    // Locals, so that the stores to srcDst cannot be taken to change the coefficients.
    const float b0 = state->b0, b1 = state->b1, b2 = state->b2, a1 = state->a1, a2 = state->a2;
    float d0 = state->d0, d1 = state->d1;

    for (int i = 0; i < len; ++i)
    {
        const float x = srcDst[i];
        const float y = b0 * x + d0;
        d0 = b1 * x - a1 * y + d1;
        d1 = b2 * x - a2 * y;
        srcDst[i] = y;
    }

    state->d0 = d0;
    state->d1 = d1;
    return VecStatus::ok;
}

VecStatus biquadGetDelayLine (const BiquadState* state, float* delayLine) noexcept
{
    VEC_CHECK_PTR (state); VEC_CHECK_PTR (delayLine);
    delayLine[0] = state->d0;
    delayLine[1] = state->d1;
    return VecStatus::ok;
}
} // namespace vec

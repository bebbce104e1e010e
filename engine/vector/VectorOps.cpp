/*
 * Scalar reference forms of the vector primitives. Each public function first runs the length and
 * pointer checks, returning sizeError or nullPointerError before any memory is touched, then works
 * one element at a time. The macros stamp out families of element-wise functions, and the in-place
 * forms forward to the out-of-place ones with the same pointer as source and destination. The
 * biquad functions are called in order: get the state size, init into a caller buffer of that
 * size, filter any number of blocks, then read the delay line back.
 */
#include "engine/vector/VectorOps.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

// Plain scalar forms; the optimised forms replace them.

namespace vec
{
namespace
{
// A zero length counts as an error, not as a no-op.
inline bool bad (int len) noexcept { return len <= 0; }
} // namespace

#define VEC_CHECK_LEN(len) if (bad (len)) return VecStatus::sizeError
#define VEC_CHECK_PTR(p) if ((p) == nullptr) return VecStatus::nullPointerError

VecStatus set (float value, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (dst);
    for (int i = 0; i < len; ++i) dst[i] = value;
    return VecStatus::ok;
}

VecStatus zero (float* dst, int len) noexcept { return set (0.0f, dst, len); }

VecStatus copy (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    // memcpy assumes the ranges do not overlap; use move when they might.
    std::memcpy (dst, src, sizeof (float) * (size_t) len);
    return VecStatus::ok;
}

VecStatus move (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    std::memmove (dst, src, sizeof (float) * (size_t) len);
    return VecStatus::ok;
}

VecStatus vectorSlope (float* dst, int len, float offset, float slope) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (dst);
    // Each value is computed from i rather than by adding slope repeatedly, so rounding does not
    // build up. Example: offset 1, slope 0.5, i 3 gives 2.5.
    for (int i = 0; i < len; ++i) dst[i] = offset + (float) i * slope;
    return VecStatus::ok;
}

// Inside expr, x is the current element and value the caller's constant. The InPlace variant takes
// value before srcDst.
#define VEC_UNARY(name, expr) \
    VecStatus name (const float* src, float value, float* dst, int len) noexcept \
    { VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst); \
      for (int i = 0; i < len; ++i) { const float x = src[i]; dst[i] = (expr); } return VecStatus::ok; } \
    VecStatus name##InPlace (float value, float* srcDst, int len) noexcept { return name (srcDst, value, srcDst, len); }

VEC_UNARY (addC, x + value)
VEC_UNARY (mulC, x * value)
VEC_UNARY (divC, x / value)

#define VEC_BINARY(name, expr) \
    VecStatus name (const float* a, const float* b, float* dst, int len) noexcept \
    { VEC_CHECK_LEN (len); VEC_CHECK_PTR (a); VEC_CHECK_PTR (b); VEC_CHECK_PTR (dst); \
      for (int i = 0; i < len; ++i) { const float x = a[i], y = b[i]; dst[i] = (expr); } return VecStatus::ok; }

VEC_BINARY (add, x + y)
VEC_BINARY (mul, x * y)
VEC_BINARY (div, x / y)
VEC_BINARY (minEvery, y < x ? y : x)
VEC_BINARY (pow, std::pow (x, y))

VecStatus addInPlace (const float* src, float* srcDst, int len) noexcept { return add (srcDst, src, srcDst, len); }
// Because the sources come in the order srcDst, src, a non-commutative expression would see the
// destination as its first operand.
VecStatus mulInPlace (const float* src, float* srcDst, int len) noexcept { return mul (srcDst, src, srcDst, len); }

// Unlike VEC_UNARY, these generate no InPlace variant.
#define VEC_MAP(name, expr) \
    VecStatus name (const float* src, float* dst, int len) noexcept \
    { VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst); \
      for (int i = 0; i < len; ++i) { const float x = src[i]; dst[i] = (expr); } return VecStatus::ok; }

VEC_MAP (abs, std::fabs (x))
VEC_MAP (exp, std::exp (x))
VEC_MAP (ln, std::log (x))
VEC_MAP (tanh, std::tanh (x))
VEC_MAP (sin, std::sin (x))
VEC_MAP (cos, std::cos (x))
VEC_MAP (frac, x - std::trunc (x))

VecStatus absInPlace (float* srcDst, int len) noexcept { return abs (srcDst, srcDst, len); }
// Passing srcDst as both factors squares each element.
VecStatus sqrInPlace (float* srcDst, int len) noexcept { return mul (srcDst, srcDst, srcDst, len); }

// With level as the replacement, values below level are clamped to level. NaN compares false, so
// it passes through unchanged.
VecStatus thresholdLTInPlace (float* srcDst, int len, float level) noexcept { return thresholdLTValInPlace (srcDst, len, level, level); }
VecStatus thresholdGTInPlace (float* srcDst, int len, float level) noexcept { return thresholdGTValInPlace (srcDst, len, level, level); }

// The comparison is strict, so elements equal to level are kept.
VecStatus thresholdLTValInPlace (float* srcDst, int len, float level, float value) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (srcDst);
    for (int i = 0; i < len; ++i) if (srcDst[i] < level) srcDst[i] = value;
    return VecStatus::ok;
}

VecStatus thresholdGTValInPlace (float* srcDst, int len, float level, float value) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (srcDst);
    for (int i = 0; i < len; ++i) if (srcDst[i] > level) srcDst[i] = value;
    return VecStatus::ok;
}

// The strict > keeps the first index among equal maxima. If src[0] is NaN, it stays the result,
// because no comparison with it is true. index may be null.
VecStatus maxIndx (const float* src, int len, float* result, int* index) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    int best = 0;
    for (int i = 1; i < len; ++i) if (src[i] > src[best]) best = i;
    *result = src[best];
    if (index != nullptr) *index = best;
    return VecStatus::ok;
}

VecStatus max (const float* src, int len, float* result) noexcept { return maxIndx (src, len, result, nullptr); }

// Returns the first element when len is 1.
VecStatus min (const float* src, int len, float* result) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    float m = src[0];
    for (int i = 1; i < len; ++i) if (src[i] < m) m = src[i];
    *result = m;
    return VecStatus::ok;
}

// min validates len and src. If it fails, its status is returned and maxResult is left unwritten.
VecStatus minMax (const float* src, int len, float* minResult, float* maxResult) noexcept
{
    VEC_CHECK_PTR (minResult); VEC_CHECK_PTR (maxResult);
    const auto status = min (src, len, minResult);
    if (status != VecStatus::ok) return status;
    return max (src, len, maxResult);
}

// Starting from 0 makes the result never negative, and NaN elements are skipped.
VecStatus maxAbs (const float* src, int len, float* result) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    float m = 0.0f;
    for (int i = 0; i < len; ++i) { const float a = std::fabs (src[i]); if (a > m) m = a; }
    *result = m;
    return VecStatus::ok;
}

// A single accumulator adds the elements in index order.
VecStatus sum (const float* src, int len, float* result) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    float s = 0.0f;
    for (int i = 0; i < len; ++i) s += src[i];
    *result = s;
    return VecStatus::ok;
}

float* mallocFloats (int len) noexcept
{
    if (len <= 0) return nullptr;
    // The byte count is rounded up to a multiple of 64 inside mallocBytes.
    return reinterpret_cast<float*> (mallocBytes (len * (int) sizeof (float)));
}

std::uint8_t* mallocBytes (int len) noexcept
{
    if (len <= 0) return nullptr;
    // aligned_alloc requires the size to be a multiple of the alignment. Example: 100 bytes
    // becomes 128.
    const size_t size = ((size_t) len + 63) / 64 * 64;
    return static_cast<std::uint8_t*> (std::aligned_alloc (64, size));
}

// Memory from mallocFloats and mallocBytes comes from aligned_alloc, so std::free releases it.
void free (void* ptr) noexcept { std::free (ptr); }

// Holds the coefficients divided by a0 and the two transposed direct form II state values carried
// between calls.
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

// taps is laid out as b0 b1 b2 a0 a1 a2. If a0 is zero, the warning is returned before buffer or
// *state is touched. A null delayLine starts from zero state.
VecStatus biquadInit (BiquadState** state, const float* taps, const float* delayLine, std::uint8_t* buffer) noexcept
{
    VEC_CHECK_PTR (state); VEC_CHECK_PTR (taps); VEC_CHECK_PTR (buffer);
    if (taps[3] == 0.0f) return VecStatus::divideByZeroWarning;
    auto* s = new (buffer) BiquadState();
    const float a0 = taps[3];
    s->b0 = taps[0] / a0; s->b1 = taps[1] / a0; s->b2 = taps[2] / a0;
    s->a1 = taps[4] / a0; s->a2 = taps[5] / a0;
    s->d0 = delayLine != nullptr ? delayLine[0] : 0.0f;
    s->d1 = delayLine != nullptr ? delayLine[1] : 0.0f;
    *state = s;
    return VecStatus::ok;
}

VecStatus biquadInPlace (float* srcDst, int len, BiquadState* state) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (srcDst); VEC_CHECK_PTR (state);
    // The state is copied into locals and written back after the loop, so the next call continues
    // the same signal.
    float d0 = state->d0, d1 = state->d1;
    for (int i = 0; i < len; ++i)
    {
        const float x = srcDst[i];
        const float y = state->b0 * x + d0;
        d0 = state->b1 * x - state->a1 * y + d1;
        d1 = state->b2 * x - state->a2 * y;
        srcDst[i] = y;
    }
    state->d0 = d0; state->d1 = d1;
    return VecStatus::ok;
}

// The two values can be handed to a later biquadInit as its delayLine.
VecStatus biquadGetDelayLine (const BiquadState* state, float* delayLine) noexcept
{
    VEC_CHECK_PTR (state); VEC_CHECK_PTR (delayLine);
    delayLine[0] = state->d0; delayLine[1] = state->d1;
    return VecStatus::ok;
}

} // namespace vec

#pragma once

#include <cstdint>

/**
    Single-precision vector primitives used by the DSP units and the parameter ramps.

    Every operation returns a status. A length of 0 or less does nothing and returns
    VecStatus::sizeError; a null pointer returns VecStatus::nullPointerError. Callers in the
    engine ignore the status, as they only ever pass valid lengths.

    In-place forms carry the suffix "InPlace". Unless said otherwise, a source may also be the
    destination of an element-wise operation.

    The transcendental functions are accurate to a few units in the last place of a float for
    the arguments the engine uses, and keep IEEE behaviour for NaN and infinities.
*/
namespace vec
{

enum class VecStatus : int
{
    ok = 0,
    sizeError = -6,
    nullPointerError = -8,
    divideByZeroWarning = 6
};

//==============================================================================
// Initialisation

/** dst[i] = value */
VecStatus set (float value, float* dst, int len) noexcept;
/** dst[i] = 0 */
VecStatus zero (float* dst, int len) noexcept;
/** dst[i] = src[i]; the buffers must not overlap. */
VecStatus copy (const float* src, float* dst, int len) noexcept;
/** dst[i] = src[i]; the buffers may overlap. */
VecStatus move (const float* src, float* dst, int len) noexcept;
/** dst[i] = offset + i * slope, computed for each index (no accumulated rounding). */
VecStatus vectorSlope (float* dst, int len, float offset, float slope) noexcept;

//==============================================================================
// Arithmetic with a constant

VecStatus addC (const float* src, float value, float* dst, int len) noexcept;
VecStatus addCInPlace (float value, float* srcDst, int len) noexcept;
VecStatus mulC (const float* src, float value, float* dst, int len) noexcept;
VecStatus mulCInPlace (float value, float* srcDst, int len) noexcept;
/** dst[i] = src[i] / value (a division for every element, not a multiplication by 1 / value). */
VecStatus divC (const float* src, float value, float* dst, int len) noexcept;
VecStatus divCInPlace (float value, float* srcDst, int len) noexcept;

//==============================================================================
// Element-wise arithmetic

/** dst[i] = a[i] + b[i] */
VecStatus add (const float* a, const float* b, float* dst, int len) noexcept;
/** srcDst[i] += src[i] */
VecStatus addInPlace (const float* src, float* srcDst, int len) noexcept;
/** dst[i] = a[i] * b[i] */
VecStatus mul (const float* a, const float* b, float* dst, int len) noexcept;
/** srcDst[i] *= src[i] */
VecStatus mulInPlace (const float* src, float* srcDst, int len) noexcept;
/** dst[i] = numerator[i] / denominator[i] */
VecStatus div (const float* numerator, const float* denominator, float* dst, int len) noexcept;
/** dst[i] = min (a[i], b[i]) */
VecStatus minEvery (const float* a, const float* b, float* dst, int len) noexcept;
/** srcDst[i] = srcDst[i] * srcDst[i] */
VecStatus sqrInPlace (float* srcDst, int len) noexcept;
/** dst[i] = |src[i]| */
VecStatus abs (const float* src, float* dst, int len) noexcept;
VecStatus absInPlace (float* srcDst, int len) noexcept;

//==============================================================================
// Thresholds. Comparisons are ordered: NaN values are never replaced.

/** Values below level become level. */
VecStatus thresholdLTInPlace (float* srcDst, int len, float level) noexcept;
/** Values above level become level. */
VecStatus thresholdGTInPlace (float* srcDst, int len, float level) noexcept;
/** Values below level become value. */
VecStatus thresholdLTValInPlace (float* srcDst, int len, float level, float value) noexcept;
/** Values above level become value. */
VecStatus thresholdGTValInPlace (float* srcDst, int len, float level, float value) noexcept;

//==============================================================================
// Statistics

VecStatus max (const float* src, int len, float* result) noexcept;
VecStatus min (const float* src, int len, float* result) noexcept;
VecStatus minMax (const float* src, int len, float* minResult, float* maxResult) noexcept;
/** The largest value and the index of its first occurrence. */
VecStatus maxIndx (const float* src, int len, float* result, int* index) noexcept;
/** The largest absolute value. */
VecStatus maxAbs (const float* src, int len, float* result) noexcept;
/** The sum of the values. */
VecStatus sum (const float* src, int len, float* result) noexcept;

//==============================================================================
// Transcendental functions

VecStatus exp (const float* src, float* dst, int len) noexcept;
/** Natural logarithm. */
VecStatus ln (const float* src, float* dst, int len) noexcept;
VecStatus tanh (const float* src, float* dst, int len) noexcept;
VecStatus sin (const float* src, float* dst, int len) noexcept;
VecStatus cos (const float* src, float* dst, int len) noexcept;
/** dst[i] = base[i] raised to exponent[i]. */
VecStatus pow (const float* base, const float* exponent, float* dst, int len) noexcept;
/** dst[i] = src[i] - trunc (src[i]): the fractional part, with the sign of the value. */
VecStatus frac (const float* src, float* dst, int len) noexcept;

//==============================================================================
// Scaled forms: one pass with the very same results as a multiplication by a constant (mulC)
// followed by the function (and, for expScaled, a second multiplication).

/** dst[i] = exp (src[i] * inScale) * outScale */
VecStatus expScaled (const float* src, float inScale, float outScale, float* dst, int len) noexcept;
/** dst[i] = cos (src[i] * scale) */
VecStatus cosScaled (const float* src, float scale, float* dst, int len) noexcept;
/** dst[i] = frac (src[i] * scale) */
VecStatus fracScaled (const float* src, float scale, float* dst, int len) noexcept;

//==============================================================================
// Memory

/** Allocates len floats aligned to 64 bytes; null for a length of 0 or less. */
float* mallocFloats (int len) noexcept;
/** Allocates len bytes aligned to 64 bytes; null for a length of 0 or less. */
std::uint8_t* mallocBytes (int len) noexcept;
/** Releases memory from mallocFloats or mallocBytes; null is ignored. */
void free (void* ptr) noexcept;

//==============================================================================
// One-section biquad IIR filter, y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]
// (taps normalised by a0), with a two-value delay line that can be read back and handed to a new
// initialisation, so coefficients can change without losing the filter's memory.

struct BiquadState;

/** The number of bytes a one-section state needs. */
VecStatus biquadGetStateSize (int* size) noexcept;
/** Builds a state inside buffer (of biquadGetStateSize bytes) from six taps b0, b1, b2, a0, a1,
    a2 and an optional two-value delay line (null means zeros). */
VecStatus biquadInit (BiquadState** state, const float* taps, const float* delayLine,
                      std::uint8_t* buffer) noexcept;
/** Filters srcDst in place. */
VecStatus biquadInPlace (float* srcDst, int len, BiquadState* state) noexcept;
/** Copies the two-value delay line out of the state. */
VecStatus biquadGetDelayLine (const BiquadState* state, float* delayLine) noexcept;

} // namespace vec

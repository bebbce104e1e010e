/*
 * Fills, copies and computes float arrays with a constant or element by element, and replaces
 * values past a threshold. Every function checks its length and pointers with the VEC_CHECK
 * macros, itself or through the function it calls, and then returns VecStatus::ok. The work goes
 * to JUCE's FloatVectorOperations, to std::memmove, or to the map, zip and mapInPlace loops of
 * VectorLoops.h. Each in-place form calls its out-of-place form with the same pointer as source
 * and destination, so those loops are used with dst equal to a source.
 */
#include "engine/vector/VectorLoops.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

// Filling and copying, arithmetic with a constant and element by element, thresholds.

namespace vec
{
//==============================================================================
// Initialisation

VecStatus set (float value, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (dst);
    juce::FloatVectorOperations::fill (dst, value, len);
    return VecStatus::ok;
}

VecStatus zero (float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (dst);
    juce::FloatVectorOperations::clear (dst, len);
    return VecStatus::ok;
}

// FloatVectorOperations::copy takes the destination first, the reverse of this function's order;
// ranges that overlap go through move instead.
VecStatus copy (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    juce::FloatVectorOperations::copy (dst, src, len);
    return VecStatus::ok;
}

VecStatus move (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    // memmove copies correctly when source and destination overlap, for example when shifting a
    // buffer by a few samples within itself.
    std::memmove (dst, src, sizeof (float) * (std::size_t) len);
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus vectorSlope (float* dst, int len, float offset, float slope) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (dst);
    // Each element is computed from its index rather than by adding slope again and again, so
    // rounding does not build up along the array: offset 1 and slope 0.5 over 4 elements give 1,
    // 1.5, 2, 2.5.
    for (int i = 0; i < len; ++i)
        dst[i] = offset + (float) i * slope;

    return VecStatus::ok;
}

//==============================================================================
// Arithmetic with a constant

VEC_MULTIVERSION VecStatus addC (const float* src, float value, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [value] (float x) { return x + value; });
    return VecStatus::ok;
}

VecStatus addCInPlace (float value, float* srcDst, int len) noexcept { return addC (srcDst, value, srcDst, len); }

VEC_MULTIVERSION VecStatus mulC (const float* src, float value, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [value] (float x) { return x * value; });
    return VecStatus::ok;
}

VecStatus mulCInPlace (float value, float* srcDst, int len) noexcept { return mulC (srcDst, value, srcDst, len); }

VEC_MULTIVERSION VecStatus divC (const float* src, float value, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    // Each element is divided by value itself, and zero is not checked: IEEE floats then give plus
    // or minus infinity, or NaN for 0/0.
    map (src, dst, len, [value] (float x) { return x / value; });
    return VecStatus::ok;
}

VecStatus divCInPlace (float value, float* srcDst, int len) noexcept { return divC (srcDst, value, srcDst, len); }

//==============================================================================
// Element-wise arithmetic

VEC_MULTIVERSION VecStatus add (const float* a, const float* b, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (a); VEC_CHECK_PTR (b); VEC_CHECK_PTR (dst);
    zip (a, b, dst, len, [] (float x, float y) { return x + y; });
    return VecStatus::ok;
}

// The operands are passed in the order srcDst then src; for addition, as for the multiplication in
// mulInPlace, the order does not change the result.
VecStatus addInPlace (const float* src, float* srcDst, int len) noexcept { return add (srcDst, src, srcDst, len); }

VEC_MULTIVERSION VecStatus mul (const float* a, const float* b, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (a); VEC_CHECK_PTR (b); VEC_CHECK_PTR (dst);
    zip (a, b, dst, len, [] (float x, float y) { return x * y; });
    return VecStatus::ok;
}

VecStatus mulInPlace (const float* src, float* srcDst, int len) noexcept { return mul (srcDst, src, srcDst, len); }

VEC_MULTIVERSION VecStatus div (const float* numerator, const float* denominator, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (numerator); VEC_CHECK_PTR (denominator); VEC_CHECK_PTR (dst);
    zip (numerator, denominator, dst, len, [] (float x, float y) { return x / y; });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus minEvery (const float* a, const float* b, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (a); VEC_CHECK_PTR (b); VEC_CHECK_PTR (dst);
    // y is taken only when it is strictly less, so on a tie the result is x. A NaN in b compares
    // false and yields the element of a, while a NaN in a is kept.
    zip (a, b, dst, len, [] (float x, float y) { return y < x ? y : x; });
    return VecStatus::ok;
}

// Squares each element by multiplying the buffer with itself through mul.
VecStatus sqrInPlace (float* srcDst, int len) noexcept { return mul (srcDst, srcDst, srcDst, len); }

VEC_MULTIVERSION VecStatus abs (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [] (float x) { return absOf (x); });
    return VecStatus::ok;
}

VecStatus absInPlace (float* srcDst, int len) noexcept { return abs (srcDst, srcDst, len); }

//==============================================================================
// Thresholds

VecStatus thresholdLTInPlace (float* srcDst, int len, float level) noexcept { return thresholdLTValInPlace (srcDst, len, level, level); }
// This form and the LT form both pass level as the replacement value, so they clamp: with level 1,
// 1.5 becomes 1 here, and the LT form turns 0.5 into 1.
VecStatus thresholdGTInPlace (float* srcDst, int len, float level) noexcept { return thresholdGTValInPlace (srcDst, len, level, level); }

VEC_MULTIVERSION VecStatus thresholdLTValInPlace (float* srcDst, int len, float level, float value) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (srcDst);
    // The comparison is strict, so elements equal to level stay unchanged; a NaN compares false
    // and also stays.
    mapInPlace (srcDst, len, [level, value] (float x) { return x < level ? value : x; });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus thresholdGTValInPlace (float* srcDst, int len, float level, float value) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (srcDst);
    mapInPlace (srcDst, len, [level, value] (float x) { return x > level ? value : x; });
    return VecStatus::ok;
}
} // namespace vec

#include "engine/vector/VectorLoops.h"

#include <cmath>

// Maxima, minima and sums.

namespace vec
{
namespace
{
// Reductions keep kLanes partial results, so that the compiler can hold them in vector registers.
constexpr int kLanes = 16;

// The value the scalar loop "m = src[0]; if (better (src[i], m)) m = src[i]" ends with.
template <typename Better>
VEC_INLINE float extreme (const float* VEC_RESTRICT src, int len, Better better) noexcept
{
    if (len < kLanes)
    {
        float m = src[0];

        for (int i = 1; i < len; ++i)
            m = better (src[i], m) ? src[i] : m;

        return m;
    }

    float lanes[kLanes];

    for (int j = 0; j < kLanes; ++j)
        lanes[j] = src[0];

    int i = 0;

    for (; i + kLanes <= len; i += kLanes)
        for (int j = 0; j < kLanes; ++j)
            lanes[j] = better (src[i + j], lanes[j]) ? src[i + j] : lanes[j];

    // Halving the lanes keeps the final step short and vectorised; the order in which equal
    // values meet does not matter, and a NaN can only be in every lane (when src[0] is one).
    for (int width = kLanes / 2; width >= 1; width /= 2)
        for (int j = 0; j < width; ++j)
            lanes[j] = better (lanes[j + width], lanes[j]) ? lanes[j + width] : lanes[j];

    float m = lanes[0];

    for (; i < len; ++i)
        m = better (src[i], m) ? src[i] : m;

    return m;
}

// The first index holding m (which compares equal to +0 and -0 alike), or 0 when m is NaN.
VEC_INLINE int firstIndexOf (const float* src, int len, float m) noexcept
{
    int i = 0;

    // Whole blocks are tested with a vectorised "any", the block that holds m element by element.
    for (; i + kLanes <= len; i += kLanes)
    {
        int found = 0;

        for (int j = 0; j < kLanes; ++j)
            found |= src[i + j] == m ? 1 : 0;

        if (found != 0)
            break;
    }

    for (; i < len; ++i)
        if (src[i] == m)
            return i;

    return 0;
}

constexpr auto greater = [] (float x, float m) { return x > m; };
constexpr auto less = [] (float x, float m) { return x < m; };
} // namespace

//==============================================================================
// Statistics. NaN behaves as in the plain loop "m = src[0]; if (src[i] > m) m = src[i]": a NaN in
// the first element is the result, NaNs elsewhere are passed over.

VEC_MULTIVERSION VecStatus maxIndx (const float* src, int len, float* result, int* index) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    const int i = firstIndexOf (src, len, extreme (src, len, greater));
    *result = src[i];

    if (index != nullptr)
        *index = i;

    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus max (const float* src, int len, float* result) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    const float m = extreme (src, len, greater);
    // The first of equal zeros decides the sign.
    *result = m == 0.0f ? src[firstIndexOf (src, len, m)] : m;
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus min (const float* src, int len, float* result) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    const float m = extreme (src, len, less);
    *result = m == 0.0f ? src[firstIndexOf (src, len, m)] : m;
    return VecStatus::ok;
}

VecStatus minMax (const float* src, int len, float* minResult, float* maxResult) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (minResult); VEC_CHECK_PTR (maxResult);
    min (src, len, minResult);
    return max (src, len, maxResult);
}

VEC_MULTIVERSION VecStatus maxAbs (const float* src, int len, float* result) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    const float* s = src;
    float lanes[kLanes] = {};
    int i = 0;

    for (; i + kLanes <= len; i += kLanes)
    {
        for (int j = 0; j < kLanes; ++j)
        {
            const float a = std::fabs (s[i + j]);
            lanes[j] = a > lanes[j] ? a : lanes[j];
        }
    }

    for (int width = kLanes / 2; width >= 1; width /= 2)
        for (int j = 0; j < width; ++j)
            lanes[j] = lanes[j + width] > lanes[j] ? lanes[j + width] : lanes[j];

    float m = lanes[0];

    for (; i < len; ++i)
    {
        const float a = std::fabs (s[i]);
        m = a > m ? a : m;
    }

    *result = m;
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus sum (const float* src, int len, float* result) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (result);
    // Partial sums in double, so the result hardly depends on the order of summation.
    const float* s = src;
    double lanes[kLanes / 2] = {};
    int i = 0;

    for (; i + kLanes / 2 <= len; i += kLanes / 2)
        for (int j = 0; j < kLanes / 2; ++j)
            lanes[j] += (double) s[i + j];

    double total = 0.0;

    for (; i < len; ++i)
        total += (double) s[i];

    for (int j = 0; j < kLanes / 2; ++j)
        total += lanes[j];

    *result = (float) total;
    return VecStatus::ok;
}
} // namespace vec

#pragma once

// What the tests of the vector primitives share: special values, lengths and offsets, inputs, and
// bit-exact and ulp comparisons.

#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace vectortest
{
inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kDenormal = 1.0e-40f;
inline constexpr float kSentinel = -12345.678f;

inline constexpr int kLengths[] = { 0, 1, 3, 17, 4096 };
inline constexpr int kOffsets[] = { 0, 1, 3 };
inline constexpr int kCapacity = 4096 + 8;

inline std::uint32_t bitsOf (float x)
{
    std::uint32_t u;
    std::memcpy (&u, &x, sizeof (u));
    return u;
}

inline bool sameFloat (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || bitsOf (a) == bitsOf (b);
}

// Error of a float result against an exact (double) reference, in units in the last place of the
// float nearest to the reference. Infinities, zeros and NaN must match exactly (an infinite error
// otherwise).
inline double ulpError (float got, double exact)
{
    if (std::isnan (exact) || std::isnan (got))
        return std::isnan (exact) && std::isnan (got) ? 0.0 : kInf;

    if (std::isinf ((float) exact) || std::isinf (got))
        return got == (float) exact ? 0.0 : kInf;

    const double magnitude = std::max (std::fabs (exact), (double) std::numeric_limits<float>::min());
    const double ulp = std::ldexp (1.0, std::ilogb (magnitude) - 23);
    return std::fabs ((double) got - exact) / ulp;
}

struct Range
{
    float low, high;
};

// Values spread over a range, with the special values every operation has to pass through.
inline std::vector<float> makeInput (Range range, unsigned seed, bool withSpecials)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (range.low, range.high);
    std::vector<float> values (kCapacity);

    for (auto& v : values)
        v = uniform (rng);

    if (withSpecials)
    {
        const float specials[] = { kNaN, kInf, -kInf, 0.0f, -0.0f, kDenormal, -kDenormal, 1.0f, -1.0f };
        std::size_t position = 2;

        for (auto s : specials)
        {
            values[position] = s;
            position += 7;
        }
    }

    return values;
}
} // namespace vectortest

#include "engine/vector/VectorLoops.h"

#include <cmath>
#include <limits>

// The transcendental functions and their scaled forms.

namespace vec
{
namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMaxFloat = std::numeric_limits<float>::max();

// Adding and subtracting 1.5 * 2^23 rounds a float of magnitude below 2^22 to the nearest integer.
constexpr float kRoundMagic = 12582912.0f;
constexpr double kRoundMagicDouble = 6755399441055744.0;

//==============================================================================
// exp: e^x = 2^n * e^r with r = x - n ln2, |r| <= ln2 / 2, ln2 split so that n * kLn2Hi is exact.

constexpr float kLog2e = 1.44269502f;
constexpr float kLn2Hi = 0.693359375f;
constexpr float kLn2Lo = -2.12194440e-4f;

// The input must not be NaN. Results below the normal range come out as denormals or 0, results
// above it as +inf.
VEC_INLINE float expCore (float x) noexcept
{
    x = select (x < -104.0f, -104.0f, x);
    x = select (x > 89.0f, 89.0f, x);

    const float nf = (x * kLog2e + kRoundMagic) - kRoundMagic;
    const float r = (x - nf * kLn2Hi) - nf * kLn2Lo;

    // e^r = 1 + r + r^2 P(r), minimax on [-ln2/2, ln2/2]
    const float p = ((((0.000198909809f * r + 0.00139336416f) * r + 0.00833331048f) * r + 0.0416664667f) * r + 0.166666672f) * r + 0.5f;
    const float er = 1.0f + (r + r * r * p);

    // 2^n in two halves, so that n from -150 to 129 needs no special case.
    const int n = (int) nf;
    const int n1 = n / 2;
    const int n2 = n - n1;
    const float scale1 = floatOf ((std::uint32_t) (n1 + 127) << 23);
    const float scale2 = floatOf ((std::uint32_t) (n2 + 127) << 23);
    return er * scale1 * scale2;
}

VEC_INLINE float expOf (float x) noexcept
{
    const bool nan = isNaN (x);
    return select (nan, x, expCore (select (nan, 0.0f, x)));
}

//==============================================================================
// ln: x = 2^k * m with m in [sqrt(1/2), sqrt(2)), ln(m) = ln(1 + f) written with s = f / (2 + f),
// ln(1 + f) = f - s f + s R(s^2).

constexpr float kSqrt2 = 1.41421354f;
constexpr float kSmallestNormal = 1.17549435e-38f;

// The input must be positive and finite.
VEC_INLINE float lnCore (float x) noexcept
{
    const bool denormal = x < kSmallestNormal;
    const std::uint32_t bits = bitsOf (select (denormal, x * 8388608.0f, x));

    int k = (int) (bits >> 23) - 127 - 23 * (int) denormal;
    float m = floatOf ((bits & 0x007fffffu) | 0x3f800000u);
    const bool high = m > kSqrt2;
    m = select (high, m * 0.5f, m);
    k += (int) high;

    const float f = m - 1.0f;
    const float s = f / (2.0f + f);
    const float z = s * s;
    const float r = z * ((0.295799494f * z + 0.399887800f) * z + 0.666666865f);
    const float halfF2 = 0.5f * f * f;
    const float kf = (float) k;
    return kf * kLn2Hi - ((halfF2 - (s * (halfF2 + r) + kf * kLn2Lo)) - f);
}

VEC_INLINE float lnOf (float x) noexcept
{
    const bool regular = (x > 0.0f) & (x <= kMaxFloat);
    const float special = select (x == 0.0f, -kInfinity, select (x == kInfinity, kInfinity, kNaN));
    return select (regular, lnCore (select (regular, x, 1.0f)), select (isNaN (x), x, special));
}

//==============================================================================
// tanh: odd; x + x^3 T(x^2) below 0.625, 1 - 2 / (e^2x + 1) above (which rounds to exactly 1 from
// about 9.01 on).

VEC_INLINE float tanhOf (float x) noexcept
{
    const bool nan = isNaN (x);
    const float a = select (nan, 0.0f, absOf (x));

    const float u = a * a;
    const float t = ((((0.00229274482f * u - 0.00834394526f) * u + 0.0217689183f) * u - 0.0539592579f) * u + 0.133333042f) * u - 0.333333343f;
    const float small = a + a * u * t;

    const float e = expCore (2.0f * select (a > 10.0f, 10.0f, a));
    const float large = 1.0f - 2.0f / (e + 1.0f);

    return select (nan, x, withSignOf (select (a < 0.625f, small, large), x));
}

//==============================================================================
// sin and cos: x = n pi/2 + r, reduced in double precision with pi/2 split in two (the first part
// has 33 bits, so n * kPio2Hi is exact while n < 2^20), then polynomials on |r| <= pi/4.

constexpr double kTwoOverPi = 0.63661977236758138;
constexpr double kPio2Hi = 1.57079632673412561417;
constexpr double kPio2Lo = 6.077100506506192e-11;

// Beyond this the reduction loses accuracy and the scalar double-precision path takes over.
constexpr float kMaxReducedArgument = 1.0e6f;

// quadrantOffset 0 gives sin, 1 gives cos. The input must not be NaN and |x| <= kMaxReducedArgument.
VEC_INLINE float sinCosCore (float x, int quadrantOffset) noexcept
{
    const double xd = (double) x;
    const double nd = (xd * kTwoOverPi + kRoundMagicDouble) - kRoundMagicDouble;
    const float r = (float) ((xd - nd * kPio2Hi) - nd * kPio2Lo);
    const int n = (int) nd + quadrantOffset;

    const float z = r * r;
    const float sinR = r + r * z * (((2.72499256e-06f * z - 0.000198400870f) * z + 0.00833333191f) * z - 0.166666672f);

    const float halfZ = 0.5f * z;
    const float w = 1.0f - halfZ;
    const float cosTail = z * z * ((2.45479423e-05f * z - 0.00138883025f) * z + 0.0416666642f);
    const float cosR = w + (((1.0f - w) - halfZ) + cosTail);

    const float y = select ((n & 1) != 0, cosR, sinR);
    return floatOf (bitsOf (y) ^ ((std::uint32_t) (n & 2) << 30));
}

template <int quadrantOffset>
VEC_INLINE float sinCosOf (float x) noexcept
{
    // sin (-0) must stay -0, which the polynomial turns into +0.
    const bool nan = isNaN (x);
    const bool passThrough = nan | ((quadrantOffset == 0) & (x == 0.0f));
    return select (passThrough, x, sinCosCore (select (nan, 0.0f, x), quadrantOffset));
}

template <int quadrantOffset>
float sinCosScalar (float x) noexcept
{
    if (absOf (x) > kMaxReducedArgument)
        return (float) (quadrantOffset == 0 ? std::sin ((double) x) : std::cos ((double) x));

    return sinCosOf<quadrantOffset> (x);
}

//==============================================================================
// pow: |x|^y = 2^(y log2 |x|) in double precision, then the sign and the special cases of std::pow.

constexpr double kSqrt2Double = 1.4142135623730951;
constexpr double kLog2eDouble = 1.4426950408889634;
constexpr double kLn2Double = 0.69314718055994531;

// The input must be a positive, finite, normal double.
VEC_INLINE double log2Double (double x) noexcept
{
    const std::uint64_t bits = bitsOf (x);
    int k = (int) (bits >> 52) - 1023;
    double m = doubleOf ((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    const bool high = m > kSqrt2Double;
    m = select (high, m * 0.5, m);
    k += (int) high;

    // ln(m) = 2 atanh(s), |s| <= 0.172
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    const double series = (((((z * (1.0 / 13.0) + 1.0 / 11.0) * z + 1.0 / 9.0) * z + 1.0 / 7.0) * z + 1.0 / 5.0) * z + 1.0 / 3.0) * z;
    return (double) k + (2.0 * s + 2.0 * s * series) * kLog2eDouble;
}

// The input must lie in [-200, 200].
VEC_INLINE double exp2Double (double t) noexcept
{
    const double nd = (t + kRoundMagicDouble) - kRoundMagicDouble;
    const double g = (t - nd) * kLn2Double;
    double p = 1.0 / 39916800.0;
    p = p * g + 1.0 / 3628800.0;
    p = p * g + 1.0 / 362880.0;
    p = p * g + 1.0 / 40320.0;
    p = p * g + 1.0 / 5040.0;
    p = p * g + 1.0 / 720.0;
    p = p * g + 1.0 / 120.0;
    p = p * g + 1.0 / 24.0;
    p = p * g + 1.0 / 6.0;
    p = p * g + 0.5;
    p = 1.0 + (g + g * g * p);
    const int n = (int) nd;
    return p * doubleOf ((std::uint64_t) (n + 1023) << 52);
}

VEC_INLINE float powOf (float x, float y) noexcept
{
    const float ax = absOf (x);
    const float ay = absOf (y);
    const bool xRegular = (ax > 0.0f) & (ax <= kMaxFloat);
    const bool yFinite = ay <= kMaxFloat;

    double t = (double) select (yFinite, y, 0.0f) * log2Double ((double) select (xRegular, ax, 1.0f));
    t = select (t < -200.0, -200.0, t);
    t = select (t > 200.0, 200.0, t);
    float magnitude = (float) exp2Double (t);

    // |x| zero or infinite, y infinite
    const float zeroOrInf = select ((ax == 0.0f) == (y > 0.0f), 0.0f, kInfinity);
    magnitude = select ((ax == 0.0f) | (ax == kInfinity), zeroOrInf, magnitude);
    const float infiniteY = select (ax == 1.0f, 1.0f, select ((ax > 1.0f) == (y > 0.0f), kInfinity, 0.0f));
    magnitude = select (yFinite, magnitude, infiniteY);

    // The sign: every float of magnitude 2^24 and above is an even integer.
    const bool yBelowOddRange = ay < 16777216.0f;
    const int yInt = (int) select (yBelowOddRange, y, 0.0f);
    const bool yInteger = (! yBelowOddRange) | ((float) yInt == y);
    const std::uint32_t signIfOdd = ((std::uint32_t) yInt << 31) & bitsOf (x) & (0u - (std::uint32_t) yInteger);
    float result = floatOf (bitsOf (magnitude) | signIfOdd);

    result = select ((x < 0.0f) & (x > -kInfinity) & yFinite & ! yInteger, kNaN, result);
    result = select (isNaN (x) | isNaN (y), kNaN, result);
    return select ((y == 0.0f) | (x == 1.0f), 1.0f, result);
}

//==============================================================================
// frac: x - trunc (x). Floats of magnitude 2^23 and above are integers.

VEC_INLINE float fracOf (float x) noexcept
{
    const bool fractional = absOf (x) < 8388608.0f;
    const float truncated = withSignOf ((float) (int) select (fractional, x, 0.0f), x);
    return x - select (fractional, truncated, x);
}
template <int quadrantOffset>
VEC_INLINE void sinCosArray (const float* src, float* dst, int len) noexcept
{
    // Blocks are checked before they are written, so src may be dst.
    constexpr int blockSize = 256;

    for (int start = 0; start < len; start += blockSize)
    {
        const int n = len - start < blockSize ? len - start : blockSize;
        const float* s = src + start;

        int outOfRange = 0;

        for (int i = 0; i < n; ++i)
            outOfRange |= absOf (s[i]) > kMaxReducedArgument ? 1 : 0;

        if (outOfRange != 0)
        {
            for (int i = 0; i < n; ++i)
                dst[start + i] = sinCosScalar<quadrantOffset> (src[start + i]);
        }
        else
        {
            map (src + start, dst + start, n, [] (float x) { return sinCosOf<quadrantOffset> (x); });
        }
    }
}
} // namespace

//==============================================================================
// Transcendental functions

VEC_MULTIVERSION VecStatus exp (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [] (float x) { return expOf (x); });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus ln (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [] (float x) { return lnOf (x); });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus tanh (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [] (float x) { return tanhOf (x); });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus sin (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    sinCosArray<0> (src, dst, len);
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus cos (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    sinCosArray<1> (src, dst, len);
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus pow (const float* base, const float* exponent, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (base); VEC_CHECK_PTR (exponent); VEC_CHECK_PTR (dst);
    zip (base, exponent, dst, len, [] (float x, float y) { return powOf (x, y); });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus frac (const float* src, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [] (float x) { return fracOf (x); });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus expScaled (const float* src, float inScale, float outScale, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [inScale, outScale] (float x) { return expOf (x * inScale) * outScale; });
    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus cosScaled (const float* src, float scale, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);

    // As cos does, block by block: a block with a scaled argument out of the reduced range
    // takes the scalar path. Blocks are checked before they are written, so src may be dst.
    constexpr int blockSize = 256;

    for (int start = 0; start < len; start += blockSize)
    {
        const int n = len - start < blockSize ? len - start : blockSize;
        const float* s = src + start;

        int outOfRange = 0;

        for (int i = 0; i < n; ++i)
            outOfRange |= absOf (s[i] * scale) > kMaxReducedArgument ? 1 : 0;

        if (outOfRange != 0)
        {
            for (int i = 0; i < n; ++i)
                dst[start + i] = sinCosScalar<1> (src[start + i] * scale);
        }
        else
        {
            map (src + start, dst + start, n, [scale] (float x) { return sinCosOf<1> (x * scale); });
        }
    }

    return VecStatus::ok;
}

VEC_MULTIVERSION VecStatus fracScaled (const float* src, float scale, float* dst, int len) noexcept
{
    VEC_CHECK_LEN (len); VEC_CHECK_PTR (src); VEC_CHECK_PTR (dst);
    map (src, dst, len, [scale] (float x) { return fracOf (x * scale); });
    return VecStatus::ok;
}
} // namespace vec

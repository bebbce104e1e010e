/*
 * Tests the vec routines against scalar or double-precision references. Element-wise calls run
 * over every length, start offset and aliasing of the destination with an operand, and a
 * sentinel-filled buffer proves that nothing outside the range is written; exact operations must
 * match bit for bit and transcendental ones must stay within a stated number of ulp. Further tests
 * cover status codes and the rule that lengths are checked before pointers, fills and copies,
 * thresholds and frac, the fused scaled forms, statistics with NaN and ties, aligned allocation,
 * the biquad section, dense accuracy sweeps and IEEE special values. The helpers makeInput,
 * bitsOf, sameFloat and ulpError feed most of these tests.
 */
#include "engine/vector/VectorOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

using vec::VecStatus;

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Below the smallest normal float (about 1.18e-38), so it is stored as a denormal.
constexpr float kDenormal = 1.0e-40f;
// Fills the destination before a call, so any element still equal to it afterwards was not
// written.
constexpr float kSentinel = -12345.678f;

// 0 exercises the size error, 1, 3 and 17 leave ragged tails, and 4096 is a long run.
const int kLengths[] = { 0, 1, 3, 17, 4096 };
// Start offsets shift every pointer by 0, 1 or 3 floats from the start of its buffer.
const int kOffsets[] = { 0, 1, 3 };
// 4096 floats at the largest offset, 3, end at index 4098, which leaves trailing sentinels to
// catch overruns.
constexpr int kCapacity = 4096 + 8;

// memcpy reads the representation without breaking aliasing rules, and the bits tell +0 from -0.
std::uint32_t bitsOf (float x)
{
    std::uint32_t u;
    std::memcpy (&u, &x, sizeof (u));
    return u;
}

// Any two NaNs count as equal whatever their payload; everything else must match bit for bit, so
// 0.0 and -0.0 differ.
bool sameFloat (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || bitsOf (a) == bitsOf (b);
}

// Error of a float result against an exact (double) reference, in units in the last place of the
// float nearest to the reference. Infinities, zeros and NaN must match exactly (an infinite error
// otherwise).
double ulpError (float got, double exact)
{
    // A NaN on one side only is an infinite error; a NaN on both sides is no error.
    if (std::isnan (exact) || std::isnan (got))
        return std::isnan (exact) && std::isnan (got) ? 0.0 : kInf;

    // The exact value is rounded to float first, so a reference beyond the float range, such as
    // exp(89) at about 4.5e38, counts as infinity.
    if (std::isinf ((float) exact) || std::isinf (got))
        return got == (float) exact ? 0.0 : kInf;

    // Clamping to the smallest normal float keeps the ulp at 2^-149 for denormal and zero
    // references, instead of letting it shrink towards zero.
    const double magnitude = std::max (std::fabs (exact), (double) std::numeric_limits<float>::min());
    // One ulp is 2^(exponent - 23): for an exact value of 1.5, ilogb gives 0 and the ulp is 2^-23.
    const double ulp = std::ldexp (1.0, std::ilogb (magnitude) - 23);
    return std::fabs ((double) got - exact) / ulp;
}

struct Range
{
    float low, high;
};

// Values spread over a range, with the special values every operation has to pass through.
std::vector<float> makeInput (Range range, unsigned seed, bool withSpecials)
{
    // A fixed seed makes every run draw the same values.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (range.low, range.high);
    std::vector<float> values (kCapacity);

    for (auto& v : values)
        v = uniform (rng);

    if (withSpecials)
    {
        const float specials[] = { kNaN, kInf, -kInf, 0.0f, -0.0f, kDenormal, -kDenormal, 1.0f, -1.0f };
        // The nine specials land at 2, 9, 16 and so on up to 58, so short calls still reach some
        // of them: 17 elements at offset 0 see NaN, infinity and -infinity.
        std::size_t position = 2;

        for (auto s : specials)
        {
            values[position] = s;
            position += 7;
        }
    }

    return values;
}

//==============================================================================
// Element-wise operations against a scalar reference, over every length, offset and aliasing.

enum class Aliasing { none, dstIsFirst, dstIsSecond };

struct ElementwiseCase
{
    std::string name;
    bool binary;
    bool inPlace; // the call itself works in place on its first operand
    // Takes both operands, the destination and the length; unary cases ignore the second operand.
    std::function<VecStatus (const float*, const float*, float*, int)> run;
    // Receives the original float operands and returns the expected value in double.
    std::function<double (float, float)> reference;
    double maxUlp; // 0: bit-exact
    // Ranges from which the first and second operands are drawn.
    Range first, second;
    bool withSpecials;
};

// Turns an in-place call into the common out-of-place signature: the first operand is copied into
// the destination unless the two already alias, and then the call works on the destination.
template <typename InPlace>
std::function<VecStatus (const float*, const float*, float*, int)> inPlaceUnary (InPlace call)
{
    return [call] (const float* a, const float*, float* dst, int len)
    {
        if (a != dst)
            std::copy (a, a + std::max (len, 0), dst);

        return call (dst, len);
    };
}

std::vector<ElementwiseCase> elementwiseCases()
{
    const Range wide { -1000.0f, 1000.0f };
    const Range positive { 0.5f, 4.0f };
    // Computes the float result and only widens it, so the reference carries the same float
    // rounding that the bit-exact cases compare against.
    auto exact = [] (auto f) { return [f] (float a, float b) { return (double) f (a, b); }; };

    // Exact arithmetic cases demand bit-exact results, the transcendental ones 2 ulp and pow 1
    // ulp. The frac range reaches past 2^23, where every float is a whole number. exp runs from
    // -110 to 95, past both underflow and overflow, and ln includes negatives, which give NaN.
    // minEvery returns b only when b < a, so a NaN in either operand gives the first operand.
    return {
        { "addC", false, false, [] (const float* a, const float*, float* d, int n) { return vec::addC (a, 2.5f, d, n); },
          exact ([] (float a, float) { return a + 2.5f; }), 0, wide, wide, true },
        { "addCInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::addCInPlace (-0.75f, d, n); }),
          exact ([] (float a, float) { return a + -0.75f; }), 0, wide, wide, true },
        { "mulC", false, false, [] (const float* a, const float*, float* d, int n) { return vec::mulC (a, -3.0f, d, n); },
          exact ([] (float a, float) { return a * -3.0f; }), 0, wide, wide, true },
        { "mulCInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::mulCInPlace (0.1f, d, n); }),
          exact ([] (float a, float) { return a * 0.1f; }), 0, wide, wide, true },
        { "divC", false, false, [] (const float* a, const float*, float* d, int n) { return vec::divC (a, 3.0f, d, n); },
          exact ([] (float a, float) { return a / 3.0f; }), 0, wide, wide, true },
        { "divCInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::divCInPlace (7.0f, d, n); }),
          exact ([] (float a, float) { return a / 7.0f; }), 0, wide, wide, true },
        { "add", true, false, [] (const float* a, const float* b, float* d, int n) { return vec::add (a, b, d, n); },
          exact ([] (float a, float b) { return a + b; }), 0, wide, wide, true },
        { "addInPlace", true, true, [] (const float* a, const float* b, float* d, int n) { if (a != d) std::copy (a, a + std::max (n, 0), d); return vec::addInPlace (b, d, n); },
          exact ([] (float a, float b) { return a + b; }), 0, wide, wide, true },
        { "mul", true, false, [] (const float* a, const float* b, float* d, int n) { return vec::mul (a, b, d, n); },
          exact ([] (float a, float b) { return a * b; }), 0, wide, wide, true },
        { "mulInPlace", true, true, [] (const float* a, const float* b, float* d, int n) { if (a != d) std::copy (a, a + std::max (n, 0), d); return vec::mulInPlace (b, d, n); },
          exact ([] (float a, float b) { return a * b; }), 0, wide, wide, true },
        { "div", true, false, [] (const float* a, const float* b, float* d, int n) { return vec::div (a, b, d, n); },
          exact ([] (float a, float b) { return a / b; }), 0, wide, wide, true },
        { "minEvery", true, false, [] (const float* a, const float* b, float* d, int n) { return vec::minEvery (a, b, d, n); },
          exact ([] (float a, float b) { return b < a ? b : a; }), 0, wide, wide, true },
        { "sqrInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::sqrInPlace (d, n); }),
          exact ([] (float a, float) { return a * a; }), 0, wide, wide, true },
        { "abs", false, false, [] (const float* a, const float*, float* d, int n) { return vec::abs (a, d, n); },
          exact ([] (float a, float) { return std::fabs (a); }), 0, wide, wide, true },
        { "absInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::absInPlace (d, n); }),
          exact ([] (float a, float) { return std::fabs (a); }), 0, wide, wide, true },
        { "thresholdLTInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::thresholdLTInPlace (d, n, -10.0f); }),
          exact ([] (float a, float) { return a < -10.0f ? -10.0f : a; }), 0, wide, wide, true },
        { "thresholdGTInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::thresholdGTInPlace (d, n, 10.0f); }),
          exact ([] (float a, float) { return a > 10.0f ? 10.0f : a; }), 0, wide, wide, true },
        { "thresholdLTValInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::thresholdLTValInPlace (d, n, 1.0f, 0.0f); }),
          exact ([] (float a, float) { return a < 1.0f ? 0.0f : a; }), 0, wide, wide, true },
        { "thresholdGTValInPlace", false, true, inPlaceUnary ([] (float* d, int n) { return vec::thresholdGTValInPlace (d, n, 1.0f, 99.0f); }),
          exact ([] (float a, float) { return a > 1.0f ? 99.0f : a; }), 0, wide, wide, true },
        { "frac", false, false, [] (const float* a, const float*, float* d, int n) { return vec::frac (a, d, n); },
          exact ([] (float a, float) { return a - std::trunc (a); }), 0, { -5.0e7f, 5.0e7f }, wide, true },
        { "exp", false, false, [] (const float* a, const float*, float* d, int n) { return vec::exp (a, d, n); },
          [] (float a, float) { return std::exp ((double) a); }, 2, { -110.0f, 95.0f }, wide, true },
        { "ln", false, false, [] (const float* a, const float*, float* d, int n) { return vec::ln (a, d, n); },
          [] (float a, float) { return std::log ((double) a); }, 2, { -10.0f, 1.0e6f }, wide, true },
        { "tanh", false, false, [] (const float* a, const float*, float* d, int n) { return vec::tanh (a, d, n); },
          [] (float a, float) { return std::tanh ((double) a); }, 2, { -12.0f, 12.0f }, wide, true },
        { "sin", false, false, [] (const float* a, const float*, float* d, int n) { return vec::sin (a, d, n); },
          [] (float a, float) { return std::sin ((double) a); }, 2, { -100.0f, 100.0f }, wide, true },
        { "cos", false, false, [] (const float* a, const float*, float* d, int n) { return vec::cos (a, d, n); },
          [] (float a, float) { return std::cos ((double) a); }, 2, { -100.0f, 100.0f }, wide, true },
        { "pow", true, false, [] (const float* a, const float* b, float* d, int n) { return vec::pow (a, b, d, n); },
          [] (float a, float b) { return std::pow ((double) a, (double) b); }, 1, positive, { -8.0f, 8.0f }, true },
    };
}

class Elementwise : public ::testing::TestWithParam<ElementwiseCase> {};

TEST_P (Elementwise, MatchesScalarReferenceForEveryLengthOffsetAndAliasing)
{
    const auto& c = GetParam();
    // Different seeds give the two operands different values.
    const auto first = makeInput (c.first, 1, c.withSpecials);
    const auto second = makeInput (c.second, 2, c.withSpecials);

    // Only binary out-of-place calls can also write over their second operand; unary and in-place
    // cases are checked with the destination on their own buffer and on the first operand.
    const std::vector<Aliasing> aliasings = c.binary && ! c.inPlace
        ? std::vector<Aliasing> { Aliasing::none, Aliasing::dstIsFirst, Aliasing::dstIsSecond }
        : std::vector<Aliasing> { Aliasing::none, Aliasing::dstIsFirst };

    for (auto aliasing : aliasings)
    {
        for (int len : kLengths)
        {
            for (int offset : kOffsets)
            {
                SCOPED_TRACE (c.name + " len " + std::to_string (len) + " offset " + std::to_string (offset)
                              + " aliasing " + std::to_string ((int) aliasing));

                // Fresh copies are made each time, because an aliased destination overwrites a or
                // b.
                std::vector<float> a (first), b (second), out (kCapacity, kSentinel);
                float* dst = aliasing == Aliasing::dstIsFirst ? a.data()
                           : aliasing == Aliasing::dstIsSecond ? b.data() : out.data();
                // Snapshot of the whole destination buffer, including the parts the call must not
                // touch.
                const std::vector<float> before (dst, dst + kCapacity);

                // All three pointers move by the same offset, so element k lands at index offset +
                // k.
                const auto status = c.run (a.data() + offset, b.data() + offset, dst + offset, len);

                // A zero length must fail with sizeError and leave the buffer exactly as it was.
                if (len == 0)
                {
                    EXPECT_EQ (status, VecStatus::sizeError);
                    EXPECT_TRUE (std::equal (before.begin(), before.end(), dst, sameFloat));
                    continue;
                }

                ASSERT_EQ (status, VecStatus::ok);

                for (int i = 0; i < kCapacity; ++i)
                {
                    const int k = i - offset;

                    // Outside the call's window the buffer must equal the snapshot, so a write
                    // past either end fails here.
                    if (k < 0 || k >= len)
                    {
                        ASSERT_TRUE (sameFloat (dst[i], before[(size_t) i])) << "wrote outside the range at " << i;
                        continue;
                    }

                    // The reference reads the untouched first and second, since a and b may
                    // already hold results when aliased.
                    const double expected = c.reference (first[(size_t) i], second[(size_t) i]);

                    // maxUlp 0 means the float result must match the rounded reference bit for
                    // bit, with any NaN matching any NaN.
                    if (c.maxUlp == 0)
                        ASSERT_TRUE (sameFloat (dst[i], (float) expected)) << "index " << k << ": " << first[(size_t) i]
                                                                          << " gives " << dst[i] << ", expected " << expected;
                    else
                        ASSERT_LE (ulpError (dst[i], expected), c.maxUlp) << "index " << k << ": " << first[(size_t) i] << ", "
                                                                          << second[(size_t) i] << " gives " << dst[i];
                }
            }
        }
    }
}

// Each case becomes its own test, named after the case.
INSTANTIATE_TEST_SUITE_P (VectorOps, Elementwise, ::testing::ValuesIn (elementwiseCases()),
                          [] (const auto& info) { return info.param.name; });

//==============================================================================
// Every call checks the length first, then its pointers, and writes nothing on error.

struct StatusCase
{
    const char* name;
    std::function<VecStatus (float*, int)> call; // every pointer argument is the given one
};

// Each call gets the same pointer in every pointer argument, so passing nullptr makes them all
// null at once; maxIndx passes its index pointer, and biquadInPlace its state, only when p is set,
// for the same reason.
std::vector<StatusCase> statusCases()
{
    return {
        { "set", [] (float* p, int n) { return vec::set (1.0f, p, n); } },
        { "zero", [] (float* p, int n) { return vec::zero (p, n); } },
        { "copy", [] (float* p, int n) { return vec::copy (p, p, n); } },
        { "move", [] (float* p, int n) { return vec::move (p, p, n); } },
        { "vectorSlope", [] (float* p, int n) { return vec::vectorSlope (p, n, 1.0f, 2.0f); } },
        { "addC", [] (float* p, int n) { return vec::addC (p, 1.0f, p, n); } },
        { "addCInPlace", [] (float* p, int n) { return vec::addCInPlace (1.0f, p, n); } },
        { "mulC", [] (float* p, int n) { return vec::mulC (p, 2.0f, p, n); } },
        { "mulCInPlace", [] (float* p, int n) { return vec::mulCInPlace (2.0f, p, n); } },
        { "divC", [] (float* p, int n) { return vec::divC (p, 2.0f, p, n); } },
        { "divCInPlace", [] (float* p, int n) { return vec::divCInPlace (2.0f, p, n); } },
        { "add", [] (float* p, int n) { return vec::add (p, p, p, n); } },
        { "addInPlace", [] (float* p, int n) { return vec::addInPlace (p, p, n); } },
        { "mul", [] (float* p, int n) { return vec::mul (p, p, p, n); } },
        { "mulInPlace", [] (float* p, int n) { return vec::mulInPlace (p, p, n); } },
        { "div", [] (float* p, int n) { return vec::div (p, p, p, n); } },
        { "minEvery", [] (float* p, int n) { return vec::minEvery (p, p, p, n); } },
        { "sqrInPlace", [] (float* p, int n) { return vec::sqrInPlace (p, n); } },
        { "abs", [] (float* p, int n) { return vec::abs (p, p, n); } },
        { "absInPlace", [] (float* p, int n) { return vec::absInPlace (p, n); } },
        { "thresholdLTInPlace", [] (float* p, int n) { return vec::thresholdLTInPlace (p, n, 100.0f); } },
        { "thresholdGTInPlace", [] (float* p, int n) { return vec::thresholdGTInPlace (p, n, -100.0f); } },
        { "thresholdLTValInPlace", [] (float* p, int n) { return vec::thresholdLTValInPlace (p, n, 100.0f, 0.0f); } },
        { "thresholdGTValInPlace", [] (float* p, int n) { return vec::thresholdGTValInPlace (p, n, -100.0f, 0.0f); } },
        { "max", [] (float* p, int n) { return vec::max (p, n, p); } },
        { "min", [] (float* p, int n) { return vec::min (p, n, p); } },
        { "minMax", [] (float* p, int n) { return vec::minMax (p, n, p, p); } },
        { "maxIndx", [] (float* p, int n) { int index = -1; return vec::maxIndx (p, n, p, p != nullptr ? &index : nullptr); } },
        { "maxAbs", [] (float* p, int n) { return vec::maxAbs (p, n, p); } },
        { "sum", [] (float* p, int n) { return vec::sum (p, n, p); } },
        { "exp", [] (float* p, int n) { return vec::exp (p, p, n); } },
        { "ln", [] (float* p, int n) { return vec::ln (p, p, n); } },
        { "tanh", [] (float* p, int n) { return vec::tanh (p, p, n); } },
        { "sin", [] (float* p, int n) { return vec::sin (p, p, n); } },
        { "cos", [] (float* p, int n) { return vec::cos (p, p, n); } },
        { "pow", [] (float* p, int n) { return vec::pow (p, p, p, n); } },
        { "frac", [] (float* p, int n) { return vec::frac (p, p, n); } },
        { "biquadInPlace", [] (float* p, int n)
          {
              // The state is built in a local 64-byte-aligned buffer before the checks run.
              alignas (64) std::uint8_t buffer[256];
              vec::BiquadState* state = nullptr;
              const float taps[] = { 1.0f, 0.5f, 0.25f, 1.0f, 0.1f, 0.2f };
              vec::biquadInit (&state, taps, nullptr, buffer);
              // With a null buffer the state is also replaced by null, so the null check reaches
              // every pointer.
              return vec::biquadInPlace (p, n, p != nullptr ? state : nullptr);
          } },
    };
}

TEST (VectorOpsStatus, LengthsOfZeroOrLessAndNullPointersAreRejectedWithoutWriting)
{
    for (const auto& c : statusCases())
    {
        SCOPED_TRACE (c.name);
        // Every element starts at 0.5, so any write on the error path shows.
        std::vector<float> buffer (8, 0.5f);

        for (int len : { 0, -1 })
        {
            EXPECT_EQ (c.call (buffer.data(), len), VecStatus::sizeError);
            // Even with null pointers, a length of 0 or -1 gives sizeError, because the length is
            // checked first.
            EXPECT_EQ (c.call (nullptr, len), VecStatus::sizeError);
            EXPECT_TRUE (std::all_of (buffer.begin(), buffer.end(), [] (float v) { return v == 0.5f; }));
        }

        // With a valid length, the null pointer is reported instead.
        EXPECT_EQ (c.call (nullptr, 4), VecStatus::nullPointerError);
    }
}

TEST (VectorOpsStatus, BiquadSetUpRejectsNullPointersAndAZeroA0)
{
    int size = 0;
    // A null size output is refused before anything else is checked.
    EXPECT_EQ (vec::biquadGetStateSize (nullptr), VecStatus::nullPointerError);
    ASSERT_EQ (vec::biquadGetStateSize (&size), VecStatus::ok);
    ASSERT_GT (size, 0);

    std::vector<std::uint8_t> buffer ((size_t) size);
    vec::BiquadState* state = nullptr;
    const float taps[] = { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    // a0 is zero here, which must give divideByZeroWarning and leave the state pointer null.
    const float noA0[] = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float delayLine[2];

    EXPECT_EQ (vec::biquadInit (nullptr, taps, nullptr, buffer.data()), VecStatus::nullPointerError);
    EXPECT_EQ (vec::biquadInit (&state, nullptr, nullptr, buffer.data()), VecStatus::nullPointerError);
    EXPECT_EQ (vec::biquadInit (&state, taps, nullptr, nullptr), VecStatus::nullPointerError);
    EXPECT_EQ (vec::biquadInit (&state, noA0, nullptr, buffer.data()), VecStatus::divideByZeroWarning);
    EXPECT_EQ (state, nullptr);
    EXPECT_EQ (vec::biquadGetDelayLine (nullptr, delayLine), VecStatus::nullPointerError);
    // With a valid state, the null output pointer is the only fault left for biquadGetDelayLine to
    // report.
    ASSERT_EQ (vec::biquadInit (&state, taps, nullptr, buffer.data()), VecStatus::ok);
    EXPECT_EQ (vec::biquadGetDelayLine (state, nullptr), VecStatus::nullPointerError);
}

//==============================================================================
// Initialisation and copies

TEST (VectorOpsFill, SetZeroCopyAndMoveAtEveryLengthAndOffset)
{
    for (int len : kLengths)
    {
        // Zero lengths are covered by the status test.
        if (len == 0)
            continue;

        for (int offset : kOffsets)
        {
            SCOPED_TRACE ("len " + std::to_string (len) + " offset " + std::to_string (offset));
            // Specials in the source make the copy check NaN, infinities, signed zeros and
            // denormals bit for bit.
            auto source = makeInput ({ -1.0f, 1.0f }, 3, true);
            std::vector<float> out (kCapacity, kSentinel);

            ASSERT_EQ (vec::set (0.25f, out.data() + offset, len), VecStatus::ok);
            // Counting across the whole buffer proves that exactly len elements were set and none
            // beyond them.
            EXPECT_EQ (std::count (out.begin(), out.end(), 0.25f), len);
            EXPECT_EQ (out[(size_t) offset + (size_t) len], kSentinel);

            ASSERT_EQ (vec::zero (out.data() + offset, len), VecStatus::ok);
            // bitsOf == 0 accepts only +0, and neither 0.25 nor the sentinel matches, so exactly
            // len positive zeros were written.
            EXPECT_EQ (std::count_if (out.begin(), out.end(), [] (float v) { return bitsOf (v) == 0; }), len);

            ASSERT_EQ (vec::copy (source.data() + offset, out.data() + offset, len), VecStatus::ok);
            EXPECT_TRUE (std::equal (source.begin() + offset, source.begin() + offset + len, out.begin() + offset, sameFloat));
            EXPECT_EQ (out[(size_t) offset + (size_t) len], kSentinel);

            // Overlapping move one element up keeps every value.
            const auto original = source;
            // The destination starts one element above the source, so a plain forward copy would
            // spread the first value over the whole range.
            ASSERT_EQ (vec::move (source.data() + offset, source.data() + offset + 1, len), VecStatus::ok);
            EXPECT_TRUE (std::equal (original.begin() + offset, original.begin() + offset + len, source.begin() + offset + 1, sameFloat));
        }
    }
}

// offset + i * slope with the product rounded on its own, whatever the compiler's contraction.
float rampValue (float offset, float slope, int i)
{
    // volatile forces the product to be rounded and stored before the addition, so a fused
    // multiply-add cannot change the result.
    const volatile float product = (float) i * slope;
    return offset + product;
}

TEST (VectorOpsFill, VectorSlopeComputesEveryIndexWithoutAccumulating)
{
    struct Ramp { float offset, slope; };
    // Ramps with positive, negative and very small slopes, and offsets from -2.5 to 1000.
    const Ramp ramps[] = { { 0.0f, 1.0f }, { 1.0f, -0.001f }, { 0.3f, 1.0e-7f }, { -2.5f, 0.1f }, { 1000.0f, -0.3f } };

    for (const auto& ramp : ramps)
    {
        for (int len : kLengths)
        {
            for (int offset : kOffsets)
            {
                SCOPED_TRACE ("slope " + std::to_string (ramp.slope) + " len " + std::to_string (len) + " offset " + std::to_string (offset));
                std::vector<float> out (kCapacity, kSentinel);
                const auto status = vec::vectorSlope (out.data() + offset, len, ramp.offset, ramp.slope);
                // A zero length must fail and, as the loop below checks, leave every element at
                // the sentinel.
                EXPECT_EQ (status, len > 0 ? VecStatus::ok : VecStatus::sizeError);

                for (int i = 0; i < kCapacity; ++i)
                {
                    const int k = i - offset;
                    // Outside the window the sentinel must remain.
                    const float expected = k >= 0 && k < len ? rampValue (ramp.offset, ramp.slope, k) : kSentinel;
                    ASSERT_EQ (bitsOf (out[(size_t) i]), bitsOf (expected)) << "index " << k;
                }
            }
        }
    }

    // Adding the slope sample by sample drifts away from the per-index values.
    std::vector<float> out (4096);
    vec::vectorSlope (out.data(), 4096, 1.0f, -0.001f);
    float accumulated = 1.0f;

    // 4095 additions of -0.001 pile up rounding error that the per-index formula does not have.
    for (int i = 0; i < 4095; ++i)
        accumulated += -0.001f;

    // Together these two checks show that vectorSlope computes each index directly rather than by
    // running sums.
    EXPECT_NE (out[4095], accumulated);
    EXPECT_EQ (out[4095], rampValue (1.0f, -0.001f, 4095));
}

//==============================================================================
// Thresholds, frac

TEST (VectorOpsThreshold, ComparisonsAreOrderedAndNaNIsNeverReplaced)
{
    struct Case
    {
        const char* name;
        std::function<VecStatus (float*, int)> call;
        std::vector<float> input, expected;
    };

    // -0.0 < 0 is false, so -0.0 stays; every comparison with NaN is false, so NaN is kept and a
    // NaN level replaces nothing; -infinity lies below any level and is clamped to it.
    const std::vector<Case> cases = {
        { "LT clamps up", [] (float* p, int n) { return vec::thresholdLTInPlace (p, n, 0.0f); },
          { -1.0f, 0.0f, -0.0f, 2.0f, kNaN, -kInf, kInf }, { 0.0f, 0.0f, -0.0f, 2.0f, kNaN, 0.0f, kInf } },
        { "GT clamps down", [] (float* p, int n) { return vec::thresholdGTInPlace (p, n, 1.0f); },
          { -1.0f, 1.0f, 1.5f, kNaN, kInf, -kInf }, { -1.0f, 1.0f, 1.0f, kNaN, 1.0f, -kInf } },
        { "LT with value", [] (float* p, int n) { return vec::thresholdLTValInPlace (p, n, 0.5f, -7.0f); },
          { 0.4f, 0.5f, 0.6f, kNaN, -kInf }, { -7.0f, 0.5f, 0.6f, kNaN, -7.0f } },
        { "GT with value", [] (float* p, int n) { return vec::thresholdGTValInPlace (p, n, 0.5f, 3.0f); },
          { 0.4f, 0.5f, 0.6f, kNaN, kInf }, { 0.4f, 0.5f, 3.0f, kNaN, 3.0f } },
        { "NaN level replaces nothing", [] (float* p, int n) { return vec::thresholdGTValInPlace (p, n, kNaN, 3.0f); },
          { 0.4f, -kInf, kInf }, { 0.4f, -kInf, kInf } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto values = c.input;
        ASSERT_EQ (c.call (values.data(), (int) values.size()), VecStatus::ok);

        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE (sameFloat (values[i], c.expected[i])) << i << ": " << values[i];
    }
}

TEST (VectorOpsFrac, KeepsTheSignOfTheValue)
{
    const float input[] = { -0.25f, -1.75f, -3.0f, 2.5f, 0.0f, -0.0f, 1.0e10f, -8388607.5f, kNaN, kInf, -kInf };
    // frac is x - trunc(x): -1.75 gives -0.75; -3 and -0.0 give +0.0; 1e10 is a whole number and
    // gives 0; -8388607.5 lies just below 2^23 and keeps its -0.5; infinity minus infinity gives
    // NaN.
    const float expected[] = { -0.25f, -0.75f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, -0.5f, kNaN, kNaN, kNaN };
    constexpr int n = (int) std::size (input);
    float out[n];

    ASSERT_EQ (vec::frac (input, out, n), VecStatus::ok);

    for (int i = 0; i < n; ++i)
        EXPECT_TRUE (sameFloat (out[i], expected[i])) << input[i] << " gives " << out[i];
}

// The scaled forms are one pass over what a multiplication and the function give in two: the
// very same values, also in place, for every length and across the range check of cos.
TEST (VectorOpsScaled, MatchTheMultiplicationAndTheFunctionExactly)
{
    // A fixed seed gives repeatable data.
    std::mt19937 random (11);
    std::vector<float> src (1000), expected (1000), out (1000);

    for (const float spread : { 1.0f, 100.0f, 3.0e5f })
    {
        for (auto& x : src)
            x = std::uniform_real_distribution<float> (-spread, spread) (random);

        // NaN, infinity and -0.0 at fixed positions travel through both the fused path and the
        // two-step path.
        src[3] = kNaN;
        src[7] = kInf;
        src[11] = -0.0f;

        // Lengths on both sides of 256, plus short and odd ones.
        for (const int len : { 1, 7, 64, 255, 256, 257, 1000 })
        {
            SCOPED_TRACE (len);

            // The two-step result scales, applies exp, then multiplies by the output factor;
            // expScaled must reproduce it bit for bit.
            vec::mulC (src.data(), 0.057762265f, expected.data(), len);
            vec::exp (expected.data(), expected.data(), len);
            vec::mulCInPlace (8.175799f, expected.data(), len);
            ASSERT_EQ (vec::expScaled (src.data(), 0.057762265f, 8.175799f, out.data(), len), VecStatus::ok);

            for (int i = 0; i < len; ++i)
                ASSERT_TRUE (sameFloat (out[(size_t) i], expected[(size_t) i])) << "exp " << i;

            // 2 pi at 3e5 takes the scalar path of cos for whole blocks.
            vec::mulC (src.data(), 6.2831855f, expected.data(), len);
            vec::cos (expected.data(), expected.data(), len);
            // Copying into out first makes cosScaled run in place.
            std::copy (src.begin(), src.end(), out.begin());
            ASSERT_EQ (vec::cosScaled (out.data(), 6.2831855f, out.data(), len), VecStatus::ok);

            for (int i = 0; i < len; ++i)
                ASSERT_TRUE (sameFloat (out[(size_t) i], expected[(size_t) i])) << "cos " << i;

            // The same check for frac with a scale of 1/44100.
            vec::mulC (src.data(), 1.0f / 44100.0f, expected.data(), len);
            vec::frac (expected.data(), expected.data(), len);
            ASSERT_EQ (vec::fracScaled (src.data(), 1.0f / 44100.0f, out.data(), len), VecStatus::ok);

            for (int i = 0; i < len; ++i)
                ASSERT_TRUE (sameFloat (out[(size_t) i], expected[(size_t) i])) << "frac " << i;
        }
    }
}

//==============================================================================
// Statistics

// Scalar forms of the statistics, the behaviour the vector forms must keep (NaN included).
float referenceExtreme (const float* src, int len, bool wantMax, int* index)
{
    // best starts at 0 and only a strict comparison moves it, so the first of equal extremes wins,
    // a NaN after the first element is skipped, and a NaN in first place stays the result.
    int best = 0;

    for (int i = 1; i < len; ++i)
        if (wantMax ? src[i] > src[best] : src[i] < src[best])
            best = i;

    if (index != nullptr)
        *index = best;

    return src[best];
}

TEST (VectorOpsStatistics, MatchScalarReferenceForEveryLengthAndOffset)
{
    const auto values = makeInput ({ -100.0f, 100.0f }, 4, false);

    // Data sets: plain, NaN in the middle, NaN first, signed zeros only, maximum at the very end.
    std::vector<std::vector<float>> sets (5, values);
    sets[1][10] = kNaN;
    // NaN at 0, 1 and 3 puts a NaN at the start of the window for every offset.
    sets[2][0] = sets[2][1] = sets[2][3] = kNaN;
    std::fill (sets[3].begin(), sets[3].end(), 0.0f);
    // Every third element becomes -0.0, mixing the two zeros.
    for (size_t i = 0; i < sets[3].size(); i += 3) sets[3][i] = -0.0f;
    // 4095, 4096 and 4098 are offset + 4095 for offsets 0, 1 and 3.
    sets[4][4095] = sets[4][4096] = sets[4][4098] = 500.0f; // the last element of each offset's window

    for (size_t s = 0; s < sets.size(); ++s)
    {
        for (int len : { 1, 3, 17, 4096 })
        {
            for (int offset : kOffsets)
            {
                SCOPED_TRACE ("set " + std::to_string (s) + " len " + std::to_string (len) + " offset " + std::to_string (offset));
                const float* src = sets[s].data() + offset;
                // Keeps the window inside the buffer; with kCapacity at 4104, every length here
                // fits.
                const int n = std::min (len, kCapacity - offset);

                float result = 0, low = 0, high = 0;
                int index = -1, expectedIndex = -1;

                // maxIndx must return the same value and the same index as the scalar scan.
                ASSERT_EQ (vec::maxIndx (src, n, &result, &index), VecStatus::ok);
                EXPECT_TRUE (sameFloat (result, referenceExtreme (src, n, true, &expectedIndex)));
                EXPECT_EQ (index, expectedIndex);

                ASSERT_EQ (vec::max (src, n, &result), VecStatus::ok);
                EXPECT_TRUE (sameFloat (result, referenceExtreme (src, n, true, nullptr)));

                ASSERT_EQ (vec::min (src, n, &result), VecStatus::ok);
                EXPECT_TRUE (sameFloat (result, referenceExtreme (src, n, false, nullptr)));

                ASSERT_EQ (vec::minMax (src, n, &low, &high), VecStatus::ok);
                EXPECT_TRUE (sameFloat (low, referenceExtreme (src, n, false, nullptr)));
                EXPECT_TRUE (sameFloat (high, referenceExtreme (src, n, true, nullptr)));

                float largest = 0.0f;
                double total = 0.0, magnitude = 0.0;

                for (int i = 0; i < n; ++i)
                {
                    // fabs of NaN is never greater than anything, so the reference maxAbs skips
                    // NaN.
                    largest = std::fabs (src[i]) > largest ? std::fabs (src[i]) : largest;
                    total += src[i];
                    magnitude += std::fabs (src[i]);
                }

                ASSERT_EQ (vec::maxAbs (src, n, &result), VecStatus::ok);
                EXPECT_TRUE (sameFloat (result, largest));

                ASSERT_EQ (vec::sum (src, n, &result), VecStatus::ok);

                // Any NaN makes the double total NaN, and then only a NaN result is required.
                if (std::isnan (total))
                    EXPECT_TRUE (std::isnan (result));
                else
                    EXPECT_NEAR (result, total, magnitude * 1.0e-7 + 1.0e-30);
            }
        }
    }
}

TEST (VectorOpsStatistics, MaxIndxFindsTheFirstOfEqualMaxima)
{
    struct Case
    {
        std::vector<float> values;
        float max;
        int index;
    };

    std::vector<float> longTie (100, -1.0f);
    // Equal maxima at 37, 38 and 99 must report 37.
    longTie[37] = longTie[38] = longTie[99] = 2.0f;

    // The NaN case skips index 1 and reports the first 4, at index 2.
    const Case cases[] = {
        { { 1.0f, 5.0f, 3.0f, 5.0f, 5.0f }, 5.0f, 1 },
        { { 7.0f, 7.0f, 7.0f }, 7.0f, 0 },
        { { -3.0f, -1.0f, -2.0f, -1.0f }, -1.0f, 1 },
        { { 1.0f, kNaN, 4.0f, 4.0f }, 4.0f, 2 },
        { { -kInf, -kInf }, -kInf, 0 },
        { longTie, 2.0f, 37 },
    };

    for (const auto& c : cases)
    {
        float max = 0.0f;
        int index = -1;
        ASSERT_EQ (vec::maxIndx (c.values.data(), (int) c.values.size(), &max, &index), VecStatus::ok);
        EXPECT_EQ (max, c.max);
        EXPECT_EQ (index, c.index);
    }
}

//==============================================================================
// Memory

TEST (VectorOpsMemory, AllocationsAre64ByteAlignedAndWritable)
{
    // Sizes around the 64-byte boundary, plus a large one.
    for (int len : { 1, 3, 17, 63, 64, 65, 4096, 100000 })
    {
        float* floats = vec::mallocFloats (len);
        std::uint8_t* bytes = vec::mallocBytes (len);
        ASSERT_NE (floats, nullptr);
        ASSERT_NE (bytes, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (floats) % 64, 0u);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (bytes) % 64, 0u);

        std::fill (floats, floats + len, 1.0f);
        std::fill (bytes, bytes + len, std::uint8_t (7));
        // 1 + 7 = 8 shows that the last element of both blocks holds what was written.
        EXPECT_EQ (floats[len - 1] + (float) bytes[len - 1], 8.0f);

        vec::free (floats);
        vec::free (bytes);
    }

    // No block is returned for zero or negative lengths, and free must accept null.
    EXPECT_EQ (vec::mallocFloats (0), nullptr);
    EXPECT_EQ (vec::mallocFloats (-5), nullptr);
    EXPECT_EQ (vec::mallocBytes (0), nullptr);
    vec::free (nullptr);
}

//==============================================================================
// Biquad

struct Taps
{
    float b0, b1, b2, a0, a1, a2;
};

// Direct form I in double precision: the textbook difference equation.
std::vector<double> directFormReference (const std::vector<float>& x, const Taps& t)
{
    std::vector<double> y (x.size());
    // Zero histories mean the reference starts from silence.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (size_t n = 0; n < x.size(); ++n)
    {
        // Division by a0 handles the unnormalised taps.
        const double out = ((double) t.b0 * x[n] + (double) t.b1 * x1 + (double) t.b2 * x2
                            - (double) t.a1 * y1 - (double) t.a2 * y2) / (double) t.a0;
        // The older sample shifts first, so the newest value is not lost.
        x2 = x1; x1 = x[n];
        y2 = y1; y1 = out;
        y[n] = out;
    }

    return y;
}

class Biquad : public ::testing::Test
{
protected:
    vec::BiquadState* init (const Taps& t, const float* delayLine)
    {
        const float taps[] = { t.b0, t.b1, t.b2, t.a0, t.a1, t.a2 };
        vec::BiquadState* state = nullptr;
        EXPECT_EQ (vec::biquadInit (&state, taps, delayLine, memory), VecStatus::ok);
        return state;
    }

    std::vector<float> signal() const
    {
        auto x = makeInput ({ -1.0f, 1.0f }, 5, false);
        // The input is cut to 4096 samples.
        x.resize (4096);
        return x;
    }

    void SetUp() override
    {
        int size = 0;
        ASSERT_EQ (vec::biquadGetStateSize (&size), VecStatus::ok);
        // biquadGetStateSize reports how many bytes one state needs.
        memory = vec::mallocBytes (size);
    }

    void TearDown() override { vec::free (memory); }

    std::uint8_t* memory = nullptr;

    // Low-pass, high-pass and resonant peak, taps left unnormalised (a0 != 1).
    const Taps filters[3] = {
        { 0.02008337f, 0.04016673f, 0.02008337f, 1.0f, -1.56101808f, 0.64135154f },
        { 2.0f * 0.97803048f, 2.0f * -1.95606096f, 2.0f * 0.97803048f, 2.0f, 2.0f * -1.95557824f, 2.0f * 0.95654368f },
        { 0.5f * 1.02f, 0.5f * -1.9f, 0.5f * 0.93f, 0.5f, 0.5f * -1.9f, 0.5f * 0.95f },
    };
};

TEST_F (Biquad, MatchesDoublePrecisionDirectForm)
{
    for (const auto& t : filters)
    {
        auto x = signal();
        const auto expected = directFormReference (x, t);
        // The tolerance scales with the largest output magnitude.
        const double peak = *std::max_element (expected.begin(), expected.end(), [] (double a, double b) { return std::fabs (a) < std::fabs (b); });

        ASSERT_EQ (vec::biquadInPlace (x.data(), (int) x.size(), init (t, nullptr)), VecStatus::ok);

        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_NEAR (x[n], expected[n], std::fabs (peak) * 2.0e-4 + 1.0e-6) << "sample " << n;
    }
}

TEST_F (Biquad, DelayLineRoundTripContinuesTheFilterAcrossInits)
{
    for (const auto& t : filters)
    {
        // Splits near both ends, at an odd place and in the middle.
        for (int split : { 1, 17, 2048, 4095 })
        {
            auto whole = signal();
            auto parts = whole;

            vec::biquadInPlace (whole.data(), (int) whole.size(), init (t, nullptr));

            auto* state = init (t, nullptr);
            vec::biquadInPlace (parts.data(), split, state);

            float delayLine[2];
            ASSERT_EQ (vec::biquadGetDelayLine (state, delayLine), VecStatus::ok);

            // A second section's memory, so that nothing but the delay line carries over.
            int size = 0;
            vec::biquadGetStateSize (&size);
            // The 0xff fill means any state taken from this memory other than the delay line would
            // change the output.
            std::vector<std::uint8_t> other ((size_t) size, 0xff);
            const float taps[] = { t.b0, t.b1, t.b2, t.a0, t.a1, t.a2 };
            vec::BiquadState* next = nullptr;
            ASSERT_EQ (vec::biquadInit (&next, taps, delayLine, other.data()), VecStatus::ok);
            // The rest of the signal runs on the new state and must match the single pass exactly.
            vec::biquadInPlace (parts.data() + split, (int) parts.size() - split, next);

            for (size_t n = 0; n < whole.size(); ++n)
                ASSERT_EQ (bitsOf (parts[n]), bitsOf (whole[n])) << "split " << split << " sample " << n;
        }
    }
}

TEST_F (Biquad, CoefficientChangeKeepsTheMemory)
{
    // A steady DC input through a unity-gain low-pass: after switching to a second unity-gain
    // low-pass with the delay line carried over, the output stays close to 1 instead of
    // restarting from 0.
    const Taps first = filters[0];
    // Unity gain at DC: the b taps sum to 0.2698212, and 1 + a1 + a2 comes to 0.2698211.
    const Taps second { 0.0674553f, 0.1349106f, 0.0674553f, 1.0f, -1.1429805f, 0.4128016f };

    std::vector<float> x (4096, 1.0f);
    auto* state = init (first, nullptr);
    vec::biquadInPlace (x.data(), 2048, state);
    // The first filter has settled at 1 by the end of the first half.
    EXPECT_NEAR (x[2047], 1.0f, 1.0e-4f);

    float delayLine[2];
    vec::biquadGetDelayLine (state, delayLine);
    state = init (second, delayLine);
    vec::biquadInPlace (x.data() + 2048, 2048, state);

    for (int n = 2048; n < 4096; ++n)
        ASSERT_GT (x[(size_t) n], 0.5f) << n;

    EXPECT_NEAR (x[4095], 1.0f, 1.0e-4f);

    // Starting without the delay line begins from silence.
    std::vector<float> fresh (16, 1.0f);
    vec::biquadInPlace (fresh.data(), 16, init (second, nullptr));
    // Starting from silence, the first sample is b0 = 0.0674553.
    EXPECT_LT (fresh[0], 0.1f);
}

//==============================================================================
// Transcendental accuracy

struct Sweep
{
    const char* name;
    // Each sweep pairs the routine under test with a double-precision reference.
    VecStatus (*run) (const float*, float*, int);
    double (*reference) (double);
    float low, high;
    // true spaces the inputs geometrically between low and high; false spaces them linearly.
    bool logarithmic;
    double maxUlp;
};

// Plain functions give each routine one fixed signature, so a Sweep can hold a pointer to it.
VecStatus expOf (const float* s, float* d, int n) { return vec::exp (s, d, n); }
VecStatus lnOf (const float* s, float* d, int n) { return vec::ln (s, d, n); }
VecStatus tanhOf (const float* s, float* d, int n) { return vec::tanh (s, d, n); }
VecStatus sinOf (const float* s, float* d, int n) { return vec::sin (s, d, n); }
VecStatus cosOf (const float* s, float* d, int n) { return vec::cos (s, d, n); }

// The references get fixed double signatures too, so their addresses can be taken.
double stdExp (double x) { return std::exp (x); }
double stdLog (double x) { return std::log (x); }
double stdTanh (double x) { return std::tanh (x); }
double stdSin (double x) { return std::sin (x); }
double stdCos (double x) { return std::cos (x); }

// Dense sweeps over the ranges the engine uses (note-to-Hz exponents, level exponents, drive,
// oscillator phases) and well beyond.
const Sweep kSweeps[] = {
    { "exp", expOf, stdExp, -87.0f, 88.7f, false, 2 },
    { "exp near zero", expOf, stdExp, -1.0f, 1.0f, false, 2 },
    { "ln", lnOf, stdLog, 1.0e-37f, 3.0e38f, true, 2 },
    { "ln near one", lnOf, stdLog, 0.5f, 2.0f, false, 2 },
    { "ln of denormals", lnOf, stdLog, 1.0e-45f, 1.0e-38f, true, 2 },
    { "tanh", tanhOf, stdTanh, -12.0f, 12.0f, false, 2 },
    { "tanh small", tanhOf, stdTanh, 1.0e-30f, 1.0f, true, 2 },
    { "sin phase", sinOf, stdSin, 0.0f, 6.2831855f, false, 2 },
    { "cos phase", cosOf, stdCos, 0.0f, 6.2831855f, false, 2 },
    { "sin wide", sinOf, stdSin, -1.0e5f, 1.0e5f, false, 2 },
    { "cos wide", cosOf, stdCos, -1.0e5f, 1.0e5f, false, 2 },
    { "sin huge", sinOf, stdSin, 1.0e5f, 1.0e30f, true, 2 },
    { "cos huge", cosOf, stdCos, 1.0e5f, 1.0e30f, true, 2 },
};

TEST (VectorOpsAccuracy, TranscendentalFunctionsStayWithinAFewUlp)
{
    // 2^18 = 262144 inputs per sweep.
    constexpr int count = 1 << 18;
    std::vector<float> input ((size_t) count), output ((size_t) count);

    for (const auto& sweep : kSweeps)
    {
        for (int i = 0; i < count; ++i)
        {
            // t runs from 0 to 1 inclusive, so both ends of each range are tested.
            const double t = (double) i / (count - 1);
            // Geometric spacing steps by equal ratios, so the wide ln, tanh and sin ranges get as
            // many points in each decade at the low end as at the high end.
            input[(size_t) i] = sweep.logarithmic
                ? (float) std::exp (std::log ((double) sweep.low) + t * (std::log ((double) sweep.high) - std::log ((double) sweep.low)))
                : (float) (sweep.low + t * ((double) sweep.high - sweep.low));
        }

        ASSERT_EQ (sweep.run (input.data(), output.data(), count), VecStatus::ok);

        double worst = 0.0;
        float worstAt = 0.0f;

        for (int i = 0; i < count; ++i)
        {
            // The reference takes the float input exactly, so the error measures the routine
            // alone.
            const double error = ulpError (output[(size_t) i], sweep.reference ((double) input[(size_t) i]));

            if (error > worst)
            {
                worst = error;
                worstAt = input[(size_t) i];
            }
        }

        EXPECT_LE (worst, sweep.maxUlp) << sweep.name << ", worst at " << worstAt;
        // Stores the worst error as a test property in the report.
        RecordProperty (sweep.name, std::to_string (worst));
    }
}

TEST (VectorOpsAccuracy, SinAndCosStayAccurateNearTheirZeros)
{
    // The floats nearest to multiples of pi/2, where the reduction has to be exact.
    std::vector<float> input;

    for (int k = 1; k < 20000; k += 7)
    {
        // k times pi/2 is rounded to float, and its neighbours on both sides and its negation are
        // added: 4 inputs for each of the 2857 values of k.
        const float x = (float) (k * 1.5707963267948966);
        input.insert (input.end(), { x, std::nextafter (x, 0.0f), std::nextafter (x, 1.0e9f), -x });
    }

    std::vector<float> sines (input.size()), cosines (input.size());
    vec::sin (input.data(), sines.data(), (int) input.size());
    vec::cos (input.data(), cosines.data(), (int) input.size());

    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_LE (ulpError (sines[i], std::sin ((double) input[i])), 2.0) << input[i];
        ASSERT_LE (ulpError (cosines[i], std::cos ((double) input[i])), 2.0) << input[i];
    }
}

TEST (VectorOpsAccuracy, TanhIsOddAndSaturatesToExactlyOne)
{
    std::vector<float> input;

    for (float x = 1.0e-6f; x < 200.0f; x *= 1.01f)
        input.insert (input.end(), { x, -x });

    std::vector<float> output (input.size());
    vec::tanh (input.data(), output.data(), (int) input.size());

    for (size_t i = 0; i < input.size(); i += 2)
    {
        // Oddness bit for bit: the result for -x is the negated result for x.
        ASSERT_EQ (bitsOf (output[i + 1]), bitsOf (-output[i])) << input[i];
        ASSERT_LE (output[i], 1.0f);

        // From 9.1 up, tanh lies within about 2e^-18.2, roughly 2.5e-8, of 1. That is less than
        // half the float spacing below 1 (2^-25, about 3.0e-8), so the result must round to
        // exactly 1.
        if (input[i] >= 9.1f)
        {
            ASSERT_EQ (output[i], 1.0f) << input[i];
        }
    }
}

TEST (VectorOpsAccuracy, PowOverTheEngineCurvesAndBeyond)
{
    struct PowSweep
    {
        float baseLow, baseHigh, exponentLow, exponentHigh;
    };

    const PowSweep sweeps[] = {
        { 0.0f, 1.0f, 3.0f, 3.0f },                       // cubic curve
        { 0.0f, 1.0f, 0.33333334f, 0.33333334f },          // its inverse
        { 1.0e-3f, 1.0e3f, -8.0f, 8.0f },
        { 1.0e-30f, 1.0e30f, -1.2f, 1.2f },
    };

    constexpr int count = 1 << 16;
    std::vector<float> base ((size_t) count), exponent ((size_t) count), out ((size_t) count);
    std::mt19937 rng (6);

    for (const auto& s : sweeps)
    {
        // uniform_real_distribution draws from a half-open range, so the upper end is moved up one
        // float to include exponentHigh.
        std::uniform_real_distribution<float> exponents (s.exponentLow, std::nextafter (s.exponentHigh, kInf));

        for (int i = 0; i < count; ++i)
        {
            const double t = (double) i / (count - 1);
            // A base range that starts at 0 is spaced linearly over [0, 1]; the others are spaced
            // geometrically.
            base[(size_t) i] = s.baseLow == 0.0f ? (float) t
                             : (float) (s.baseLow * std::pow ((double) s.baseHigh / s.baseLow, t));
            // Equal exponent bounds mean a fixed exponent.
            exponent[(size_t) i] = s.exponentLow == s.exponentHigh ? s.exponentLow : exponents (rng);
        }

        ASSERT_EQ (vec::pow (base.data(), exponent.data(), out.data(), count), VecStatus::ok);

        for (int i = 0; i < count; ++i)
            ASSERT_LE (ulpError (out[(size_t) i], std::pow ((double) base[(size_t) i], (double) exponent[(size_t) i])), 1.0)
                << base[(size_t) i] << " ^ " << exponent[(size_t) i];
    }

    // The cubic curve's end points are exact.
    const float ends[] = { 0.0f, 1.0f };
    const float three[] = { 3.0f, 3.0f };
    const float third[] = { 0.33333334f, 0.33333334f };
    float result[2];
    // 0^3 = 0 and 1^3 = 1 exactly, and the same holds for the rounded cube root below.
    vec::pow (ends, three, result, 2);
    EXPECT_EQ (result[0], 0.0f);
    EXPECT_EQ (result[1], 1.0f);
    vec::pow (ends, third, result, 2);
    EXPECT_EQ (result[0], 0.0f);
    EXPECT_EQ (result[1], 1.0f);
}

//==============================================================================
// Special values

struct Special
{
    const char* name;
    float x, y;
    float expected;
};

// Runs one named function on a single value; an unknown name fails the test and returns 0.
float runUnary (const char* name, float x)
{
    float out = 0.0f;
    const std::string n (name);

    if (n == "exp") vec::exp (&x, &out, 1);
    else if (n == "ln") vec::ln (&x, &out, 1);
    else if (n == "tanh") vec::tanh (&x, &out, 1);
    else if (n == "sin") vec::sin (&x, &out, 1);
    else if (n == "cos") vec::cos (&x, &out, 1);
    else if (n == "frac") vec::frac (&x, &out, 1);
    else ADD_FAILURE() << "unknown " << n;

    return out;
}

TEST (VectorOpsSpecialValues, UnaryFunctionsKeepIeeeBehaviour)
{
    const float maxFloat = std::numeric_limits<float>::max();

    // exp overflows above about 88.72 and gives 0 below half the smallest denormal (e^-104 is
    // about 2^-150.04). ln of either zero is -infinity, and ln of any negative value is NaN. tanh
    // and sin return tiny inputs and signed zeros unchanged.
    const Special cases[] = {
        { "exp", kNaN, 0, kNaN },           { "exp", kInf, 0, kInf },         { "exp", -kInf, 0, 0.0f },
        { "exp", 89.0f, 0, kInf },          { "exp", 1000.0f, 0, kInf },      { "exp", -104.0f, 0, 0.0f },
        { "exp", -1000.0f, 0, 0.0f },       { "exp", 0.0f, 0, 1.0f },         { "exp", -0.0f, 0, 1.0f },
        { "ln", 0.0f, 0, -kInf },           { "ln", -0.0f, 0, -kInf },        { "ln", -1.0f, 0, kNaN },
        { "ln", -kDenormal, 0, kNaN },      { "ln", -kInf, 0, kNaN },         { "ln", kInf, 0, kInf },
        { "ln", kNaN, 0, kNaN },            { "ln", 1.0f, 0, 0.0f },
        { "tanh", kNaN, 0, kNaN },          { "tanh", kInf, 0, 1.0f },        { "tanh", -kInf, 0, -1.0f },
        { "tanh", 20.0f, 0, 1.0f },         { "tanh", -20.0f, 0, -1.0f },     { "tanh", maxFloat, 0, 1.0f },
        { "tanh", 0.0f, 0, 0.0f },          { "tanh", -0.0f, 0, -0.0f },      { "tanh", kDenormal, 0, kDenormal },
        { "sin", kNaN, 0, kNaN },           { "sin", kInf, 0, kNaN },         { "sin", -kInf, 0, kNaN },
        { "sin", 0.0f, 0, 0.0f },           { "sin", -0.0f, 0, -0.0f },       { "sin", kDenormal, 0, kDenormal },
        { "cos", kNaN, 0, kNaN },           { "cos", kInf, 0, kNaN },         { "cos", -0.0f, 0, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (sameFloat (runUnary (c.name, c.x), c.expected)) << c.name << " (" << c.x << ") gives " << runUnary (c.name, c.x);

    // Results between the normal range and zero come out as denormals close to the exact value.
    for (float x : { -88.0f, -95.5f, -100.0f, -103.0f })
        EXPECT_LE (std::fabs ((double) runUnary ("exp", x) - std::exp ((double) x)), std::ldexp (1.0, -149)) << x;

    // Beyond the vector reduction the scalar path gives the correctly reduced value.
    for (float x : { 1.0e6f + 1.0f, 3.0e7f, 1.0e20f, -7.5e37f, maxFloat })
    {
        EXPECT_LE (ulpError (runUnary ("sin", x), std::sin ((double) x)), 1.0) << x;
        EXPECT_LE (ulpError (runUnary ("cos", x), std::cos ((double) x)), 1.0) << x;
    }
}

TEST (VectorOpsSpecialValues, PowFollowsStdPow)
{
    // Odd and even integers, a half and a rounded third: the exponent classes that std::pow treats
    // differently for negative and zero bases.
    const float odd = 3.0f, even = 2.0f, half = 0.5f, third = 0.33333334f;

    // 16777217 cannot be stored as a float and becomes 16777216, an even integer, while 16777215
    // stays odd. 10^39 and 10^-46 fall outside the float range, and 10^-39 lands among the
    // denormals.
    const std::pair<float, float> cases[] = {
        { 0.0f, odd }, { 0.0f, third }, { -0.0f, odd }, { -0.0f, even }, { -0.0f, half },
        { 0.0f, -1.0f }, { -0.0f, -1.0f }, { -0.0f, -2.0f }, { 0.0f, -half }, { 0.0f, 0.0f },
        { -8.0f, third }, { -2.0f, half }, { -2.0f, odd }, { -2.0f, even }, { -2.0f, -odd }, { -1.5f, 1.0e30f },
        { 1.0f, kNaN }, { 1.0f, kInf }, { kNaN, 0.0f }, { kNaN, -0.0f }, { kNaN, 1.0f }, { 2.0f, kNaN },
        { 2.0f, kInf }, { 2.0f, -kInf }, { 0.5f, kInf }, { 0.5f, -kInf }, { -1.0f, kInf }, { -1.0f, -kInf },
        { kInf, 2.0f }, { kInf, -2.0f }, { -kInf, odd }, { -kInf, even }, { -kInf, -odd }, { -kInf, half }, { -kInf, -half },
        { 10.0f, 39.0f }, { 10.0f, -46.0f }, { 10.0f, -39.0f }, { -10.0f, 39.0f }, { kDenormal, half }, { kDenormal, 2.0f },
        { 2.0f, 16777217.0f }, { -2.0f, 16777215.0f }, { -1.0f, 16777215.0f },
    };

    for (const auto& [x, y] : cases)
    {
        float out = 0.0f;
        // x and y refer to elements of cases, so their addresses serve as one-element arrays.
        ASSERT_EQ (vec::pow (&x, &y, &out, 1), VecStatus::ok);
        const double expected = std::pow ((double) x, (double) y);
        const float rounded = (float) expected;

        // NaN, infinite and zero results must match exactly, including the sign of zero; finite
        // nonzero results must be within 1 ulp.
        if (std::isnan (expected) || std::isinf (rounded) || rounded == 0.0f)
            EXPECT_TRUE (sameFloat (out, rounded)) << x << " ^ " << y << " gives " << out << ", std::pow " << rounded;
        else
            EXPECT_LE (ulpError (out, expected), 1.0) << x << " ^ " << y;
    }
}

} // namespace

/*
 * Tests vec's transcendental primitives: the sign rule of frac, and the scaled forms matching
 * separate multiply and function calls bit for bit. It also measures accuracy in ulp over dense
 * sweeps and near the zeros of sin and cos, tanh symmetry and saturation, pow over curve ranges,
 * and IEEE special values. Inputs are built in double and rounded to float. References come from
 * the standard library in double and are judged with ulpError or sameFloat from the shared
 * support.
 */
#include "tests/unit/vector/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The transcendental functions: frac, the scaled forms, accuracy and special values.

using vec::VecStatus;
using namespace vectortest;

namespace
{
TEST (VectorOpsFrac, KeepsTheSignOfTheValue)
{
    // frac keeps the sign, so -1.75 gives -0.75. Whole values such as -3.0 and 1e10 give 0.
    // -8388607.5 lies just below 2^23, where floats still keep a half, so its fraction is -0.5.
    // NaN and both infinities give NaN.
    const float input[] = { -0.25f, -1.75f, -3.0f, 2.5f, 0.0f, -0.0f, 1.0e10f, -8388607.5f, kNaN, kInf, -kInf };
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
    // The fixed seed gives the same inputs on every run.
    std::mt19937 random (11);
    std::vector<float> src (1000), expected (1000), out (1000);

    for (const float spread : { 1.0f, 100.0f, 3.0e5f })
    {
        for (auto& x : src)
            x = std::uniform_real_distribution<float> (-spread, spread) (random);

        // NaN, infinity and -0.0f sit among the first elements, so every length from 64 up carries
        // all three. Length 7 carries only the NaN at index 3, and length 1 carries none.
        src[3] = kNaN;
        src[7] = kInf;
        src[11] = -0.0f;

        // 255, 256 and 257 straddle 256, and 1000 spans several such stretches.
        for (const int len : { 1, 7, 64, 255, 256, 257, 1000 })
        {
            SCOPED_TRACE (len);

            // The reference uses the unscaled calls in the order expScaled must match: multiply by
            // the first factor, take exp, then multiply by the second factor.
            vec::mulC (src.data(), 0.057762265f, expected.data(), len);
            vec::exp (expected.data(), expected.data(), len);
            vec::mulCInPlace (8.175799f, expected.data(), len);
            ASSERT_EQ (vec::expScaled (src.data(), 0.057762265f, 8.175799f, out.data(), len), VecStatus::ok);

            for (int i = 0; i < len; ++i)
                ASSERT_TRUE (sameFloat (out[(size_t) i], expected[(size_t) i])) << "exp " << i;

            // 2 pi at 3e5 takes the scalar path of cos for whole blocks.
            vec::mulC (src.data(), 6.2831855f, expected.data(), len);
            vec::cos (expected.data(), expected.data(), len);
            // out starts as a copy of the source, so cosScaled is checked in place.
            std::copy (src.begin(), src.end(), out.begin());
            ASSERT_EQ (vec::cosScaled (out.data(), 6.2831855f, out.data(), len), VecStatus::ok);

            for (int i = 0; i < len; ++i)
                ASSERT_TRUE (sameFloat (out[(size_t) i], expected[(size_t) i])) << "cos " << i;

            // 1/44100 is rounded to float once, at compile time, so the reference and fracScaled
            // get the same factor.
            vec::mulC (src.data(), 1.0f / 44100.0f, expected.data(), len);
            vec::frac (expected.data(), expected.data(), len);
            ASSERT_EQ (vec::fracScaled (src.data(), 1.0f / 44100.0f, out.data(), len), VecStatus::ok);

            for (int i = 0; i < len; ++i)
                ASSERT_TRUE (sameFloat (out[(size_t) i], expected[(size_t) i])) << "frac " << i;
        }
    }
}

//==============================================================================
// Transcendental accuracy

struct Sweep
{
    // One dense sweep from low to high, spaced evenly, or evenly in log when logarithmic is set.
    // Each output must lie within maxUlp of the reference.
    const char* name;
    VecStatus (*run) (const float*, float*, int);
    double (*reference) (double);
    float low, high;
    bool logarithmic;
    double maxUlp;
};

// Wrappers with one plain function-pointer signature for the Sweep table.
VecStatus expOf (const float* s, float* d, int n) { return vec::exp (s, d, n); }
VecStatus lnOf (const float* s, float* d, int n) { return vec::ln (s, d, n); }
VecStatus tanhOf (const float* s, float* d, int n) { return vec::tanh (s, d, n); }
VecStatus sinOf (const float* s, float* d, int n) { return vec::sin (s, d, n); }
VecStatus cosOf (const float* s, float* d, int n) { return vec::cos (s, d, n); }

// The double references, wrapped the same way.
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
    // 262144 inputs per sweep.
    constexpr int count = 1 << 18;
    std::vector<float> input ((size_t) count), output ((size_t) count);

    for (const auto& sweep : kSweeps)
    {
        for (int i = 0; i < count; ++i)
        {
            // t runs from 0 at i = 0 to exactly 1 at the last index, so both ends of the range are
            // sampled.
            const double t = (double) i / (count - 1);
            // Log spacing interpolates between the logs of low and high. For the ln sweep from
            // 1e-37 to 3e38 that is a span of about 174 in log space.
            input[(size_t) i] = sweep.logarithmic
                ? (float) std::exp (std::log ((double) sweep.low) + t * (std::log ((double) sweep.high) - std::log ((double) sweep.low)))
                : (float) (sweep.low + t * ((double) sweep.high - sweep.low));
        }

        ASSERT_EQ (sweep.run (input.data(), output.data(), count), VecStatus::ok);

        double worst = 0.0;
        float worstAt = 0.0f;

        for (int i = 0; i < count; ++i)
        {
            // The reference is taken at the rounded float input, so only the function's own error
            // is measured.
            const double error = ulpError (output[(size_t) i], sweep.reference ((double) input[(size_t) i]));

            if (error > worst)
            {
                worst = error;
                worstAt = input[(size_t) i];
            }
        }

        EXPECT_LE (worst, sweep.maxUlp) << sweep.name << ", worst at " << worstAt;
        // The worst error of each sweep is recorded as a property in the test's report.
        RecordProperty (sweep.name, std::to_string (worst));
    }
}

TEST (VectorOpsAccuracy, SinAndCosStayAccurateNearTheirZeros)
{
    // The floats nearest to multiples of pi/2, where the reduction has to be exact.
    std::vector<float> input;

    for (int k = 1; k < 20000; k += 7)
    {
        // k takes 2857 values from 1 to 19993. Each gives four inputs: the nearest float, its
        // neighbours toward and away from zero, and the negation.
        const float x = (float) (k * 1.5707963267948966);
        input.insert (input.end(), { x, std::nextafter (x, 0.0f), std::nextafter (x, 1.0e9f), -x });
    }

    std::vector<float> sines (input.size()), cosines (input.size());
    vec::sin (input.data(), sines.data(), (int) input.size());
    vec::cos (input.data(), cosines.data(), (int) input.size());

    for (size_t i = 0; i < input.size(); ++i)
    {
        // Near a zero of sin the result is tiny, so 2 ulp of it requires a reduction far more
        // precise than the spacing of x itself.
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
        // The bit comparison requires tanh(-x) to be exactly the negation of tanh(x), sign bit
        // included.
        ASSERT_EQ (bitsOf (output[i + 1]), bitsOf (-output[i])) << input[i];
        ASSERT_LE (output[i], 1.0f);

        // From 9.1 up, 1 - tanh(x) is about 2e^(-2x), roughly 2.5e-8 at 9.1. That is below half
        // the gap of 5.96e-8 under 1.0f, so the result must round to exactly 1.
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
        // uniform_real_distribution draws from a half-open range, so the upper bound is moved one
        // float up to include exponentHigh.
        std::uniform_real_distribution<float> exponents (s.exponentLow, std::nextafter (s.exponentHigh, kInf));

        for (int i = 0; i < count; ++i)
        {
            const double t = (double) i / (count - 1);
            // With baseLow 0 the bases are t itself, evenly spaced over 0 to 1. Otherwise they are
            // spaced geometrically: for 1e-3 to 1e3, t = 0.5 gives 1.
            base[(size_t) i] = s.baseLow == 0.0f ? (float) t
                             : (float) (s.baseLow * std::pow ((double) s.baseHigh / s.baseLow, t));
            exponent[(size_t) i] = s.exponentLow == s.exponentHigh ? s.exponentLow : exponents (rng);
        }

        ASSERT_EQ (vec::pow (base.data(), exponent.data(), out.data(), count), VecStatus::ok);

        // pow is held to 1 ulp, tighter than the other functions.
        for (int i = 0; i < count; ++i)
            ASSERT_LE (ulpError (out[(size_t) i], std::pow ((double) base[(size_t) i], (double) exponent[(size_t) i])), 1.0)
                << base[(size_t) i] << " ^ " << exponent[(size_t) i];
    }

    // The cubic curve's end points are exact.
    const float ends[] = { 0.0f, 1.0f };
    const float three[] = { 3.0f, 3.0f };
    const float third[] = { 0.33333334f, 0.33333334f };
    float result[2];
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

// Unknown names record a failure and return 0.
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

    // exp(89) overflows to infinity. exp(-104) is below half the smallest denormal, about
    // e^-103.97, so it rounds to zero. ln of any negative value, even -kDenormal, is NaN. tanh and
    // sin pass -0.0 and kDenormal through unchanged.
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
    const float odd = 3.0f, even = 2.0f, half = 0.5f, third = 0.33333334f;

    // The cases cover signed zeros with odd, even and fractional exponents, negative bases with
    // integer and non-integer exponents, NaN and infinite operands, and results that overflow or
    // underflow float. 16777217.0f rounds to 2^24, an even exponent, while 16777215 is odd and
    // decides the sign for negative bases.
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
        ASSERT_EQ (vec::pow (&x, &y, &out, 1), VecStatus::ok);
        const double expected = std::pow ((double) x, (double) y);
        const float rounded = (float) expected;

        // When the exact result is NaN, or rounds to infinity or zero, the output must equal the
        // rounded value exactly. Otherwise it may be off by 1 ulp.
        if (std::isnan (expected) || std::isinf (rounded) || rounded == 0.0f)
            EXPECT_TRUE (sameFloat (out, rounded)) << x << " ^ " << y << " gives " << out << ", std::pow " << rounded;
        else
            EXPECT_LE (ulpError (out, expected), 1.0) << x << " ^ " << y;
    }
}

} // namespace

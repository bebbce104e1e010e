/*
 * Runs each element-wise primitive in vec against a scalar reference, as one parameterised test
 * per case, then checks the status every primitive returns for bad lengths and null pointers. Each
 * ElementwiseCase adapts its primitive to one signature taking two sources, a destination and a
 * length, so one loop drives unary, binary and in-place calls alike. That loop covers every length
 * and offset from the shared support and each allowed aliasing of the destination with a source.
 * It checks the values inside the range and that nothing outside it changed. The status tests pass
 * one pointer as every argument, so a single null reaches all of them.
 */
#include "tests/unit/vector/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Every element-wise primitive against a scalar reference, and the status every call returns.

using vec::VecStatus;
using namespace vectortest;

namespace
{
//==============================================================================
// Element-wise operations against a scalar reference, over every length, offset and aliasing.

enum class Aliasing { none, dstIsFirst, dstIsSecond };

// One row of the element-wise table. binary says whether the second operand is read, and first and
// second are the Ranges passed to makeInput for each operand.
struct ElementwiseCase
{
    std::string name;
    bool binary;
    bool inPlace; // the call itself works in place on its first operand
    // Takes the first source, the second source, the destination and the length, all already
    // offset; unary rows ignore the second source.
    std::function<VecStatus (const float*, const float*, float*, int)> run;
    // Gives the expected value in double from the two input floats at the same index, so results
    // can be measured in ulp against a value more precise than float.
    std::function<double (float, float)> reference;
    // Any other value is the largest ulpError allowed between the float result and the double
    // reference.
    double maxUlp; // 0: bit-exact
    Range first, second;
    bool withSpecials;
};

// Wraps an in-place unary call in the common signature. The source is first copied into the
// destination, unless the two are the same array, and the call then works on the destination.
template <typename InPlace>
std::function<VecStatus (const float*, const float*, float*, int)> inPlaceUnary (InPlace call)
{
    return [call] (const float* a, const float*, float* dst, int len)
    {
        // std::max keeps a negative length from forming a backward range for std::copy, while the
        // call itself still receives len and reports its own status.
        if (a != dst)
            std::copy (a, a + std::max (len, 0), dst);

        return call (dst, len);
    };
}

std::vector<ElementwiseCase> elementwiseCases()
{
    // wide is the default range for both operands. frac, exp, ln, tanh, sin, cos and pow give
    // ranges of their own.
    const Range wide { -1000.0f, 1000.0f };
    // Positive bases keep pow clear of negative bases, where a non-integer exponent gives NaN.
    const Range positive { 0.5f, 4.0f };
    // The reference is computed in float arithmetic and only widened afterwards. For maxUlp 0,
    // casting it back gives exactly the once-rounded float result to compare bit for bit.
    auto exact = [] (auto f) { return [f] (float a, float b) { return (double) f (a, b); }; };

    // addInPlace and mulInPlace copy the first operand into the destination themselves, as
    // inPlaceUnary does, because those calls take only the second operand and the destination.
    // minEvery's reference returns a on ties and on NaN in either operand. frac reaches 5e7, past
    // 2^23, where floats have no fraction bits. exp reaches 95, past overflow near 88.7. ln starts
    // at -10, so negative inputs must give NaN.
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

// Each ElementwiseCase becomes one instance of this fixture, named by the instantiation below.
class Elementwise : public ::testing::TestWithParam<ElementwiseCase> {};

TEST_P (Elementwise, MatchesScalarReferenceForEveryLengthOffsetAndAliasing)
{
    const auto& c = GetParam();
    const auto first = makeInput (c.first, 1, c.withSpecials);
    const auto second = makeInput (c.second, 2, c.withSpecials);

    // dstIsSecond applies only to a binary call with a separate destination. In-place calls
    // already write over their first operand, and unary calls have no second operand to alias.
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

                // Fresh copies for each iteration, because aliased and in-place runs overwrite a
                // or b. first and second stay untouched as the reference inputs.
                std::vector<float> a (first), b (second), out (kCapacity, kSentinel);
                // With dstIsFirst the destination is a itself, so the call reads and writes the
                // same elements, while the reference still reads first.
                float* dst = aliasing == Aliasing::dstIsFirst ? a.data()
                           : aliasing == Aliasing::dstIsSecond ? b.data() : out.data();
                // A snapshot of the whole destination array. It shows that elements outside the
                // offset range are left as they were, and so is every element on a zero length.
                const std::vector<float> before (dst, dst + kCapacity);

                // All three pointers move by the same offset, so index i of the destination array
                // pairs with index i of first and second.
                const auto status = c.run (a.data() + offset, b.data() + offset, dst + offset, len);

                // A zero length must return sizeError and leave the destination exactly as it was.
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

                    // Any change outside the offset range fails at once, including a change to an
                    // aliased source array.
                    if (k < 0 || k >= len)
                    {
                        ASSERT_TRUE (sameFloat (dst[i], before[(size_t) i])) << "wrote outside the range at " << i;
                        continue;
                    }

                    // The reference reads the absolute index i, matching the offset pointers given
                    // to run. Example: offset 3 and len 5 check indices 3 to 7 against first[3] to
                    // first[7].
                    const double expected = c.reference (first[(size_t) i], second[(size_t) i]);

                    // Exact rows round the double reference back to float and compare with
                    // sameFloat. The others allow up to maxUlp of error.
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

// Each instance is named after its case. gtest accepts only letters, digits and underscores here,
// and every case name keeps to them.
INSTANTIATE_TEST_SUITE_P (VectorOps, Elementwise, ::testing::ValuesIn (elementwiseCases()),
                          [] (const auto& info) { return info.param.name; });

//==============================================================================
// Every call checks the length first, then its pointers, and writes nothing on error.

struct StatusCase
{
    const char* name;
    std::function<VecStatus (float*, int)> call; // every pointer argument is the given one
};

// One entry per primitive, each called with p for every pointer, outputs such as the max, min and
// sum results included. maxIndx gets an index pointer only when p is not null, so in the null case
// every pointer it receives is null.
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
              alignas (64) std::uint8_t buffer[256];
              vec::BiquadState* state = nullptr;
              const float taps[] = { 1.0f, 0.5f, 0.25f, 1.0f, 0.1f, 0.2f };
              vec::biquadInit (&state, taps, nullptr, buffer);
              // When p is null the state is passed as null too, so the null case leaves no usable
              // pointer.
              return vec::biquadInPlace (p, n, p != nullptr ? state : nullptr);
          } },
    };
}

// Lengths 0 and -1 must give sizeError even with a null pointer, so the length is checked before
// the pointers. Only a positive length reaches the pointer check.
TEST (VectorOpsStatus, LengthsOfZeroOrLessAndNullPointersAreRejectedWithoutWriting)
{
    for (const auto& c : statusCases())
    {
        SCOPED_TRACE (c.name);
        std::vector<float> buffer (8, 0.5f);

        for (int len : { 0, -1 })
        {
            EXPECT_EQ (c.call (buffer.data(), len), VecStatus::sizeError);
            EXPECT_EQ (c.call (nullptr, len), VecStatus::sizeError);
            // The buffer keeps 0.5f after the rejected calls; set, for example, would have left
            // 1.0f behind.
            EXPECT_TRUE (std::all_of (buffer.begin(), buffer.end(), [] (float v) { return v == 0.5f; }));
        }

        // A positive length gets past the length check, so the null pointer must now be reported.
        EXPECT_EQ (c.call (nullptr, 4), VecStatus::nullPointerError);
    }
}

TEST (VectorOpsStatus, BiquadSetUpRejectsNullPointersAndAZeroA0)
{
    int size = 0;
    // A null destination for the size is rejected before anything is written.
    EXPECT_EQ (vec::biquadGetStateSize (nullptr), VecStatus::nullPointerError);
    ASSERT_EQ (vec::biquadGetStateSize (&size), VecStatus::ok);
    ASSERT_GT (size, 0);

    // The state buffer is sized from biquadGetStateSize, which must report more than zero bytes.
    std::vector<std::uint8_t> buffer ((size_t) size);
    vec::BiquadState* state = nullptr;
    const float taps[] = { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    // Differs from taps only in its fourth value, so that value is the a0 that biquadInit rejects
    // when it is zero.
    const float noA0[] = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float delayLine[2];

    EXPECT_EQ (vec::biquadInit (nullptr, taps, nullptr, buffer.data()), VecStatus::nullPointerError);
    EXPECT_EQ (vec::biquadInit (&state, nullptr, nullptr, buffer.data()), VecStatus::nullPointerError);
    EXPECT_EQ (vec::biquadInit (&state, taps, nullptr, nullptr), VecStatus::nullPointerError);
    // A zero a0 gives a warning status rather than an error, and state stays null afterwards.
    EXPECT_EQ (vec::biquadInit (&state, noA0, nullptr, buffer.data()), VecStatus::divideByZeroWarning);
    EXPECT_EQ (state, nullptr);
    EXPECT_EQ (vec::biquadGetDelayLine (nullptr, delayLine), VecStatus::nullPointerError);
    // state is valid only after a successful init, so the check for a null delay-line destination
    // comes last.
    ASSERT_EQ (vec::biquadInit (&state, taps, nullptr, buffer.data()), VecStatus::ok);
    EXPECT_EQ (vec::biquadGetDelayLine (state, nullptr), VecStatus::nullPointerError);
}

} // namespace

/*
 * Checks the aligned allocator and one biquad section. Allocations on both sides of 64 bytes must
 * come back 64-byte aligned and writable, and zero or negative lengths must give null. The fixture
 * asks biquadGetStateSize for the state size, allocates that memory in SetUp and frees it in
 * TearDown. Its init hands this same memory to biquadInit on every call, so each state is finished
 * with before the next init. Filter output is checked against a double-precision direct-form
 * reference, across a delay-line save and restore, and across a coefficient change.
 */
#include "tests/unit/vector/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Aligned memory and the biquad filter.

using vec::VecStatus;
using namespace vectortest;

namespace
{
//==============================================================================
// Memory

TEST (VectorOpsMemory, AllocationsAre64ByteAlignedAndWritable)
{
    // 63, 64 and 65 sit on both sides of the 64-byte boundary, and 100000 checks a large block.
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
        // 1 + 7 = 8 proves that the last element of each block was written and read back.
        EXPECT_EQ (floats[len - 1] + (float) bytes[len - 1], 8.0f);

        vec::free (floats);
        vec::free (bytes);
    }

    // Zero and negative lengths must give null rather than an empty block, and the test expects
    // free to accept null.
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
    // All four histories start at zero, so the reference begins from silence, matching an init
    // with a null delay line.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (size_t n = 0; n < x.size(); ++n)
    {
        // Dividing by a0 lets the fixture's unnormalised taps go through unchanged.
        const double out = ((double) t.b0 * x[n] + (double) t.b1 * x1 + (double) t.b2 * x2
                            - (double) t.a1 * y1 - (double) t.a2 * y2) / (double) t.a0;
        // The older history moves first; doing it the other way round would copy the new value
        // into both slots.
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
        // Kept to 4096 samples, so each test filters a signal of fixed length.
        x.resize (4096);
        return x;
    }

    void SetUp() override
    {
        int size = 0;
        ASSERT_EQ (vec::biquadGetStateSize (&size), VecStatus::ok);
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
        // The largest magnitude of the reference scales the tolerance, since the three filters
        // reach different output levels.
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
        // Splits after the first sample, at an odd point, in the middle and just before the last
        // sample.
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
            // Filled with 0xff, so any state read from this memory other than the delay line would
            // show up as a different output.
            std::vector<std::uint8_t> other ((size_t) size, 0xff);
            const float taps[] = { t.b0, t.b1, t.b2, t.a0, t.a1, t.a2 };
            vec::BiquadState* next = nullptr;
            ASSERT_EQ (vec::biquadInit (&next, taps, delayLine, other.data()), VecStatus::ok);
            // The rest of the signal runs on the new state and must match the single pass bit for
            // bit, not just closely.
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
    // Also unity gain at DC: 0.0674553 + 0.1349106 + 0.0674553 = 0.2698212, and 1 - 1.1429805 +
    // 0.4128016 = 0.2698211.
    const Taps second { 0.0674553f, 0.1349106f, 0.0674553f, 1.0f, -1.1429805f, 0.4128016f };

    std::vector<float> x (4096, 1.0f);
    auto* state = init (first, nullptr);
    vec::biquadInPlace (x.data(), 2048, state);
    // 2048 samples are enough for the first filter to settle at 1 within 1e-4.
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
    // Starting from silence, the first output is b0 * 1 = 0.0674553, well under 0.1.
    EXPECT_LT (fresh[0], 0.1f);
}

} // namespace

/*
 * Checks the fill, copy, ramp and threshold primitives of vec against exact expectations, at every
 * length and offset from the shared test support. Each case writes into a vector of kCapacity
 * elements prefilled with kSentinel, starting at an offset, so a sentinel left just past the range
 * shows nothing beyond len was written. Ramps are compared bit for bit with rampValue, and
 * thresholds with hand-written tables that include NaN, signed zeros and infinities.
 */
#include "tests/unit/vector/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Filling, copying, slopes and thresholds.

using vec::VecStatus;
using namespace vectortest;

namespace
{
//==============================================================================
// Initialisation and copies

TEST (VectorOpsFill, SetZeroCopyAndMoveAtEveryLengthAndOffset)
{
    for (int len : kLengths)
    {
        // Length zero is skipped because the counts below would pass trivially; its sizeError
        // status is covered by the status tests.
        if (len == 0)
            continue;

        for (int offset : kOffsets)
        {
            SCOPED_TRACE ("len " + std::to_string (len) + " offset " + std::to_string (offset));
            auto source = makeInput ({ -1.0f, 1.0f }, 3, true);
            std::vector<float> out (kCapacity, kSentinel);

            ASSERT_EQ (vec::set (0.25f, out.data() + offset, len), VecStatus::ok);
            // Counting over the whole buffer, not just the range, also catches a stray 0.25f
            // written outside it.
            EXPECT_EQ (std::count (out.begin(), out.end(), 0.25f), len);
            EXPECT_EQ (out[(size_t) offset + (size_t) len], kSentinel);

            ASSERT_EQ (vec::zero (out.data() + offset, len), VecStatus::ok);
            // Only an all-zero bit pattern counts, so a -0.0f written by zero would fail the
            // count.
            EXPECT_EQ (std::count_if (out.begin(), out.end(), [] (float v) { return bitsOf (v) == 0; }), len);

            ASSERT_EQ (vec::copy (source.data() + offset, out.data() + offset, len), VecStatus::ok);
            EXPECT_TRUE (std::equal (source.begin() + offset, source.begin() + offset + len, out.begin() + offset, sameFloat));
            EXPECT_EQ (out[(size_t) offset + (size_t) len], kSentinel);

            // Overlapping move one element up keeps every value.
            const auto original = source;
            // The destination starts one element above the source, so the ranges overlap in len -
            // 1 elements. A plain forward copy would repeat the first value along the range, and
            // the comparison with the saved original would catch it.
            ASSERT_EQ (vec::move (source.data() + offset, source.data() + offset + 1, len), VecStatus::ok);
            EXPECT_TRUE (std::equal (original.begin() + offset, original.begin() + offset + len, source.begin() + offset + 1, sameFloat));
        }
    }
}

// offset + i * slope with the product rounded on its own, whatever the compiler's contraction.
float rampValue (float offset, float slope, int i)
{
    // The volatile store forces i * slope to be rounded to float before the add. Without it a
    // compiler may fuse both into one multiply-add with a single rounding, and the expected bits
    // would differ.
    const volatile float product = (float) i * slope;
    return offset + product;
}

TEST (VectorOpsFill, VectorSlopeComputesEveryIndexWithoutAccumulating)
{
    struct Ramp { float offset, slope; };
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
                // A zero length returns sizeError, and the loop below then expects every slot to
                // still hold kSentinel.
                EXPECT_EQ (status, len > 0 ? VecStatus::ok : VecStatus::sizeError);

                for (int i = 0; i < kCapacity; ++i)
                {
                    const int k = i - offset;
                    // Example: offset 1 and len 3 expect kSentinel at index 0, ramp values for k 0
                    // to 2 at indices 1 to 3, and kSentinel from index 4 on.
                    const float expected = k >= 0 && k < len ? rampValue (ramp.offset, ramp.slope, k) : kSentinel;
                    ASSERT_EQ (bitsOf (out[(size_t) i]), bitsOf (expected)) << "index " << k;
                }
            }
        }
    }

    // Adding the slope sample by sample drifts away from the per-index values.
    std::vector<float> out (4096);
    // The running sum rounds once per addition, 4095 times in all. vectorSlope must instead give
    // each index as rampValue computes it, so its last element differs from the sum.
    vec::vectorSlope (out.data(), 4096, 1.0f, -0.001f);
    float accumulated = 1.0f;

    for (int i = 0; i < 4095; ++i)
        accumulated += -0.001f;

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

    // The comparisons are strict, so a value equal to the level stays. NaN fails every comparison
    // and is kept, and -0.0f is not below 0.0f, so LT leaves it. A NaN level compares false with
    // everything and replaces nothing, not even the infinities.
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

} // namespace

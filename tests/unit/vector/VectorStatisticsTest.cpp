/*
 * Checks the vector statistics routines (maxIndx, max, min, minMax, maxAbs and sum) against plain
 * scalar loops, over several data sets, lengths and start offsets. It also checks that maxIndx
 * reports the first of several equal maxima. The scalar reference uses strict comparisons, so a
 * NaN is skipped unless it is the first element, in which case it wins.
 */
#include "tests/unit/vector/VectorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Maxima, minima and sums.

using vec::VecStatus;
using namespace vectortest;

namespace
{
//==============================================================================
// Statistics

// Scalar forms of the statistics, the behaviour the vector forms must keep (NaN included).
float referenceExtreme (const float* src, int len, bool wantMax, int* index)
{
    // Starting at element 0 needs a len of at least 1. Because the comparison is strict, a later
    // equal value never replaces best, so ties give the first index.
    int best = 0;

    // Any comparison with NaN is false, so a NaN held in best is never replaced and a NaN
    // elsewhere is never chosen.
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
    sets[2][0] = sets[2][1] = sets[2][3] = kNaN;
    std::fill (sets[3].begin(), sets[3].end(), 0.0f);
    for (size_t i = 0; i < sets[3].size(); i += 3) sets[3][i] = -0.0f;
    sets[4][4095] = sets[4][4096] = sets[4][4098] = 500.0f; // the last element of each offset's window

    for (size_t s = 0; s < sets.size(); ++s)
    {
        for (int len : { 1, 3, 17, 4096 })
        {
            for (int offset : kOffsets)
            {
                SCOPED_TRACE ("set " + std::to_string (s) + " len " + std::to_string (len) + " offset " + std::to_string (offset));
                const float* src = sets[s].data() + offset;
                // Clamping keeps each window inside the buffer, so the 4096 length shrinks at
                // larger offsets.
                const int n = std::min (len, kCapacity - offset);

                float result = 0, low = 0, high = 0;
                int index = -1, expectedIndex = -1;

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
                    // Because largest starts at 0 and a NaN comparison is false, NaNs are ignored
                    // here, and maxAbs must match that.
                    largest = std::fabs (src[i]) > largest ? std::fabs (src[i]) : largest;
                    total += src[i];
                    magnitude += std::fabs (src[i]);
                }

                ASSERT_EQ (vec::maxAbs (src, n, &result), VecStatus::ok);
                EXPECT_TRUE (sameFloat (result, largest));

                ASSERT_EQ (vec::sum (src, n, &result), VecStatus::ok);

                // A NaN anywhere makes the double total NaN, so only NaN-ness is checked.
                // Otherwise the tolerance scales with the summed magnitudes, and the tiny constant
                // keeps it positive for the all-zero set.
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

    // Ties far from the start test the first-of-equal rule beyond short inputs, and the tie at 99
    // is the last element.
    std::vector<float> longTie (100, -1.0f);
    longTie[37] = longTie[38] = longTie[99] = 2.0f;

    // For { 1, NaN, 4, 4 }: 1 is kept over NaN, 4 beats 1 at index 2, and the equal 4 at index 3
    // does not replace it.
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

} // namespace

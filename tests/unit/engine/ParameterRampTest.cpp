/*
 * Tests how a ParameterList renders parameter ramps into a ParameterBufferList, one sample buffer
 * per parameter ID, read back with samples(). A ramp is started with rampTo or through a raised
 * change counter, and each renderRamps call writes as many samples as it is asked for. The fixture
 * builds a two-parameter list and a render helper that joins the samples for ID 0 across calls.
 * The checks: call sizes do not change the curve, a new target continues from the value reached,
 * jumps refill the buffer, the changed flag, integer rounding, and counter-driven restarts.
 */
#include "engine/parameters/ParameterList.h"
#include "engine/parameters/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A list with one smoothed parameter (id 0) and one integer one (id 1).
struct RampFixture : public ::testing::Test
{
    RampFixture()
    {
        // Sized for IDs 0 and 1 before either parameter is registered.
        list.byId.resize (2);

        ParameterSpec plain;
        plain.minimum = -10.0f;
        plain.maximum = 10.0f;
        list.registerParameter (std::make_unique<Parameter> (0, "Plain", plain, 0.0f));

        ParameterSpec integer;
        integer.minimum = 0.0f;
        integer.maximum = 8.0f;
        integer.unitType = unitInteger;
        list.registerParameter (std::make_unique<Parameter> (1, "Whole", integer, 0.0f));

        buffers.ensureBuffer (1);
    }

    ParameterRamp& ramp (int id) { return *list.getParameter (id)->smoother->ramp; }

    /** Renders the ramp of id 0 in calls of the given sizes and returns every sample. */
    std::vector<float> render (const std::vector<int>& callSizes)
    {
        std::vector<float> samples;

        for (auto size : callSizes)
        {
            // Each call renders `size` samples, and only those are copied, so the result is every
            // call's output joined end to end.
            list.renderRamps ((std::uint64_t) size, buffers);
            const float* data = buffers.samples (0);
            samples.insert (samples.end(), data, data + size);
        }

        return samples;
    }

    ParameterList list;
    ParameterBufferList buffers;
};
} // namespace

TEST_F (RampFixture, CallSizesDoNotChangeTheRamp)
{
    // Rendered once in a single call of 1521 samples.
    rampTo (ramp (0), 1.0f, 881, false);
    const auto whole = render ({ 1521 });

    ramp (0).snapTo (0.0f);
    // After the snap to 0, one sample is rendered so that the second ramp starts from 0, like the
    // first.
    render ({ 1 });
    rampTo (ramp (0), 1.0f, 881, false);
    // 100 + 333 + 64 + 1024 = 1521, so both runs cover the same samples and must match within
    // 1e-6.
    const auto pieces = render ({ 100, 333, 64, 1024 });

    ASSERT_EQ (whole.size(), pieces.size());

    for (size_t i = 0; i < whole.size(); ++i)
    {
        EXPECT_NEAR (whole[i], pieces[i], 1.0e-6f) << i;
        EXPECT_GE (pieces[i], 0.0f);
        EXPECT_LE (pieces[i], 1.0f);
    }

    EXPECT_FLOAT_EQ (pieces[0], 0.0f);
    // A linear ramp of 881 steps starting from the old value: sample 1 is 1/881, and from sample
    // 881 on it holds exactly 1.
    EXPECT_NEAR (pieces[1], 1.0f / 881.0f, 1.0e-6f);
    EXPECT_EQ (pieces[881], 1.0f);
    EXPECT_EQ (pieces.back(), 1.0f);
}

TEST_F (RampFixture, ANewTargetMidRampContinuesFromTheValueReached)
{
    rampTo (ramp (0), 1.0f, 100, false);
    const auto first = render ({ 50 });
    rampTo (ramp (0), -1.0f, 100, false);
    // Starting from 0, first[49] is 0.49 and second[0] is 0.50; the new 100-sample ramp starts
    // there, so second[99] is -1 + 1.5/100 = -0.985 and second[100] is -1.
    const auto second = render ({ 100, 10 });

    const float step = first[1] - first[0];
    EXPECT_NEAR (second[0], first.back() + step, 1.0e-6f);
    EXPECT_NEAR (second[99], -1.0f + (second[0] + 1.0f) / 100.0f, 1.0e-5f);
    EXPECT_EQ (second[100], -1.0f);
}

TEST_F (RampFixture, AJumpRefillsTheBufferEvenAtTheSameCallLength)
{
    // Two renders leave the ramp at rest with a 64-sample buffer, so the next call has the same
    // length as the last.
    render ({ 64, 64 });
    // A length of 0 is a jump, and every sample of the next 64-sample call must hold the new
    // value.
    rampTo (ramp (0), 5.0f, 0, false);
    const auto samples = render ({ 64 });

    for (auto s : samples)
        EXPECT_EQ (s, 5.0f);
}

TEST_F (RampFixture, ARestingRampIsWrittenOnlyWhenTheCallLengthChanges)
{
    list.renderRamps (64, buffers);
    // The flag is cleared here so the next two renders show whether they rewrote the buffer.
    buffers.entry (0)->changed = false;

    list.renderRamps (64, buffers);
    EXPECT_FALSE (buffers.entry (0)->changed);

    list.renderRamps (32, buffers);
    EXPECT_TRUE (buffers.entry (0)->changed);
}

TEST_F (RampFixture, IntegerRampsEndOnTheRoundedTarget)
{
    // The last argument marks an integer ramp: the buffer ends on 3, the rounded target, while
    // pendingTarget keeps 2.6.
    rampTo (ramp (1), 2.6f, 10, true);
    list.renderRamps (20, buffers);

    EXPECT_EQ (buffers.samples (1)[19], 3.0f);
    EXPECT_EQ (ramp (1).pendingTarget.load(), 2.6f);
}

TEST_F (RampFixture, ARaisedChangeCounterRestartsTowardsThePendingTarget)
{
    // With a 10-sample ramp from 0 to 4, sample 5 is 0 + 4 × 5/10 = 2, and sample 11 holds the end
    // value of 4.
    list.rampSamples = 10;
    ramp (0).pendingTarget = 4.0f;
    // A raised counter, followed by applyRampRestarts, restarts the ramp towards pendingTarget.
    ramp (0).changeCounter++;
    list.applyRampRestarts();
    const auto samples = render ({ 12 });

    EXPECT_EQ (samples[0], 0.0f);
    EXPECT_NEAR (samples[5], 2.0f, 1.0e-6f);
    EXPECT_EQ (samples[11], 4.0f);
}

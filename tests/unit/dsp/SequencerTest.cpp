/*
 * Drives the step sequencer through StepHost at 44100 Hz and checks which steps fire, when, and
 * with which values: the default pattern, held values between pulses, sequence length, steps per
 * beat, pre-roll, stopping and restarting, humanising and clamping of control values. The tests
 * read the host's recorded hits and values and the sequencer's own state.
 */
#include "StepHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kRate = 44100.0;
// Half a second at kRate; at four steps per beat a step lasts 5512.5 samples.
constexpr std::int64_t kSamplesPerBeat = 22050;
} // namespace

TEST (Sequencer, DefaultPatternGivesOneKickPerBeat)
{
    StepHost host (kRate);
    host.useDefaultPattern();
    // Stopping 10 samples short of beat 16 leaves exactly 64 pulses, four per beat.
    host.run (16 * kSamplesPerBeat - 10);

    ASSERT_EQ (host.hits.size(), 64u);
    int kicks = 0;

    for (size_t j = 0; j < host.hits.size(); ++j)
    {
        const auto& hit = host.hits[j];
        EXPECT_EQ (hit.step, (int) (j % 16));
        // Only every fourth step carries 127; the rest fire with 0, and j % 16 checks the step
        // index wraps.
        EXPECT_EQ (hit.value, j % 4 == 0 ? 127.0f : 0.0f) << "step " << j;

        if (hit.value > 0.0f)
        {
            ++kicks;
            // On the beat's own sample.
            EXPECT_EQ (hit.sample, (std::int64_t) (j / 4) * kSamplesPerBeat);
        }
    }

    EXPECT_EQ (kicks, 16);
}

TEST (Sequencer, HeldValueLastsUntilTheNextPulse)
{
    StepHost host (kRate);

    for (int i = 0; i < Sequencer::maxSteps; ++i)
        host.sequencer.setStepValue (i, (float) (i + 1));

    host.render (4096);
    EXPECT_EQ (host.values[4095], 1.0f);

    // Step 1 fires at host sample 5513, index 1417 of the second block.
    host.render (4096);
    EXPECT_EQ (host.values[0], 1.0f);
    EXPECT_EQ (host.values[1416], 1.0f);
    EXPECT_EQ (host.values[1417], 2.0f);
    EXPECT_EQ (host.values[4095], 2.0f);
    EXPECT_EQ (host.sequencer.heldValue, 2.0f);
}

TEST (Sequencer, LengthRepeatsTheFirstSteps)
{
    StepHost host (kRate);

    for (int i = 0; i < Sequencer::maxSteps; ++i)
        host.sequencer.setStepValue (i, i < 4 ? (float) (10 * (i + 1)) : 99.0f);

    host.sequencer.setLength (4);
    // Four beats of four steps give 16 pulses, which with length 4 walk steps 0 to 3 four times.
    host.run (4 * kSamplesPerBeat - 10);

    ASSERT_EQ (host.hits.size(), 16u);

    for (size_t j = 0; j < host.hits.size(); ++j)
    {
        EXPECT_EQ (host.hits[j].step, (int) (j % 4));
        EXPECT_EQ (host.hits[j].value, (float) (10 * (j % 4 + 1)));
    }
}

TEST (Sequencer, StepsPerBeatThreeAndSixWalkEveryStep)
{
    for (const double steps : { 3.0, 6.0 })
    {
        SCOPED_TRACE (steps);
        StepHost host (kRate);

        for (int i = 0; i < Sequencer::maxSteps; ++i)
            host.sequencer.setStepValue (i, (float) i);

        host.setStepsPerBeat (steps);
        host.run (8 * kSamplesPerBeat - 10);

        // Eight beats at 3 or 6 steps per beat give 24 or 48 pulses, and the values show every
        // step is visited in order.
        ASSERT_EQ (host.hits.size(), (size_t) (8 * steps));

        for (size_t j = 0; j < host.hits.size(); ++j)
            EXPECT_EQ (host.hits[j].value, (float) (j % 16)) << "step " << j;
    }
}

TEST (Sequencer, PreRollIsSilent)
{
    StepHost host (kRate);

    for (int i = 0; i < Sequencer::maxSteps; ++i)
        host.sequencer.setStepValue (i, 100.0f);

    // Five beats of pre-roll cross step -16, a whole sequence before position 0.
    host.startPosition = -5.0;
    host.run (7 * kSamplesPerBeat - 10);

    // Seven beats of four pulses; the first 20 fall in the five beats before position 0 and must
    // be silent.
    ASSERT_EQ (host.hits.size(), 28u);

    for (size_t j = 0; j < host.hits.size(); ++j)
        EXPECT_EQ (host.hits[j].value, j < 20 ? 0.0f : 100.0f) << "pulse " << j;
}

TEST (Sequencer, CurrentStepStartsAtMinusOneAndSurvivesAStop)
{
    StepHost host (kRate);
    EXPECT_EQ (host.sequencer.getCurrentStep(), -1);

    // Pulses at samples 0, 5513 and 11025 fall within 11124 samples, so the current step is 2.
    host.run (2 * 5512 + 100);
    EXPECT_EQ (host.sequencer.getCurrentStep(), 2);

    host.reported.playing = false;
    host.render (512);
    EXPECT_EQ (host.sequencer.getCurrentStep(), 2);

    host.sequencer.heldValue = 5.0f;
    host.sequencer.restart();
    EXPECT_EQ (host.sequencer.getCurrentStep(), -1);
    EXPECT_EQ (host.sequencer.heldValue, 0.0f);
    // Restart clears the held value and lastDeviation as well as the current step.
    EXPECT_EQ (host.sequencer.lastDeviation, 0.0f);
}

TEST (Sequencer, HumaniseDeviatesWithinItsPercentage)
{
    StepHost host (kRate);

    for (int i = 0; i < Sequencer::maxSteps; ++i)
        host.sequencer.setStepValue (i, 64.0f);

    host.sequencer.humanise = 10.0f;
    host.run (16 * kSamplesPerBeat);

    bool varied = false;

    for (const auto& hit : host.hits)
    {
        // Every hit stays within 0.1 of 64, with a small margin for float rounding.
        EXPECT_LE (std::abs (hit.value - 64.0f), 0.1f + 1.0e-6f);
        varied = varied || hit.value != 64.0f;
    }

    EXPECT_TRUE (varied);
}

TEST (Sequencer, ControlValuesAreKeptInRange)
{
    Sequencer sequencer;

    struct LengthCase { int requested; int expected; };

    // Lengths are clamped to 1 through 16.
    for (const auto c : { LengthCase { 4, 4 }, LengthCase { 0, 1 }, LengthCase { -7, 1 }, LengthCase { 17, 16 },
                          LengthCase { 1000, 16 }, LengthCase { 16, 16 } })
    {
        sequencer.setLength (c.requested);
        EXPECT_EQ (sequencer.getLength(), c.expected) << c.requested;
    }

    struct ValueCase { int index; float value; float expected; };

    // Values are clamped to 0 through 127, and NaN becomes 0.
    for (const auto c : { ValueCase { 0, 64.0f, 64.0f }, ValueCase { 0, 300.0f, 127.0f }, ValueCase { 0, -3.0f, 0.0f },
                          ValueCase { 0, std::numeric_limits<float>::quiet_NaN(), 0.0f }, ValueCase { 15, 12.0f, 12.0f } })
    {
        sequencer.setStepValue (c.index, c.value);
        EXPECT_EQ (sequencer.getStepValue (c.index), c.expected);
    }

    // Indices outside the sixteen steps are ignored.
    sequencer.setStepValue (-1, 50.0f);
    sequencer.setStepValue (16, 50.0f);
    EXPECT_EQ (sequencer.getStepValue (-1), 0.0f);
    EXPECT_EQ (sequencer.getStepValue (16), 0.0f);

    // A zero steps-per-beat request must still leave a positive rate.
    sequencer.setStepsPerBeat (0.0);
    EXPECT_GT (sequencer.getStepsPerBeat(), 0.0);
}

TEST (Sequencer, LengthOneRepeatsTheFirstStep)
{
    StepHost host (kRate);
    host.sequencer.setStepValue (0, 33.0f);
    host.sequencer.setStepValue (1, 99.0f);
    // Length 0 is clamped to 1, so only step 0 repeats and step 1's 99 is never heard.
    host.sequencer.setLength (0);
    host.run (2 * kSamplesPerBeat - 10);

    // Two beats minus 10 samples give 8 pulses.
    ASSERT_EQ (host.hits.size(), 8u);

    for (const auto& hit : host.hits)
    {
        EXPECT_EQ (hit.step, 0);
        EXPECT_EQ (hit.value, 33.0f);
    }
}

#include "StepHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kRate = 44100.0;

/** The exact sample at which step k begins. */
double boundary (const StepHost& host, std::int64_t step)
{
    return (double) step * host.samplesPerStep();
}

/** Every step j from 0 fired once, on the first sample at or after its boundary (odd steps
    delayed by swing): pulse j within [boundary + delay, boundary + delay + 1). */
void expectStepsOnGrid (const StepHost& host, double swing, double tolerance = 0.0)
{
    const auto pulses = host.pulseSamples();
    const auto stepLength = host.samplesPerStep();

    for (size_t j = 0; j < pulses.size(); ++j)
    {
        const auto delay = (j % 2 == 1) ? swing * stepLength : 0.0;
        const auto ideal = boundary (host, (std::int64_t) j) + delay;
        EXPECT_GE ((double) pulses[j], ideal - 1.0e-6 - tolerance) << "step " << j;
        EXPECT_LT ((double) pulses[j], ideal + 1.0 + tolerance) << "step " << j;

        if (::testing::Test::HasFailure())
            return;
    }
}
} // namespace

TEST (Clock, StraightStepsAlternate5512And5513SamplesApart)
{
    StepHost host (kRate);
    host.run (16 * 22050 - 10);

    const auto pulses = host.pulseSamples();
    ASSERT_EQ (pulses.size(), 64u);
    EXPECT_EQ (pulses[0], 0);

    // Step boundaries lie 5512.5 samples apart: step 1 fires on sample 5513, step 2 on 11025.
    for (size_t j = 1; j < pulses.size(); ++j)
    {
        const auto gap = pulses[j] - pulses[j - 1];
        EXPECT_EQ (gap, j % 2 == 0 ? 5512 : 5513) << "pulse " << j;
    }

    expectStepsOnGrid (host, 0.0);
}

TEST (Clock, EveryStepFiresOnceForEachStepsPerBeat)
{
    for (const double steps : { 2.0, 3.0, 4.0, 6.0, 8.0 })
    {
        SCOPED_TRACE (steps);
        StepHost host (kRate);
        host.setStepsPerBeat (steps);
        host.run (8 * 22050 - 10);

        EXPECT_EQ (host.hits.size(), (size_t) (8 * steps));
        expectStepsOnGrid (host, 0.0);
    }
}

TEST (Clock, GrooveDelaysOddStepsByHalfAStep)
{
    StepHost host (kRate);
    host.clock.setSwing (0.5);
    host.run (20000);

    const auto pulses = host.pulseSamples();
    ASSERT_GE (pulses.size(), 4u);
    EXPECT_EQ (pulses[1], 8269);
    EXPECT_EQ (pulses[2], 11025);
    EXPECT_EQ (pulses[3], 19294); // 16537.5 + 2756.25
}

TEST (Clock, SwingDoesNotDriftOverFiveMinutes)
{
    StepHost host (kRate);
    host.clock.setSwing (0.5);
    host.run ((std::int64_t) (5.5 * 60.0 * kRate) - 10);

    const auto pulses = host.pulseSamples();
    ASSERT_EQ (pulses.size(), (size_t) std::ceil (5.5 * 60.0 * 2.0 * 4.0));
    expectStepsOnGrid (host, 0.5);

    // In the sixth minute the odd steps still come half a step late.
    const auto stepLength = host.samplesPerStep();

    for (size_t j = pulses.size() - 200; j < pulses.size(); ++j)
        if (j % 2 == 1)
        {
            EXPECT_NEAR (((double) pulses[j] - boundary (host, (std::int64_t) j)) / stepLength, 0.5, 0.01);
        }
}

TEST (Clock, StraightStepsStayWithinASampleAfter25Minutes)
{
    StepHost host (kRate);
    host.run ((std::int64_t) (25.0 * 60.0 * kRate) - 10);

    EXPECT_EQ (host.hits.size(), (size_t) (25 * 60 * 2 * 4));
    expectStepsOnGrid (host, 0.0);
}

TEST (Clock, SwingHoldsFarIntoTheSong)
{
    // Far past 2^31 samples from the song's start.
    struct Case { double rate; double startBeat; };

    for (const auto c : { Case { 44100.0, 100000.0 }, Case { 384000.0, 20000.0 }, Case { 8000.0, 5.0e6 } })
    {
        SCOPED_TRACE (c.rate);
        StepHost host (c.rate);
        host.clock.setSwing (0.5);
        host.startPosition = c.startBeat;
        host.run ((std::int64_t) (4.0 * 60.0 / host.bpm * c.rate) - 10);

        ASSERT_EQ (host.hits.size(), 16u);
        expectStepsOnGrid (host, 0.5);
    }
}

TEST (Clock, HostBlockSizesDoNotChangeThePulses)
{
    for (const double swing : { 0.0, 0.5, 0.3 })
    {
        SCOPED_TRACE (swing);
        const auto length = (std::int64_t) (30.0 * kRate) - 10;

        StepHost regular (kRate);
        regular.clock.setSwing (swing);
        regular.run (length, { 512 });

        StepHost odd (kRate);
        odd.clock.setSwing (swing);
        odd.run (length, { 1, 7, 333, 4096, 0, 1000, 4097, 65, 8191 });

        EXPECT_EQ (regular.pulseSamples(), odd.pulseSamples());
        EXPECT_EQ (regular.hits.size(), 240u);
    }
}

TEST (Clock, BlockStartingMidStepWaitsForTheNextBoundary)
{
    StepHost host (kRate);
    host.startPosition = 0.1;
    host.run (22050);

    const auto pulses = host.pulseSamples();
    ASSERT_FALSE (pulses.empty());
    // Step 1 begins at 0.25 beats, 3307.5 samples in.
    EXPECT_EQ (pulses[0], 3308);
}

TEST (Clock, TransportStartingOnABoundaryFiresAtOnce)
{
    StepHost host (kRate);
    host.startPosition = 0.25;
    host.run (1000);

    ASSERT_EQ (host.hits.size(), 1u);
    EXPECT_EQ (host.hits[0].sample, 0);
}

TEST (Clock, StoppedTransportGivesNoPulsesAndClearsTheLatch)
{
    StepHost host (kRate);
    host.clock.setSwing (0.5);

    // Up to a quarter into step 1: its boundary is latched, its swung pulse still due.
    host.run (5512 + 1378);
    ASSERT_EQ (host.hits.size(), 1u);
    ASSERT_TRUE (host.clock.stepLatch);

    host.reported.playing = false;

    for (int i = 0; i < 100; ++i)
        host.render (512);

    EXPECT_EQ (host.hits.size(), 1u);
    EXPECT_FALSE (host.clock.stepLatch);
    EXPECT_EQ (host.sequencer.getCurrentStep(), 0);

    // Resuming inside step 1 skips it: the next pulse is step 2's.
    host.reported.playing = true;
    host.run (6000);
    ASSERT_EQ (host.hits.size(), 2u);
    EXPECT_EQ (host.hits[1].sample, 11025);
}

TEST (Clock, NeverPlayingGivesNoPulses)
{
    StepHost host (kRate);
    host.reported.playing = false;

    for (int i = 0; i < 200; ++i)
        host.render (512);

    EXPECT_TRUE (host.hits.empty());
}

TEST (Clock, UnusableTempoKeepsTheLastOneAndThePatternResumes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    StepHost steady (kRate);
    steady.run (22050 + 5 * 512 + 4 * 22050);

    // Tempos that are no tempo at all keep the last one; absurdly fast ones are limited, which
    // changes the pulses of those blocks only.
    struct Case { double tempo; bool keepsLast; };

    for (const auto c : { Case { 0.0, true }, Case { -1.0, true }, Case { nan, true }, Case { infinity, true },
                          Case { -infinity, true }, Case { 1.0e9, false }, Case { 1.0e300, false },
                          Case { 1.0e-300, false } })
    {
        SCOPED_TRACE (c.tempo);
        StepHost host (kRate);
        host.run (22050);

        host.reported.tempo = c.tempo;
        host.run (5 * 512);

        for (const auto& hit : host.hits)
            ASSERT_TRUE (std::isfinite (hit.value));

        host.reported.tempo = 120.0;
        const auto before = host.hits.size();
        host.run (4 * 22050);

        if (c.keepsLast)
        {
            EXPECT_EQ (host.pulseSamples(), steady.pulseSamples());
            continue;
        }

        // From the next boundary on the pulses are back on the grid.
        ASSERT_GE (host.hits.size(), before + 16);
        const auto stepLength = host.samplesPerStep();

        for (auto j = host.hits.size() - 15; j < host.hits.size(); ++j)
        {
            const auto sample = (double) host.hits[j].sample;
            const auto step = std::floor (sample / stepLength);
            EXPECT_LT (sample, step * stepLength + 1.0);
            EXPECT_EQ (host.hits[j].step, (int) step % 16);
        }
    }
}

TEST (Clock, UnusablePositionsDoNotBreakTheClock)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    for (const double bad : { nan, infinity, -infinity, 1.0e300, -1.0e300, 3.0e10, -3.0e10 })
    {
        SCOPED_TRACE (bad);
        StepHost host (kRate);
        host.reportedPosition = [bad] (std::int64_t) { return bad; };
        host.run (5 * 512);

        // Limited before any conversion to ticks or steps.
        EXPECT_LE (std::abs (host.clock.hostTransport.position), transport::kMaxPosition);
        EXPECT_LE (std::abs (host.sequencer.hostTransport.position), transport::kMaxPosition);

        host.reportedPosition = nullptr;
        const auto before = host.hits.size();
        host.run (2 * 22050);
        EXPECT_GE (host.hits.size(), before + 7);
    }
}

TEST (Clock, ControlValuesAreKeptInRange)
{
    Clock clock;

    struct Case { double requested; double expected; };

    for (const auto c : { Case { 4.0, 4.0 }, Case { 0.0, 1.0 }, Case { -3.0, 1.0 }, Case { 1000.0, 96.0 },
                          Case { std::numeric_limits<double>::quiet_NaN(), 96.0 }, Case { 6.0, 6.0 } })
    {
        clock.setStepsPerBeat (c.requested);
        EXPECT_EQ (clock.getStepsPerBeat(), c.expected) << c.requested;
    }

    clock.setSwing (0.25);
    clock.setSwing (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (clock.getSwing(), 0.25);

    // Steps per beat at the limits still give a usable grid.
    float pulses[4096];

    for (const double steps : { 1.0, 96.0 })
    {
        clock.setStepsPerBeat (steps);
        clock.hostTransport.playing = true;
        clock.hostTransport.position = 0.0;
        clock.process (pulses, 4096, 0);
    }
}

// A host that loops a region plays its first step on the first sample of every pass, whether its
// blocks end on the loop's end or run across it, and never the step after the loop's end.
TEST (Clock, EveryPassOfALoopStartsWithItsFirstStep)
{
    struct Case
    {
        const char* what;
        double loopEnd;
        int length;
        std::vector<int> blockSizes;
    };

    const Case cases[] = {
        { "half bar, blocks end on the loop's end", 2.0, 16, { 441 } },
        { "half bar, blocks across the loop's end", 2.0, 16, { 512 } },
        { "half bar, odd blocks", 2.0, 16, { 1000, 7, 333, 4096, 1 } },
        { "twelve steps in a bar", 4.0, 12, { 512 } },
        { "twelve steps in a bar, blocks end on the loop's end", 4.0, 12, { 441 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StepHost host (kRate);

        for (int i = 0; i < Sequencer::maxSteps; ++i)
            host.sequencer.setStepValue (i, (float) (i + 1));

        host.sequencer.setLength (c.length);
        host.reported.looping = true;
        host.reported.loopStart = 0.0;
        host.reported.loopEnd = c.loopEnd;

        const auto passSamples = (std::int64_t) (c.loopEnd * 22050.0);
        const int passes = 5;
        host.run (passes * passSamples, c.blockSizes);

        // Every step of every pass, on its own boundary sample, with its own value.
        const auto stepsPerPass = (int) (c.loopEnd * 4.0);
        ASSERT_EQ (host.hits.size(), (size_t) (passes * stepsPerPass));

        for (size_t j = 0; j < host.hits.size(); ++j)
        {
            const auto pass = (std::int64_t) j / stepsPerPass;
            const auto step = (int) j % stepsPerPass;
            const auto& hit = host.hits[j];

            EXPECT_EQ (hit.sample, pass * passSamples + (std::int64_t) std::ceil (step * 5512.5)) << "pass " << pass << " step " << step;
            EXPECT_EQ (hit.step, step % c.length) << "pass " << pass << " step " << step;
            EXPECT_EQ (hit.value, (float) (step % c.length + 1)) << "pass " << pass << " step " << step;
        }
    }
}

// A host that says it plays but reports no position, or the same one block after block, does not
// move: no boundary is crossed again and again.
TEST (Clock, AStalledPositionFiresNoStepsOfItsOwn)
{
    struct Case
    {
        const char* what;
        bool reportsPosition;
        double frozenAt;
        std::vector<std::int64_t> pulses;
    };

    // A start at beat 0.24 plays the boundary at 0.25 in its first block, as any start there does;
    // a start on the boundary plays that step at once.
    const Case cases[] = {
        { "frozen before a boundary", true, 0.24, { 221 } },
        { "frozen on a boundary", true, 0.25, { 0 } },
        { "no position", false, 0.0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StepHost host (kRate);

        for (int i = 0; i < Sequencer::maxSteps; ++i)
            host.sequencer.setStepValue (i, i < 4 ? 127.0f : 0.0f);

        host.reported.positionKnown = c.reportsPosition;
        const double frozen = c.frozenAt;
        host.reportedPosition = [frozen] (std::int64_t) { return frozen; };
        host.run (200 * 512);

        EXPECT_EQ (host.pulseSamples(), c.pulses);
    }

    // When the position moves on again, the steps follow it.
    StepHost host (kRate);
    host.reportedPosition = [] (std::int64_t) { return 0.1; };
    host.run (50 * 512);
    ASSERT_TRUE (host.hits.empty());

    host.reportedPosition = nullptr;
    host.startPosition = 0.1 - 50.0 * 512.0 / 22050.0;
    host.run (22050);
    ASSERT_FALSE (host.hits.empty());
    EXPECT_EQ (host.hits[0].sample, 50 * 512 + 3308);
}

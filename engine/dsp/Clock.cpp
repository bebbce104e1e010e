#include "engine/dsp/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace transport
{
double usableTempo (double hostTempo, double lastTempo, double sampleRate, double stepsPerBeat) noexcept
{
    auto result = (std::isfinite (hostTempo) && hostTempo > 0.0) ? hostTempo : lastTempo;

    // A step must last at least one sample, or the tick grid outruns the samples.
    const auto fastest = 60.0 * sampleRate / stepsPerBeat;

    if (fastest > 0.0 && result > fastest)
        result = fastest;

    return result;
}

double usableStepsPerBeat (double stepsPerBeat, double fallback) noexcept
{
    if (! std::isfinite (stepsPerBeat))
        return fallback;

    return std::clamp (stepsPerBeat, 1.0, 96.0);
}

namespace
{
// Positions this close to a loop's end count as its end, as grid lines do for ticks and steps.
constexpr double kLoopTolerance = 1.0e-9;
} // namespace

StretchTimeline::StretchTimeline (double blockPosition, double stretchStart, double samplesToBeats,
                                  bool hostLoops, double loopStartPosition, double loopEndPosition) noexcept
    : beatsPerSample (samplesToBeats)
{
    const auto blockStart = usablePosition (blockPosition);
    start = blockStart + stretchStart * beatsPerSample;

    const auto usableLoop = std::isfinite (loopStartPosition) && std::isfinite (loopEndPosition)
                         && std::abs (loopStartPosition) <= kMaxPosition && std::abs (loopEndPosition) <= kMaxPosition
                         && loopEndPosition - loopStartPosition > kLoopTolerance;

    // A host that plays on beyond its loop, or starts before it, is not looping there.
    loops = hostLoops && usableLoop && blockStart >= loopStartPosition - kLoopTolerance
         && blockStart < loopEndPosition + kLoopTolerance;

    loopStart = loopStartPosition;
    loopLength = loopEndPosition - loopStartPosition;
}

double StretchTimeline::raw (std::int64_t i) const noexcept
{
    return usablePosition (start + (double) i * beatsPerSample);
}

std::int64_t StretchTimeline::passOf (std::int64_t i) const noexcept
{
    if (! loops)
        return 0;

    const auto intoLoop = raw (i) - loopStart + kLoopTolerance;

    if (intoLoop < loopLength)
        return 0;

    return floorToInt (intoLoop / loopLength);
}

double StretchTimeline::at (std::int64_t i) const noexcept
{
    const auto position = raw (i);
    const auto pass = passOf (i);

    if (pass == 0)
        return position;

    const auto intoPass = (position - loopStart) - (double) pass * loopLength;
    return loopStart + (intoPass > 0.0 ? intoPass : 0.0);
}

std::int64_t StretchTimeline::estimateSampleOf (double target, std::int64_t from) const noexcept
{
    const auto samples = std::ceil ((target - at (from)) / beatsPerSample);

    // Far away or not a number: any guess in range will do, the search finds the sample.
    if (! (samples > -1.0e15 && samples < 1.0e15))
        return samples > 0.0 ? std::numeric_limits<std::int64_t>::max() / 2 : from;

    return from + (std::int64_t) samples;
}

std::int64_t StretchTimeline::nextWrap (std::int64_t from, std::int64_t end) const noexcept
{
    if (! loops || from >= end)
        return end;

    const auto pass = passOf (from);
    const auto guess = estimateSampleOf (loopStart + loopLength - kLoopTolerance, from);
    return firstIndexWhere (from + 1, end, guess, [this, pass] (std::int64_t i) { return passOf (i) > pass; });
}
} // namespace transport

namespace
{
std::int64_t floorDivide (std::int64_t numerator, std::int64_t denominator) noexcept
{
    const auto quotient = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}
} // namespace

void Clock::reset()
{
}

void Clock::setTransport (const HostTransport& host) noexcept
{
    // The first tick after a start is a new one, even where the transport stopped before.
    if (! hostTransport.playing && host.playing)
        lastTick = -1;

    hostTransport = host;

    // A step latched before a stop never fires.
    if (! host.playing)
        stepLatch = false;
}

void Clock::setSwing (double newSwing) noexcept
{
    if (std::isfinite (newSwing))
        swing.store (std::clamp (newSwing, -1.0, 1.0), std::memory_order_relaxed);
}

void Clock::setStepsPerBeat (double newStepsPerBeat) noexcept
{
    const auto current = stepsPerBeat.load (std::memory_order_relaxed);
    stepsPerBeat.store (transport::usableStepsPerBeat (newStepsPerBeat, current), std::memory_order_relaxed);
}

struct Clock::Grid
{
    double ticks;
    std::int64_t ticksPerStep;
    double swing;
    double chance;

    double tickPosition (const transport::StretchTimeline& timeline, std::int64_t i) const noexcept
    {
        return transport::snapToGrid (ticks * timeline.at (i));
    }

    double intoStep (double tickPosition, std::int64_t step) const noexcept
    {
        return (tickPosition - (double) (step * ticksPerStep)) / (double) ticksPerStep;
    }
};

void Clock::judgeSample (const Grid& grid, const transport::StretchTimeline& timeline, std::int64_t i,
                         float* pulses) noexcept
{
    const auto tickPosition = grid.tickPosition (timeline, i);
    const auto tick = transport::floorToInt (tickPosition);

    if (tick != lastTick)
    {
        if (tick % grid.ticksPerStep == 0)
            stepLatch = true;

        lastTick = tick;
    }

    if (! stepLatch)
        return;

    const auto step = floorDivide (tick, grid.ticksPerStep);
    const auto intoStep = grid.intoStep (tickPosition, step);

    // Even steps (and negative odd ones) fire at once; odd steps wait for the swing.
    if (step % 2 != 1 || grid.swing < 0.0 || (intoStep >= grid.swing && intoStep < 0.95))
    {
        stepLatch = false;

        if (random.next() % 1001 <= grid.chance)
        {
            pulses[i] = 1.0f;
            ++numPulses;
        }
    }
}

void Clock::processPass (const Grid& grid, const transport::StretchTimeline& timeline, std::int64_t first,
                         std::int64_t end, float* pulses) noexcept
{
    judgeSample (grid, timeline, first, pulses);

    // The last tick position looked at: the search for a boundary that lies beyond the pass ends
    // on the pass's last sample, whose tick the pass leaves behind.
    std::int64_t lookedAt = -1;
    double lookedAtPosition = 0.0;
    const auto tickPositionAt = [&] (std::int64_t j)
    {
        if (j != lookedAt)
        {
            lookedAt = j;
            lookedAtPosition = grid.tickPosition (timeline, j);
        }

        return lookedAtPosition;
    };

    // Between the samples judged here the tick only moves within a step, so nothing latches or
    // fires there.
    for (auto i = first;;)
    {
        const auto step = floorDivide (lastTick, grid.ticksPerStep);
        const auto nextBoundary = (double) ((step + 1) * grid.ticksPerStep);

        auto next = firstIndexWhere (i + 1, end, timeline.estimateSampleOf (nextBoundary / grid.ticks, i),
                                     [&] (std::int64_t j) { return tickPositionAt (j) >= nextBoundary; });

        // A latched odd step waits for its swing delay, unless its window has passed already.
        if (stepLatch && grid.intoStep (tickPositionAt (i), step) < grid.swing)
        {
            const auto due = ((double) step + grid.swing) * (double) grid.ticksPerStep;
            next = firstIndexWhere (i + 1, next, timeline.estimateSampleOf (due / grid.ticks, i),
                                    [&] (std::int64_t j) { return grid.intoStep (tickPositionAt (j), step) >= grid.swing; });
        }

        if (next >= end)
        {
            if (i < end - 1)
                lastTick = transport::floorToInt (tickPositionAt (end - 1));

            return;
        }

        judgeSample (grid, timeline, next, pulses);
        i = next;
    }
}

void Clock::process (float* pulses, std::uint64_t count, std::uint64_t startSample) noexcept
{
    const auto steps = stepsPerBeat.load (std::memory_order_relaxed);

    lastTempo = transport::usableTempo (hostTransport.tempo, lastTempo, sampleRate, steps);

    const auto beatsPerSample = lastTempo / 60.0 * (1.0 / sampleRate);
    const auto ticks = (double) std::max (1, ticksPerBeat);
    const Grid grid { ticks, std::max<std::int64_t> (1, std::llround (ticks / steps)),
                      swing.load (std::memory_order_relaxed), std::round (probability * 10.0) };

    const auto n = (std::int64_t) std::min<std::uint64_t> (count, (std::uint64_t) std::numeric_limits<std::int32_t>::max());
    std::fill (pulses, pulses + n, 0.0f);
    numPulses = 0;

    const bool playing = hostTransport.playing;
    const bool startsPlaying = playing && ! wasPlaying;
    wasPlaying = playing;

    if (startsPlaying)
    {
        havePreviousBlock = false;
        wrapPending = false;
    }

    auto& position = hostTransport.position;
    const transport::StretchTimeline timeline (position, (double) startSample, beatsPerSample, hostTransport.looping,
                                               hostTransport.loopStart, hostTransport.loopEnd);
    const auto hostPosition = transport::usablePosition (position);

    // Where the next stretch starts: the block goes on from there.
    position = timeline.at (n);

    if (n == 0 || ! playing)
        return;

    // A host that reports no position, or the same one block after block, is not moving: only a
    // position that moves on (or wraps with the loop) may cross a boundary.
    if (startSample == 0)
    {
        const bool continues = havePreviousBlock && std::abs (hostPosition - expectedPosition) <= 0.5 * beatsPerSample;
        blockStalled = ! hostTransport.positionKnown || (havePreviousBlock && hostPosition == previousBlockPosition && ! continues);

        if (! blockStalled)
        {
            // The previous block ended on the loop's end and this one starts its next pass.
            if (wrapPending && continues)
                startPass();

            previousBlockPosition = hostPosition;
            havePreviousBlock = true;
        }
    }

    if (blockStalled)
        return;

    for (std::int64_t first = 0; first < n;)
    {
        const auto end = timeline.nextWrap (first, n);

        if (timeline.passOf (first) > 0)
            startPass();

        processPass (grid, timeline, first, end, pulses);
        first = end;
    }

    expectedPosition = position;
    wrapPending = timeline.passOf (n) > timeline.passOf (n - 1);
}

void Clock::startPass() noexcept
{
    // A step latched beyond the loop's end is dropped there, and the loop's start counts as a new
    // tick even when it equals the last one.
    stepLatch = false;
    lastTick = std::numeric_limits<std::int64_t>::min();
}

#pragma once

#include "engine/dsp/HostTransport.h"
#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/RandomGenerator.h"

#include <atomic>
#include <cstdint>

namespace transport
{
/** Host positions are limited to this many quarter notes either side of 0 before any integer
    conversion (about 15 years at 120 bpm), so ticks and step numbers always fit 64 bits. */
constexpr double kMaxPosition = 1.0e9;

/** The host's position in quarter notes made safe to convert: non-finite values give 0, huge
    ones are limited to +/- kMaxPosition. */
inline double usablePosition (double position) noexcept
{
    if (! (position - position == 0.0)) // not finite
        return 0.0;

    return position < -kMaxPosition ? -kMaxPosition : (position > kMaxPosition ? kMaxPosition : position);
}

/** floor() of a value within +/- 2^62, without a library call (these run for every sample). */
inline std::int64_t floorToInt (double value) noexcept
{
    const auto truncated = (std::int64_t) value;
    return (double) truncated > value ? truncated - 1 : truncated;
}

/** The tempo the units run at: the host's tempo when it is finite and above 0, otherwise the
    last usable one; never so fast that a step lasts less than one sample. */
double usableTempo (double hostTempo, double lastTempo, double sampleRate, double stepsPerBeat) noexcept;

/** A position in grid units (ticks or steps) moved onto the nearest grid line when it lies
    within rounding error of it, so a boundary is found on the same sample whatever the host's
    block size and whichever unit measures it. */
inline double snapToGrid (double gridPosition) noexcept
{
    const auto nearest = (double) floorToInt (gridPosition + 0.5);
    const auto distance = gridPosition - nearest;
    return (distance < 1.0e-7 && distance > -1.0e-7) ? nearest : gridPosition;
}

/** Limits a steps-per-beat value to 1 ... 96 (one step per tick at most); non-finite values
    give the fallback. */
double usableStepsPerBeat (double stepsPerBeat, double fallback) noexcept;

/**
    The positions of the samples of one stretch: the host block's position moved on at the tempo,
    and, while the host loops and the block starts inside its loop, wrapped back to the loop's
    start at its end (within rounding error of it, like a grid line). Sample i of a stretch that
    starts s samples into the block lies at the block's position + (s + i) x beats per sample.
    Between two wraps the positions rise monotonically; each such run is one pass of the loop.
*/
class StretchTimeline
{
public:
    StretchTimeline (double blockPosition, double stretchStart, double beatsPerSample,
                     bool hostLoops, double loopStart, double loopEnd) noexcept;

    /** The position of sample i of the stretch, wrapped into the loop. */
    double at (std::int64_t i) const noexcept;

    /** How many loop ends lie between the stretch's start and sample i (0 without a loop). */
    std::int64_t passOf (std::int64_t i) const noexcept;

    /** The first sample at or after from (and before end) in a later pass than sample from;
        end when the pass does not change before it. */
    std::int64_t nextWrap (std::int64_t from, std::int64_t end) const noexcept;

    /** A rough sample index for a position within the pass of sample from. */
    std::int64_t estimateSampleOf (double target, std::int64_t from) const noexcept;

    double beatsPerSample = 0.0;

private:
    double raw (std::int64_t i) const noexcept;

    double start = 0.0;
    double loopStart = 0.0, loopLength = 0.0;
    bool loops = false;
};
} // namespace transport

/**
    Clock: follows the host's transport and emits a pulse (1.0) at the start of every sequencer
    step, delaying every second step by the swing.

    The beat is divided into 96 ticks. A step boundary is the first tick of a step; it sets a
    latch, and the latched step fires on the first sample where it may: even steps at once, odd
    steps once they are the swing delay into the step and less than 95 % through it. Every sample
    is judged at its own position, so a step fires on the first sample at or after its boundary.

    Only the samples where something can happen are looked at (a boundary, the end of a swing
    delay, a wrap of the host's loop); the rest of a stretch is known to stay silent.

    The host's position drives everything: while the host says it plays but reports no position,
    or reports the same position block after block, no step fires. While it loops, positions
    wrap back to the loop's start at its end, inside a block as well as between blocks, and a
    step latched beyond the loop's end is dropped there.

    The kernel hands over the host's tempo, position, play state and loop before each render
    (setTransport). Swing and steps per beat may be set from another thread.
*/
class Clock : public ProcessBlock
{
public:
    Clock() = default;

    /** Clock: does nothing (the transport state is the host's). */
    void reset() override;

    /** Clock: writes count pulses (1.0 or 0.0) for host samples start ... start + count - 1 of
        the block whose position is in the host transport. A call with start sample 0 begins a
        new host block. */
    void process (float* pulses, std::uint64_t count, std::uint64_t startSample) noexcept;

    /** Clock: sets the fraction of a step by which odd steps are delayed (0 ... 0.5 from
        "Groove"; below 0 nothing is delayed). Non-finite values are ignored. */
    void setSwing (double newSwing) noexcept;

    /** Clock: the swing in use, as a fraction of a step. */
    double getSwing() const noexcept { return swing.load (std::memory_order_relaxed); }

    /** Clock: sets the number of steps per beat (2, 3, 4, 6 or 8; limited to 1 ... 96). */
    void setStepsPerBeat (double newStepsPerBeat) noexcept;

    /** Clock: the steps per beat in use. */
    double getStepsPerBeat() const noexcept { return stepsPerBeat.load (std::memory_order_relaxed); }

    /** Clock: takes the host's transport for the next render. A transport that starts makes
        its first tick a new one; while it is stopped, a latched step is dropped. */
    void setTransport (const HostTransport& host) noexcept;

    /** Clock: the number of pulses the last call wrote. */
    int getNumPulses() const noexcept { return numPulses; }

    /** Clock: seeds the generator that decides whether a due step fires. */
    void seedRandom (std::uint32_t seed) noexcept { random.setSeed (seed); }

    /** Clock: percent chance that a due step fires (100: every step). */
    double probability = 100.0;
    /** Clock: resolution of the step grid, in ticks per beat. */
    int ticksPerBeat = 96;
    /** Clock: the host's transport, taken before each render; its position is left at the
        position after the last processed sample. */
    HostTransport hostTransport;
    /** Clock: the tick of the previous sample; -1 when the transport has just started. */
    std::int64_t lastTick = -1;
    /** Clock: a step boundary was reached and its pulse is still due. */
    bool stepLatch = false;

private:
    struct Grid;

    void judgeSample (const Grid& grid, const transport::StretchTimeline& timeline, std::int64_t i,
                      float* pulses) noexcept;
    void processPass (const Grid& grid, const transport::StretchTimeline& timeline, std::int64_t first,
                      std::int64_t end, float* pulses) noexcept;
    void startPass() noexcept;

    std::atomic<double> swing { 0.0 };
    std::atomic<double> stepsPerBeat { 4.0 };
    double lastTempo = 120.0;
    RandomGenerator random;

    // What the host did before: to tell a stalled position from one that moves on.
    bool wasPlaying = false;
    bool blockStalled = false;
    bool wrapPending = false;
    double previousBlockPosition = 0.0;
    double expectedPosition = 0.0;
    bool havePreviousBlock = false;
    int numPulses = 0;
};

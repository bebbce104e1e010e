#include "engine/dsp/Clock.h"

#include <algorithm>
#include <cmath>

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

void Clock::process (float* pulses, std::uint64_t count, std::uint64_t startSample) noexcept
{
    const auto steps = stepsPerBeat.load (std::memory_order_relaxed);
    const auto currentSwing = swing.load (std::memory_order_relaxed);

    lastTempo = transport::usableTempo (tempo, lastTempo, sampleRate, steps);

    const auto beatsPerSample = lastTempo / 60.0 * (1.0 / sampleRate);
    const auto ticks = (double) std::max (1, ticksPerBeat);
    const auto ticksPerStep = std::max<std::int64_t> (1, std::llround (ticks / steps));
    const auto chance = std::round (probability * 10.0);

    const auto start = transport::usablePosition (position) + (double) startSample * beatsPerSample;
    position = start;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        // Every sample's position comes from the block's own, so nothing drifts with time.
        const auto here = transport::usablePosition (start + (double) (i + 1) * beatsPerSample);
        const auto tickPosition = transport::snapToGrid (ticks * here);
        const auto tick = transport::floorToInt (tickPosition);

        if (tick != lastTick)
        {
            if (tick % ticksPerStep == 0)
                stepLatch = true;

            lastTick = tick;
        }

        auto fire = false;

        if (stepLatch)
        {
            const auto step = floorDivide (tick, ticksPerStep);
            const auto intoStep = (tickPosition - (double) (step * ticksPerStep)) / (double) ticksPerStep;

            // Even steps (and negative odd ones) fire at once; odd steps wait for the swing.
            if (step % 2 != 1 || currentSwing < 0.0 || (intoStep >= currentSwing && intoStep < 0.95))
            {
                stepLatch = false;
                fire = true;
            }
        }

        pulses[i] = (playing && fire && random.next() % 1001 <= chance) ? 1.0f : 0.0f;
        position = here;
    }
}

/*
 * Turns a pulse train into held step values. For each pulse sample, process finds that sample's
 * host position on a loop-aware timeline and picks the step it falls in. It outputs that step's
 * value plus a humanise deviation and holds it until the next pulse. Step values, length and steps
 * per beat are atomics, so another thread can set them while process reads them.
 */
#include "engine/dsp/Sequencer.h"

#include "engine/dsp/Clock.h"

#include <algorithm>
#include <cmath>

Sequencer::Sequencer()
{
    // A default-constructed std::atomic has no defined value before C++20, so each step starts at
    // an explicit 0.
    for (auto& value : stepValues)
        value.store (0.0f, std::memory_order_relaxed);
}

void Sequencer::reset()
{
}

void Sequencer::restart() noexcept
{
    currentStep.store (restartStep, std::memory_order_relaxed);
    heldValue = 0.0f;
    lastDeviation = 0.0f;
}

void Sequencer::setTransport (const HostTransport& host) noexcept
{
    hostTransport = host;
}

void Sequencer::setStepValue (int index, float value) noexcept
{
    if (index < 0 || index >= maxSteps || ! std::isfinite (value))
        return;

    stepValues[(size_t) index].store (std::clamp (value, 0.0f, 127.0f), std::memory_order_relaxed);
}

float Sequencer::getStepValue (int index) const noexcept
{
    if (index < 0 || index >= maxSteps)
        return 0.0f;

    return stepValues[(size_t) index].load (std::memory_order_relaxed);
}

void Sequencer::setLength (int newLength) noexcept
{
    length.store (std::clamp (newLength, 1, maxSteps), std::memory_order_relaxed);
}

void Sequencer::setStepsPerBeat (double newStepsPerBeat) noexcept
{
    const auto current = stepsPerBeat.load (std::memory_order_relaxed);
    stepsPerBeat.store (transport::usableStepsPerBeat (newStepsPerBeat, current), std::memory_order_relaxed);
}

void Sequencer::process (const float* pulses, float* values, std::uint64_t count, std::uint64_t startSample) noexcept
{
    const auto steps = stepsPerBeat.load (std::memory_order_relaxed);
    const auto stepsPlayed = (std::int64_t) std::clamp (length.load (std::memory_order_relaxed), 1, maxSteps);

    // The same tempo rule and the same positions as the clock, so a pulse always finds the step
    // that made it.
    lastTempo = transport::usableTempo (hostTransport.tempo, lastTempo, sampleRate, steps);

    // At 48000 Hz and 120 bpm this is (1 / 48000) * 2 = 1/24000 beat per sample.
    const auto beatsPerSample = (1.0 / sampleRate) * (lastTempo / 60.0);
    const transport::StretchTimeline timeline (hostTransport.position, (double) startSample, beatsPerSample,
                                               hostTransport.looping, hostTransport.loopStart, hostTransport.loopEnd);
    const auto n = (std::int64_t) count;
    // Carries the position past this call, so the next call continues where this one ended.
    hostTransport.position = timeline.at (n);

    std::int64_t held = 0;
    const auto pulseFrom = [pulses, n] (std::int64_t i)
    {
        return pulses != nullptr ? (std::int64_t) firstAboveZero (pulses, (std::uint64_t) i, (std::uint64_t) n) : n;
    };

    // Every sample above 0 is a pulse, so a pulse several samples wide triggers once per sample.
    // Null pulses give n and skip the loop.
    for (auto i = pulseFrom (0); i < n; i = pulseFrom (i + 1))
    {
        if (values != nullptr)
            std::fill (values + held, values + i, heldValue);

        // Maps 0 ... 32767 to -0.5 ... 0.5, then to ±humanise / 100; humanise 50 gives at most
        // ±0.5. The generator advances on each pulse, even at humanise 0.
        const auto deviation = ((float) random.next() / (float) RandomGenerator::maxValue - 0.5f)
                               * 2.0f * (humanise / 100.0f);
        lastDeviation = deviation;

        const auto stepNumber = transport::floorToInt (transport::snapToGrid (steps * timeline.at (i)));
        // With 4 steps per beat, beat 2.3 gives step number 9. C++ % keeps the sign, so a pre-roll
        // step number of -3 gives step -3; the stepNumber < 0 test below keeps it from indexing
        // stepValues.
        const auto step = stepNumber % stepsPlayed;
        currentStep.store ((int) step, std::memory_order_relaxed);

        // Pre-roll: every step before position 0 is silent, including those that land on a
        // multiple of the length.
        heldValue = stepNumber < 0 ? 0.0f
                                   : deviation + stepValues[(size_t) step].load (std::memory_order_relaxed);
        if (values != nullptr)
            values[i] = heldValue;

        // The next fill starts after the pulse sample, so the new value written there is not
        // overwritten.
        held = i + 1;
    }

    if (values != nullptr)
        std::fill (values + held, values + n, heldValue);
}

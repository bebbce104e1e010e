/*
 * Keeps a linear ramp as three atomics (target, step and remaining), so the value at any moment is
 * remaining × step + target, and it equals the target once remaining reaches 0. rampTo and snapTo
 * set a new course directly. applyRampRestart restarts the ramp towards the pending target when
 * the change counter was raised. ParameterBufferList grows its entries by id on demand.
 */
#include "engine/parameters/ParameterSmoother.h"

#include <cmath>

float ParameterRamp::currentValue() const noexcept
{
    // A ramp from 0 to 1 over 100 samples has step -0.01: with 100 samples remaining it reads 0,
    // and with 50 remaining it reads 0.5.
    return (float) remaining.load (std::memory_order_relaxed) * step.load (std::memory_order_relaxed)
           + target.load (std::memory_order_relaxed);
}

void ParameterRamp::snapTo (float value) noexcept
{
    pendingTarget.store (value, std::memory_order_relaxed);
    target.store (value, std::memory_order_relaxed);
    step.store (0.0f, std::memory_order_relaxed);
    remaining.store (0, std::memory_order_relaxed);
    constant.store (false, std::memory_order_relaxed);
}

void rampTo (ParameterRamp& ramp, float newTarget, std::uint64_t length, bool integer) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;

    ramp.pendingTarget.store (newTarget, relaxed);

    // Integer parameters ramp to the rounded value, while pendingTarget keeps the unrounded
    // request unless the ramp jumps.
    if (integer)
        newTarget = (float) (int) std::round (newTarget);

    if (length > 0)
    {
        // Start from where the old ramp stands, so a change mid-ramp never jumps.
        ramp.step.store ((ramp.currentValue() - newTarget) / (float) length, relaxed);
    }
    else
    {
        ramp.pendingTarget.store (newTarget, relaxed);
        ramp.constant.store (false, relaxed);
        ramp.step.store (0.0f, relaxed);
    }

    ramp.target.store (newTarget, relaxed);
    ramp.remaining.store (length, relaxed);
}

void applyRampRestart (ParameterRamp& ramp, std::uint64_t length) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto counter = ramp.changeCounter.load (relaxed);

    if (counter == ramp.appliedCounter.load (relaxed))
        return;

    // The counter read above is recorded first, so a raise that arrives during this restart leaves
    // the counters unequal and triggers another restart on a later call.
    ramp.appliedCounter.store (counter, relaxed);
    const float pending = ramp.pendingTarget.load (relaxed);

    if (length > 0)
    {
        ramp.step.store ((ramp.currentValue() - pending) / (float) length, relaxed);
        ramp.remaining.store (length, relaxed);
    }
    else
    {
        ramp.step.store (0.0f, relaxed);
        ramp.remaining.store (0, relaxed);
        ramp.constant.store (false, relaxed);
    }

    ramp.target.store (pending, relaxed);
}

ParameterSmoother::ParameterSmoother (bool smoothed, bool isInteger)
    : ramp (smoothed ? std::make_unique<ParameterRamp>() : nullptr), integer (isInteger)
{
}

// Creates every missing entry up to id, not only the entry for id itself.
void ParameterBufferList::ensureBuffer (int id)
{
    while ((int) entries.size() <= id)
        entries.push_back (std::make_unique<ParameterBuffer>());
}

const float* ParameterBufferList::samples (int id)
{
    ensureBuffer (id);
    return entries[(size_t) id]->samples;
}



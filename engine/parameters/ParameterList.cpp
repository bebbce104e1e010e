#include "engine/parameters/ParameterList.h"

#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <cstdlib>

void ParameterList::registerParameter (std::unique_ptr<Parameter> parameter)
{
    if (parameter->name.find (':') != std::string::npos)
        std::abort();

    auto& slot = byId.at ((size_t) parameter->id);

    // Replacing a slot would free a parameter that the host list and the ramps still point to.
    if (slot != nullptr)
        std::abort();

    auto* registered = parameter.get();
    slot = std::move (parameter);
    all.push_back (registered);

    if (auto* ramp = registered->smoother->ramp.get())
        smoothed.push_back ({ ramp, registered->id });
}

void ParameterList::registerDisplayValue (std::unique_ptr<ParameterUI> displayValue)
{
    auto& slot = byId.at ((size_t) displayValue->id);

    if (slot != nullptr)
        std::abort();

    slot = std::move (displayValue);
}

Parameter* ParameterList::getParameter (int id) const noexcept
{
    if (id < 0 || id >= (int) byId.size())
        return nullptr;

    return dynamic_cast<Parameter*> (byId[(size_t) id].get());
}

Parameter* ParameterList::findParameter (const std::string& parameterName) const noexcept
{
    for (auto* p : all)
        if (p->name == parameterName)
            return p;

    return nullptr;
}

void ParameterList::renderRamps (std::uint64_t count, ParameterBufferList& buffers) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    count = std::min (count, ParameterRamp::capacity);

    if (count == 0)
        return;

    const int n = (int) count;

    for (const auto& [ramp, id] : smoothed)
    {
        bool changed = false;
        bool constant = true;
        const auto remaining = ramp->remaining.load (relaxed);
        const float target = ramp->target.load (relaxed);

        if (remaining > 0)
        {
            const float step = ramp->step.load (relaxed);
            const float start = (float) remaining * step + target;

            vec::vectorSlope (ramp->buffer.get(), n, start, -step);
            // Holds the target exactly once the ramp arrives within the call.
            vec::thresholdLTInPlace (ramp->buffer.get(), n, std::min (start, target));
            vec::thresholdGTInPlace (ramp->buffer.get(), n, std::max (start, target));

            // A ramp started on another thread since the loads above is kept for the next call.
            auto expected = remaining;
            ramp->remaining.compare_exchange_strong (expected, remaining > count ? remaining - count : 0, relaxed);
            ramp->constant.store (false, relaxed);
            changed = true;
            constant = false;
        }
        else if (! ramp->constant.load (relaxed) || ramp->lastLength != count)
        {
            vec::set (target, ramp->buffer.get(), n);
            ramp->lastLength = count;

            // A jump on another thread since the loads above must be filled next call.
            if (ramp->target.load (relaxed) == target && ramp->remaining.load (relaxed) == 0)
                ramp->constant.store (true, relaxed);
            changed = true;
        }

        if (changed)
        {
            // Allocates only when the owner did not size the list beforehand.
            buffers.ensureBuffer (id);
            auto* entry = buffers.entry (id);
            entry->samples = ramp->buffer.get();
            entry->changed = true;
            entry->constant = constant;
        }
    }

    buffers.blockLength = count;
}

void ParameterList::applyRampRestarts() noexcept
{
    const auto length = rampSamples.load (std::memory_order_relaxed);

    // Restarts are rare: only a raised change counter costs a call.
    for (const auto& entry : smoothed)
        if (entry.ramp->changeCounter.load (std::memory_order_relaxed) != entry.ramp->appliedCounter.load (std::memory_order_relaxed))
            applyRampRestart (*entry.ramp, length);
}

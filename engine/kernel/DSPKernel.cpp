/*
 * Implements the shared kernel behaviour: binding a ParameterList and sizing the per-id display
 * arrays, routing each parameter change either straight to setParameterImmediate or into a ramp,
 * and drawing random values for every parameter not excluded. Without a bound list setParameter
 * ignores every change and randomise returns an empty result. The base hooks for random
 * constraints, name mapping, MIDI and processing keep values unchanged or only apply ramp
 * restarts.
 */
#include "engine/kernel/DSPKernel.h"

#include "engine/dsp/Conversions.h"

#include <algorithm>
#include <cmath>

float DSPKernel::constrainRandomValue (std::map<int, float>, int, float value)
{
    return value;
}

std::string DSPKernel::mapParameterName (std::string parameterName)
{
    return parameterName;
}

void DSPKernel::process (std::uint64_t, std::uint64_t, int)
{
    if (parameterList != nullptr)
        parameterList->applyRampRestarts();
}

void DSPKernel::handleMidi (const std::uint8_t*, int, std::int64_t)
{
}

void DSPKernel::bindParameterList (std::unique_ptr<ParameterList> list)
{
    // Only the first bind counts; a later list is destroyed when the parameter goes out of scope.
    if (bound)
        return;

    parameterList = std::move (list);
    const auto size = parameterList->byId.size();
    outputValues.clear();
    outputValues.resize (size);
    outputFlags.clear();
    outputFlags.resize (size);

    // Every id gets a flag starting at 0; display arrays are zero-filled and exist only for slots
    // with displayValueCount above 0, the others stay null.
    for (size_t id = 0; id < size; ++id)
    {
        outputFlags[id] = std::make_unique<std::atomic<char>> (0);

        if (const auto& slot = parameterList->byId[id]; slot != nullptr && slot->displayValueCount > 0)
        {
            outputValues[id] = std::make_unique<std::atomic<float>[]> ((size_t) slot->displayValueCount);

            for (int i = 0; i < slot->displayValueCount; ++i)
                outputValues[id][i].store (0.0f);
        }
    }

    bound = true;
}

void DSPKernel::setParameter (int id, float value, std::uint64_t rampArgument)
{
    auto* parameter = parameterList != nullptr ? parameterList->getParameter (id) : nullptr;

    // Unknown ids and NaN or infinite values are dropped.
    if (parameter == nullptr || ! std::isfinite (value))
        return;

    auto* smoother = parameter->smoother.get();
    const float scale = parameter->scale;

    if (! parameter->isSmoothed())
    {
        // Unsmoothed values are clamped to the scaled range, e.g. scale 1 and range 0 to 8 turn
        // 9.5 into 8; an integer ramp snaps to the rounded value.
        const float clamped = std::max (std::min (value, scale * parameter->maximum), scale * parameter->minimum);

        if (auto* ramp = smoother->ramp.get())
            ramp->snapTo (smoother->integer ? std::round (clamped) : clamped);
        else
            smoother->value.store (clamped, std::memory_order_relaxed);

        // The units use these values as indices and moduli: they get the clamped value.
        setParameterImmediate (id, clamped);
        return;
    }

    const auto length = (std::uint64_t) std::max ((double) rampLength.load (std::memory_order_relaxed),
                                                  (double) rampArgument);
    float target;

    // E.g. value 2.6 with four discrete values and maximum 5 rounds to 3 and picks
    // discreteValues[3]; the ±1e6 clamp keeps the float-to-int conversion in range. discreteIndex
    // keeps the unrounded value clamped to [0, maximum].
    if (! parameter->discreteValues.empty())
    {
        const int last = (int) parameter->discreteValues.size() - 1;
        const int index = std::clamp ((int) std::round (std::clamp (value, -1.0e6f, 1.0e6f)),
                                      0, std::min ((int) parameter->maximum, last));
        parameter->discreteIndex.store (std::max (std::min (value, parameter->maximum), 0.0f));
        target = parameter->discreteValues.at ((size_t) index);
    }
    else if (parameter->unitType == unitFrequency && ! parameter->hasFlag (flagLinearFrequency))
    {
        // Logarithmic frequencies ramp in MIDI-note space and are not scaled.
        target = std::clamp (hzToMidiNote (value), hzToMidiNote (parameter->minimum), hzToMidiNote (parameter->maximum));
    }
    else
    {
        target = std::clamp (value * scale, parameter->minimum * scale, parameter->maximum * scale);
    }

    if (auto* ramp = smoother->ramp.get())
    {
        // Already there and holding still: a new ramp would only move to where it stands.
        constexpr auto relaxed = std::memory_order_relaxed;

        if (ramp->remaining.load (relaxed) == 0 && ramp->pendingTarget.load (relaxed) == target
            && ramp->target.load (relaxed) == (smoother->integer ? std::round (target) : target))
            return;

        rampTo (*ramp, target, length, smoother->integer);
    }
    else
    {
        smoother->value.store (target, std::memory_order_relaxed);
    }
}

std::vector<std::pair<Parameter*, float>> DSPKernel::randomise()
{
    beforeStateChange();

    std::vector<std::pair<Parameter*, float>> result;

    if (parameterList == nullptr)
        return result;

    const auto exclusions = parameterList->getRandomiseExclusions();
    std::map<int, float> chosen;

    for (auto* parameter : parameterList->all)
    {
        if (std::find (exclusions.begin(), exclusions.end(), (std::int64_t) parameter->id) != exclusions.end())
            continue;

        float value;

        // On/off parameters get 1 or 0 from the draw modulo 1000.
        if (parameter->unitType == unitOnOff)
        {
            value = random.next() % 1000 > 500 ? 1.0f : 0.0f;
        }
        else
        {
            // u lies in [0, 1]; fromNormalised rewrites it in place into the parameter's range,
            // otherwise the range is spanned linearly.
            float u = (float) random.next() / (float) RandomGenerator::maxValue;

            if (parameter->fromNormalised != nullptr)
            {
                parameter->fromNormalised (parameter->minimum, parameter->maximum, &u, 1);
                value = u;
            }
            else
            {
                value = parameter->minimum + (parameter->maximum - parameter->minimum) * u;
            }

            if (parameter->unitType == unitInteger)
                value = std::round (value);
        }

        // Each parameter's constraint sees the values chosen for the parameters before it in list
        // order.
        value = constrainRandomValue (chosen, parameter->id, value);
        chosen[parameter->id] = value;
        result.emplace_back (parameter, value);
    }

    return result;
}

#include "engine/kernel/TamrelKestroveDSPKernel.h"

#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/vector/VectorOps.h"

TamrelKestroveDSPKernel::TamrelKestroveDSPKernel()
    : FilterDSPKernel (1, 2), parameterBuffers (new ParameterBufferList())
{
    bindParameterList (new TamrelKestroveParameterList());

    // Sized here so the audio thread never grows it.
    parameterBuffers->ensureBuffer (KestroveParameterIds::count - 1);

    if (! defaultsApplied)
    {
        for (auto* p : parameterList->all)
        {
            setParameter (p->id, p->defaultValue, rampLength.load());

            if (auto* ramp = p->smoother->ramp)
                ramp->snapTo (ramp->pendingTarget.load());
        }

        defaultsApplied = true;
    }
}

TamrelKestroveDSPKernel::~TamrelKestroveDSPKernel()
{
    delete parameterBuffers;
}

void TamrelKestroveDSPKernel::prepare()
{
}

void TamrelKestroveDSPKernel::process (std::uint64_t count, std::uint64_t startSample, int outputBus)
{
    DSPKernel::process (count, startSample, outputBus);

    if (outputBus != 0)
        return;

    parameterList->renderRamps (count, *parameterBuffers);

    for (int c = 0; c < channels && c < maxChannelsPerBus; ++c)
        if (auto* out = outputBuses[0].channels[c])
            vec::addCInPlace (0.001f, out + startSample, (int) count);
}

void TamrelKestroveDSPKernel::handleMidi (const std::uint8_t* data, int size, std::int64_t)
{
    if (! midiEnabled.load (std::memory_order_relaxed) || size < 3)
        return;

    if ((data[0] & 0xf0) == 0x90 && data[1] <= 127 && data[2] >= 1 && data[2] <= 127)
        pendingVelocity.store ((float) data[2], std::memory_order_relaxed);
}

void TamrelKestroveDSPKernel::setParameterImmediate (int id, float value)
{
    using namespace KestroveParameterIds;

    switch (id)
    {
        case trigger:
            if (value == 1.0f && ! triggerArmed.exchange (true))
                pendingVelocity.store (127.0f, std::memory_order_relaxed);
            else if (value == 0.0f)
                triggerArmed.store (false);
            break;

        case midiNotes:
            midiEnabled.store (value != 0.0f, std::memory_order_relaxed);
            break;

        default:
            break;
    }
}

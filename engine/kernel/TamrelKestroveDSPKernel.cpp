#include "engine/kernel/TamrelKestroveDSPKernel.h"

#include "engine/dsp/Conversions.h"
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

using namespace KestroveParameterIds;

namespace
{
constexpr float outputOffset = 0.001f;
constexpr int duckingChunk = 64;
} // namespace

TamrelKestroveDSPKernel::TamrelKestroveDSPKernel()
    : FilterDSPKernel (1, 2)
{
    bindParameterList (std::make_unique<TamrelKestroveParameterList>());

    // Sized here so the audio thread never grows it.
    parameterBuffers.ensureBuffer (count - 1);

    if (! defaultsApplied)
    {
        for (auto* p : parameterList->all)
        {
            setParameter (p->id, p->defaultValue, rampLength.load());

            if (auto* ramp = p->smoother->ramp.get())
                ramp->snapTo (ramp->pendingTarget.load());
        }

        defaultsApplied = true;
    }
}

void TamrelKestroveDSPKernel::prepare()
{
    ducker.setup (channels, sampleRate);
    makeupGain.setup (channels, sampleRate);
    kickMeter.setup (1, sampleRate);
    sourceMeter.setup (channels, sampleRate);
    ducker.setDetector (Ducker::peakDetector);
    kickVoice.setup (1, sampleRate);
    clock.setup (1, sampleRate);
    sequencer.setup (1, sampleRate);

    const auto seed = (std::uint32_t) std::time (nullptr);
    clock.seedRandom (seed);
    sequencer.seedRandom (seed ^ 0x5bd1e995u);
}

const float* TamrelKestroveDSPKernel::parameterSamples (int id) noexcept
{
    return parameterBuffers.entry (id)->samples;
}

void TamrelKestroveDSPKernel::process (std::uint64_t sampleCount, std::uint64_t startSample, int outputBus)
{
    // Ramp restarts matter to the main render only: "Output 2" copies the kick it made, and a
    // restart left to the next main render starts from the same value.
    if (outputBus == 0)
        DSPKernel::process (sampleCount, startSample, outputBus);

    // The work buffers hold kMaxBlockSamples: the processor never asks for more.
    const int n = (int) std::min (sampleCount, (std::uint64_t) kMaxBlockSamples);

    if (n <= 0)
        return;

    if (outputBus == 0)
    {
        renderMain (n, startSample);
        return;
    }

    if (outputBus != 1 || ! kickRendered)
        return;

    // "Output 2" carries the dry kick on each of its channels the kernel is given.
    for (auto* out : outputBuses[1].channels)
        if (out != nullptr)
            vec::copy (kickBuffer.get(), out + startSample, n);
}

bool TamrelKestroveDSPKernel::isConstant (int id) const noexcept
{
    const auto* entry = parameterBuffers.entry (id);
    return entry != nullptr && entry->constant;
}

bool TamrelKestroveDSPKernel::renderTransport (int n, std::uint64_t start)
{
    const auto transport = getHostTransport();
    clock.setTransport (transport);
    sequencer.setTransport (transport);

    auto* pulses = stepPulses.get();
    auto* held = velocities.get();
    auto* gate = gates.get();

    clock.process (pulses, (std::uint64_t) n, start);
    const bool stepped = clock.getNumPulses() > 0;

    // Without a pulse the held values are read nowhere: the sequencer only moves on.
    sequencer.process (stepped ? pulses : nullptr, stepped ? held : nullptr, (std::uint64_t) n, start);

    const float pending = pendingVelocity.exchange (0.0f, std::memory_order_relaxed);

    if (! stepped && ! (pending > 0.0f))
        return false;

    // Gates: pulse x held value within [0, 1], 0 between pulses.
    vec::zero (gate, n);

    if (stepped)
    {
        for (auto i = firstAboveZero (pulses, 0, (std::uint64_t) n); i < (std::uint64_t) n;
             i = firstAboveZero (pulses, i + 1, (std::uint64_t) n))
        {
            const float value = pulses[i] * held[i];
            gate[i] = value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value);
        }
    }

    // A MIDI or "Trigger" hit fires on the stretch's first sample, where the processor put the note.
    if (pending > 0.0f)
    {
        held[0] = pending;
        gate[0] = 1.0f;
    }

    vec::mulCInPlace (1.0f / 127.0f, held, n);
    return true;
}

void TamrelKestroveDSPKernel::renderMain (int n, std::uint64_t start)
{
    const int numChannels = std::clamp (channels, 0, (int) maxChannelsPerBus);

    parameterList->renderRamps ((std::uint64_t) n, parameterBuffers);

    if (isConstant (kickPunch))
    {
        vec::set (parameterSamples (kickPunch)[0] * 0.36f + 12.0f, sweepDepth.get(), n);
    }
    else
    {
        vec::mulC (parameterSamples (kickPunch), 0.36f, sweepDepth.get(), n);
        vec::addCInPlace (12.0f, sweepDepth.get(), n);
    }

    const bool hits = renderTransport (n, start);

    AnalogKickParameters kickParameters;
    kickParameters.waveform = parameterSamples (kickWaveform);
    kickParameters.hardness = parameterSamples (kickHardness);
    kickParameters.tune = parameterSamples (kickTune);
    kickParameters.body = parameterSamples (kickBody);
    kickParameters.impact = parameterSamples (kickImpact);
    kickParameters.punchDecay = parameterSamples (kickPunchDecay);
    kickParameters.sweepDepth = sweepDepth.get();
    kickParameters.decay = parameterSamples (kickDecay);
    kickParameters.volume = parameterSamples (kickVolume);
    kickParameters.waveformIsConstant = isConstant (kickWaveform);
    kickParameters.hardnessIsConstant = isConstant (kickHardness);
    kickParameters.tuneIsConstant = isConstant (kickTune);
    kickParameters.bodyIsConstant = isConstant (kickBody);
    kickParameters.impactIsConstant = isConstant (kickImpact);
    kickParameters.sweepDepthIsConstant = isConstant (kickPunch);
    kickParameters.volumeIsConstant = isConstant (kickVolume);

    auto* kick = kickBuffer.get();
    kickVoice.process (kick, hits ? velocities.get() : nullptr, hits ? gates.get() : nullptr, (std::uint64_t) n,
                       &kickParameters);
    kickRendered = true;

    kickMeter.process (kick, (std::uint64_t) n, 0);
    outputValues[kickPeak][0].store ((kickMeter.getLevel (0) - 60.0f) / 40.0f, std::memory_order_relaxed);

    // The hit and gate buffers are free from here on: they take the gain ramps of the ducking
    // and the makeup factors.
    float* ramps[maxChannelsPerBus] = { gates.get(), velocities.get() };
    auto* factors = stepPulses.get();

    duck (n, start, numChannels, ramps);

    if (auto* first = outputBuses[0].channels[0]; first != nullptr && numChannels > 0)
    {
        sourceMeter.process (first + start, (std::uint64_t) n, 0);
        outputValues[sourcePeak][0].store (sourceMeter.getLevel (0), std::memory_order_relaxed);
    }

    applyMakeUp (n, start, numChannels, factors);
    mixKick (n, start, numChannels, factors);
}

void TamrelKestroveDSPKernel::duck (int n, std::uint64_t start, int numChannels, float* const* ramps)
{
    const float* attack = parameterSamples (compressorAttack);
    const float* release = parameterSamples (compressorRelease);
    const float* threshold = parameterSamples (compressorThreshold);
    const float* ratio = parameterSamples (compressorRatio);
    const auto* kick = kickBuffer.get();

    // The ducker hears the same mono kick for every channel, so channels that start a call with
    // the same gain state follow the same ramp: it is computed once.
    const bool shared = numChannels > 1 && ducker.getGainState (0) == ducker.getGainState (1);
    const int computed = shared ? 1 : numChannels;

    for (int offset = 0; offset < n; offset += duckingChunk)
    {
        const int length = std::min (duckingChunk, n - offset);
        const float level = ducker.measureKey (kick + offset, length);

        for (int c = 0; c < computed; ++c)
            ducker.computeGainRamp (level, length, c, attack[offset], release[offset], threshold[offset],
                                    ratio[offset], ramps[c] + offset);
    }

    if (shared)
        ducker.copyGainState (0, 1);

    // The main input and output share their channels: each output sample is its own input times
    // the squared gain.
    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = outputBuses[0].channels[c];
        auto* in = inputBuses[0].channels[c];
        const auto* ramp = ramps[shared ? 0 : c];

        if (out == nullptr)
        {
            if (in != nullptr)
                vec::zero (in + start, n);

            continue;
        }

        if (in == nullptr)
        {
            vec::zero (out + start, n);
            continue;
        }

        vec::mul (in + start, ramp, out + start, n);

        if (in != out)
            vec::zero (in + start, n);
    }
}

void TamrelKestroveDSPKernel::applyMakeUp (int n, std::uint64_t start, int numChannels, float* factors)
{
    const float* makeup = parameterSamples (compressorMakeUp);

    if (isConstant (compressorMakeUp))
    {
        // 0 dB is a factor of exactly 1.
        const float factor = makeupFactor.of (makeup[0]);

        if (factor != 1.0f)
            for (int c = 0; c < numChannels; ++c)
                if (auto* out = outputBuses[0].channels[c])
                    vec::mulCInPlace (factor, out + start, n);

        return;
    }

    // Chunk by chunk as the gain unit takes it: one factor for a chunk that holds still, the
    // exponential of every sample's level otherwise.
    for (int offset = 0; offset < n; offset += duckingChunk)
    {
        const int length = std::min (duckingChunk, n - offset);
        auto* chunk = factors + offset;
        vec::set (1.0f, chunk, length);

        GainParameters gain;
        gain.gainDb = ModulatedValue { 0.0f, makeup + offset, true };
        makeupGain.process (chunk, (unsigned) length, gain);
    }

    for (int c = 0; c < numChannels; ++c)
        if (auto* out = outputBuses[0].channels[c])
            vec::mulInPlace (factors, out + start, n);
}

void TamrelKestroveDSPKernel::mixKick (int n, std::uint64_t start, int numChannels, float* factors)
{
    const float* ghost = parameterSamples (ghostMode);
    const float* kickToMix = kickBuffer.get();

    if (isConstant (ghostMode))
    {
        // Without "GhostMode" the factor is exactly 1 and the kick goes in as it is.
        const float factor = ghost[0] * -1.0f + 1.0f;

        if (factor != 1.0f)
        {
            vec::mulC (kickToMix, factor, factors, n);
            kickToMix = factors;
        }
    }
    else
    {
        vec::mulC (ghost, -1.0f, factors, n);
        vec::addCInPlace (1.0f, factors, n);
        vec::mulInPlace (kickBuffer.get(), factors, n);
        kickToMix = factors;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        if (auto* out = outputBuses[0].channels[c])
        {
            vec::addInPlace (kickToMix, out + start, n);
            vec::addCInPlace (outputOffset, out + start, n);
        }
    }
}

void TamrelKestroveDSPKernel::handleMidi (const std::uint8_t* data, int size, std::int64_t)
{
    if (data == nullptr || size < 3 || ! midiEnabled.load (std::memory_order_relaxed))
        return;

    if ((data[0] & 0xf0) == 0x90 && data[1] <= 127 && data[2] >= 1 && data[2] <= 127)
        pendingVelocity.store ((float) data[2], std::memory_order_relaxed);
}

void TamrelKestroveDSPKernel::setParameterImmediate (int id, float value)
{
    if (id >= step01 && id <= step16)
    {
        sequencer.setStepValue (id - step01, value);
        return;
    }

    switch (id)
    {
        case sequenceLength:
            sequencer.setLength ((int) std::round (value));
            break;

        case stepsPerBeat:
        {
            const auto steps = (double) stepsPerBeatOf (value);
            clock.setStepsPerBeat (steps);
            sequencer.setStepsPerBeat (steps);
            break;
        }

        case groove:
            clock.setSwing ((double) ((value - 50.0f) * 2.0f / 100.0f));
            break;

        case trigger:
            // A hit on every rise to 1 after a return to 0; the exchange keeps two threads
            // from both firing (or both missing) the same rise.
            if (value == 1.0f)
            {
                if (! triggerArmed.exchange (true))
                    pendingVelocity.store (127.0f, std::memory_order_relaxed);
            }
            else if (value == 0.0f)
            {
                triggerArmed.store (false);
            }
            break;

        case midiNotes:
            midiEnabled.store (value != 0.0f, std::memory_order_relaxed);
            break;

        default:
            break;
    }
}

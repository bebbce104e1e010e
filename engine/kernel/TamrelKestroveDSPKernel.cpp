#include "engine/kernel/TamrelKestroveDSPKernel.h"

#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <ctime>

using namespace KestroveParameterIds;

namespace
{
constexpr float outputOffset = 0.001f;
constexpr int duckingChunk = 64;
} // namespace

TamrelKestroveDSPKernel::TamrelKestroveDSPKernel()
    : FilterDSPKernel (1, 2),
      parameterBuffers (new ParameterBufferList()),
      ducker (new Ducker()),
      kickVoice (new AnalogKick()),
      makeupGain (new Gain()),
      kickMeter (new PeakMeter()),
      sourceMeter (new PeakMeter()),
      clock (new Clock()),
      sequencer (new Sequencer())
{
    bindParameterList (new TamrelKestroveParameterList());

    // Sized here so the audio thread never grows it.
    parameterBuffers->ensureBuffer (count - 1);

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
    delete sequencer;
    delete clock;
    delete sourceMeter;
    delete kickMeter;
    delete makeupGain;
    delete kickVoice;
    delete ducker;
    delete parameterBuffers;
}

void TamrelKestroveDSPKernel::prepare()
{
    ducker->setup (channels, sampleRate);
    makeupGain->setup (channels, sampleRate);
    kickMeter->setup (1, sampleRate);
    sourceMeter->setup (channels, sampleRate);
    ducker->setDetector (Ducker::peakDetector);
    kickVoice->setup (1, sampleRate);
    clock->setup (1, sampleRate);
    sequencer->setup (1, sampleRate);

    const auto seed = (std::uint32_t) std::time (nullptr);
    clock->seedRandom (seed);
    sequencer->seedRandom (seed ^ 0x5bd1e995u);
}

const float* TamrelKestroveDSPKernel::parameterSamples (int id) noexcept
{
    return parameterBuffers->entry (id)->samples;
}

void TamrelKestroveDSPKernel::process (std::uint64_t sampleCount, std::uint64_t startSample, int outputBus)
{
    DSPKernel::process (sampleCount, startSample, outputBus);

    // The work buffers hold kMaxBlockSamples: the processor never asks for more.
    const int n = (int) std::min (sampleCount, (std::uint64_t) kMaxBlockSamples);

    if (n <= 0)
        return;

    const int numChannels = std::clamp (channels, 0, (int) maxChannelsPerBus);

    if (outputBus == 0)
    {
        renderMain (n, startSample);
        return;
    }

    if (outputBus != 1 || ! kickRendered)
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = outputBuses[1].channels[c];

        if (inputBuses[0].channels[c] != nullptr && out != nullptr)
            vec::copy (kickBuffer.get(), out + startSample, n);
    }
}

void TamrelKestroveDSPKernel::renderMain (int n, std::uint64_t start)
{
    const int numChannels = std::clamp (channels, 0, (int) maxChannelsPerBus);

    for (int c = 0; c < numChannels; ++c)
    {
        if (auto* in = inputBuses[0].channels[c])
        {
            vec::copy (in + start, inputCopies[c].get(), n);
            vec::zero (in + start, n);
        }
        else
        {
            vec::zero (inputCopies[c].get(), n);
        }
    }

    parameterList->renderRamps ((std::uint64_t) n, *parameterBuffers);

    vec::mulC (parameterSamples (kickPunch), 0.36f, sweepDepth.get(), n);
    vec::addCInPlace (12.0f, sweepDepth.get(), n);

    if (! clock->playing && playing)
        clock->lastTick = -1;

    clock->tempo = tempo;
    clock->playing = playing;
    clock->position = position;

    if (! playing)
        clock->stepLatch = false;

    sequencer->position = position;
    sequencer->tempo = tempo;

    vec::zero (stepPulses.get(), n);
    clock->process (stepPulses.get(), (std::uint64_t) n, start);
    sequencer->process (stepPulses.get(), velocities.get(), (std::uint64_t) n, start);

    vec::mul (stepPulses.get(), velocities.get(), gates.get(), n);
    vec::thresholdLTInPlace (gates.get(), n, 0.0f);
    vec::thresholdGTInPlace (gates.get(), n, 1.0f);

    // A MIDI or "Trigger" hit fires on the stretch's first sample, where the processor put the note.
    if (const float pending = pendingVelocity.exchange (0.0f, std::memory_order_relaxed); pending > 0.0f)
    {
        velocities.get()[0] = pending;
        gates.get()[0] = 1.0f;
    }

    vec::mulCInPlace (1.0f / 127.0f, velocities.get(), n);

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

    kickVoice->process (kickBuffer.get(), velocities.get(), gates.get(), (std::uint64_t) n, &kickParameters);
    kickRendered = true;

    kickMeter->process (kickBuffer.get(), (std::uint64_t) n, 0);
    outputValues[kickPeak][0].store ((kickMeter->getLevel (0) - 60.0f) / 40.0f, std::memory_order_relaxed);

    vec::mulC (parameterSamples (ghostMode), -1.0f, kickMixFactor.get(), n);
    vec::addCInPlace (1.0f, kickMixFactor.get(), n);

    const float* attack = parameterSamples (compressorAttack);
    const float* release = parameterSamples (compressorRelease);
    const float* threshold = parameterSamples (compressorThreshold);
    const float* ratio = parameterSamples (compressorRatio);
    const float* makeup = parameterSamples (compressorMakeUp);

    for (int offset = 0; offset < n; offset += duckingChunk)
    {
        const int length = std::min (duckingChunk, n - offset);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* out = outputBuses[0].channels[c];

            if (out == nullptr)
                continue;

            auto* chunk = out + start + (std::uint64_t) offset;
            ducker->duckChunk (kickBuffer.get() + offset, length, c, attack[offset], release[offset],
                               threshold[offset], ratio[offset], inputCopies[c].get() + offset, chunk);
            sourceMeter->process (chunk, (std::uint64_t) length, (std::uint64_t) c);

            GainParameters makeupParameters;
            makeupParameters.gainDb = ModulatedValue { 0.0f, makeup + offset, true };
            makeupGain->process (chunk, (unsigned) length, makeupParameters);
        }
    }

    outputValues[sourcePeak][0].store (sourceMeter->getLevel (0), std::memory_order_relaxed);

    vec::mul (kickBuffer.get(), kickMixFactor.get(), kickToMix.get(), n);

    for (int c = 0; c < numChannels; ++c)
    {
        if (auto* out = outputBuses[0].channels[c])
        {
            vec::addInPlace (kickToMix.get(), out + start, n);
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
        sequencer->setStepValue (id - step01, value);
        return;
    }

    switch (id)
    {
        case sequenceLength:
            sequencer->setLength ((int) std::round (value));
            break;

        case stepsPerBeat:
        {
            const auto index = (size_t) std::clamp ((int) std::round (value), 0, (int) stepsPerBeatTable.size() - 1);
            const auto steps = (double) stepsPerBeatTable[index];
            clock->setStepsPerBeat (steps);
            sequencer->setStepsPerBeat (steps);
            break;
        }

        case groove:
            clock->setSwing ((double) ((value - 50.0f) * 2.0f / 100.0f));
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

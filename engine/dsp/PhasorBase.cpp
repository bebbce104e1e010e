/*
 * Keeps the per-channel phase state that Phasor builds on and turns accumulated phases into
 * output. Construction and setup size one phase per channel, reset and resetChannel return phases
 * to 0, and setSyncMode creates the reset detector on demand. applyOutputStage works in place on
 * the phases the subclass has written, adding offsets, warping and wrapping them.
 */
#include "engine/dsp/PhasorBase.h"

#include "engine/vector/VectorOps.h"

template <typename Parameters>
PhasorBase<Parameters>::PhasorBase (bool withPhaseShaping)
{
    if (withPhaseShaping)
    {
        shaper = std::make_unique<Waveshaper>();
        shaper->setType (Waveshaper::phaseWarp);
        shaper->setPositive (true);
    }

    // Sized from the default channel count, so a unit used before setup already has a phase for
    // each channel.
    phases.assign ((size_t) this->channels, 0.0f);
    shiftedChannelOffsets.assign ((size_t) this->channels, nullptr);
}

template <typename Parameters>
PhasorBase<Parameters>::~PhasorBase() = default;

template <typename Parameters>
void PhasorBase<Parameters>::setup (int newChannels, double newSampleRate)
{
    ProcessBlock::setup (newChannels, newSampleRate);
    if (shaper != nullptr)
        shaper->setup (this->channels, this->sampleRate);

    phases.resize ((size_t) this->channels, 0.0f);
    shiftedChannelOffsets.assign ((size_t) this->channels, nullptr);
}

template <typename Parameters>
void PhasorBase<Parameters>::reset()
{
    if (shaper != nullptr)
        shaper->reset();

    for (auto& phase : phases)
        phase = 0.0f;

    if (resetDetector != nullptr)
        resetDetector->reset();
}

template <typename Parameters>
void PhasorBase<Parameters>::resetChannel (std::uint64_t channel)
{
    if (channel < phases.size())
        phases[channel] = 0.0f;
}

template <typename Parameters>
void PhasorBase<Parameters>::setSyncMode (bool shouldSync)
{
    // Switching sync off keeps the detector, so its mode survives and getResetDetector stays
    // non-null from then on.
    if (shouldSync && resetDetector == nullptr)
        resetDetector = std::make_unique<PhasorResetDetector>();

    sync = shouldSync;
}

template <typename Parameters>
void PhasorBase<Parameters>::applyOutputStage (float* buffer, std::uint64_t count, std::uint64_t channel,
                                               const Parameters& parameters)
{
    const int n = (int) count;

    if (phaseOffset != 0.0f)
        vec::addCInPlace (phaseOffset, buffer, n);

    if (parameters.phaseOffset != nullptr)
        vec::addInPlace (parameters.phaseOffset, buffer, n);

    if (parameters.channelPhaseOffsets != nullptr && parameters.channelPhaseOffsets[channel] != nullptr)
        vec::addInPlace (parameters.channelPhaseOffsets[channel], buffer, n);

    if (parameters.shaping != nullptr && shaper != nullptr)
    {
        // The offsets can push the phase out of one cycle, so it is wrapped before the warp sees
        // it: 0.9 + 0.25 = 1.15 becomes 0.15.
        vec::frac (buffer, buffer, n);

        WaveshaperParameters warp;
        warp.drive.buffer = parameters.shaping;
        warp.drive.useBuffer = true;
        shaper->process (buffer, count, channel, warp);
    }

    // Wraps again, so the result is in [0, 1) whether or not the warp ran.
    vec::frac (buffer, buffer, n);
}

// The template's members are defined only in this file, so this explicit instantiation is what
// lets other files link against PhasorBase<PhasorParameters>.
template class PhasorBase<PhasorParameters>;

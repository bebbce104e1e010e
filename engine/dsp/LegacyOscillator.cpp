#include "engine/dsp/LegacyOscillator.h"

#include "engine/vector/VectorOps.h"

LegacyOscillator::LegacyOscillator()
    : phasor (std::make_unique<Phasor>())
{
}

LegacyOscillator::~LegacyOscillator() = default;

void LegacyOscillator::setup (int newChannels, double newSampleRate)
{
    ProcessBlock::setup (newChannels, newSampleRate);
    phasor->setup (channels, sampleRate);
}

void LegacyOscillator::reset()
{
    phasor->reset();
}

void LegacyOscillator::render (float* out, std::uint64_t count, std::uint64_t, const LegacyOscillatorParameters* parameters)
{
    if (out == nullptr || parameters == nullptr)
        return;

    forEachChunk (count, [&] (std::uint64_t offset, std::uint64_t length)
    {
        const LegacyOscillatorParameters piece { parameters->frequency.from (offset),
                                                 parameters->waveformBlend.from (offset) };
        renderChunk (out + offset, (int) length, piece);
    });
}

void LegacyOscillator::triangleFromPhase (const float* phase, float* destination, int n) noexcept
{
    // destination must not be phase: the phase is read again after the first step.
    // 1 - 4 min (phase, 1 - phase): +1 at phase 0, -1 at phase 0.5
    vec::mulC (phase, -1.0f, destination, n);
    vec::addCInPlace (1.0f, destination, n);
    vec::minEvery (phase, destination, destination, n);
    vec::mulCInPlace (-4.0f, destination, n);
    vec::addCInPlace (1.0f, destination, n);
}

void LegacyOscillator::renderChunk (float* out, int n, const LegacyOscillatorParameters& parameters)
{
    PhasorParameters phase;
    phase.frequency = parameters.frequency;
    phasor->process (out, (std::uint64_t) n, 0, phase);

    auto* angle = radians.get();
    vec::mulC (out, 6.2831855f, angle, n);

    switch (waveform)
    {
        case sine:
            vec::sin (angle, out, n);
            break;

        case cosine:
            vec::cos (angle, out, n);
            break;

        case triangle:
            triangleFromPhase (out, triangleScratch.get(), n);
            vec::copy (triangleScratch.get(), out, n);
            break;

        case saw:
            vec::mulCInPlace (2.0f, out, n);
            vec::addCInPlace (-1.0f, out, n);
            break;

        case square:   // the phase 0.5 itself stays 0.5
            vec::thresholdLTValInPlace (out, n, 0.5f, -1.0f);
            vec::thresholdGTValInPlace (out, n, 0.5f, 1.0f);
            break;

        case blend:
        {
            // cos x (1 - m)^2 + triangle x m^2
            auto* tri = triangleScratch.get();
            auto* weight = weights.get();
            const auto& mix = parameters.waveformBlend;

            vec::cos (angle, angle, n);

            if (mix.buffer != nullptr)
                vec::mulC (mix.buffer, -1.0f, weight, n);
            else
                vec::set (-mix.value, weight, n);

            vec::addCInPlace (1.0f, weight, n);
            vec::sqrInPlace (weight, n);
            vec::mulInPlace (weight, angle, n);

            triangleFromPhase (out, tri, n);

            if (mix.buffer != nullptr)
                vec::copy (mix.buffer, weight, n);
            else
                vec::set (mix.value, weight, n);

            vec::sqrInPlace (weight, n);
            vec::mulInPlace (weight, tri, n);
            vec::add (angle, tri, out, n);
            break;
        }

        default:
            break;
    }
}

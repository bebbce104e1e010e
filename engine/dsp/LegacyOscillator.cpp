#include "engine/dsp/LegacyOscillator.h"

#include "engine/vector/VectorOps.h"

#include <cmath>

namespace
{
// 2 pi in single precision.
constexpr float twoPi = 6.2831855f;
} // namespace

// The oscillator never shapes its phase: its phasor goes without the shaping stage.
LegacyOscillator::LegacyOscillator()
    : phasor (std::make_unique<Phasor> (false))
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

void LegacyOscillator::renderConstantBlend (float* out, float* angle, int n, float mix) noexcept
{
    // The weights are the same for every sample. At the ends of the blend one of them is 0 and
    // its waveform adds a zero, so it is left out: a cosine is never exactly 0 at a float angle,
    // and a triangle of exactly 0 is +0, which adding a signed zero leaves as it is.
    const float cosineWeight = (mix * -1.0f + 1.0f) * (mix * -1.0f + 1.0f);
    const float triangleWeight = mix * mix;

    if (triangleWeight == 0.0f && std::isfinite (cosineWeight))
    {
        vec::cosScaled (out, twoPi, out, n);

        if (cosineWeight != 1.0f)
            vec::mulCInPlace (cosineWeight, out, n);

        return;
    }

    auto* tri = triangleScratch.get();
    triangleFromPhase (out, tri, n);

    if (cosineWeight == 0.0f && std::isfinite (triangleWeight))
    {
        if (triangleWeight != 1.0f)
            vec::mulC (tri, triangleWeight, out, n);
        else
            vec::copy (tri, out, n);

        return;
    }

    vec::cosScaled (out, twoPi, angle, n);
    vec::mulCInPlace (cosineWeight, angle, n);
    vec::mulCInPlace (triangleWeight, tri, n);
    vec::add (angle, tri, out, n);
}

void LegacyOscillator::renderChunk (float* out, int n, const LegacyOscillatorParameters& parameters)
{
    PhasorParameters phase;
    phase.frequency = parameters.frequency;
    phasor->process (out, (std::uint64_t) n, 0, phase);

    // The phase in radians is x 2 pi, scaled on the way into the waveform where it can be.
    auto* angle = radians.get();

    switch (waveform)
    {
        case sine:
            vec::mulC (out, twoPi, angle, n);
            vec::sin (angle, out, n);
            break;

        case cosine:
            vec::cosScaled (out, twoPi, out, n);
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
            const auto& mix = parameters.waveformBlend;

            if (mix.buffer == nullptr)
            {
                renderConstantBlend (out, angle, n, mix.value);
                break;
            }

            // The triangle and the cosine first: then the phase in out is spent and out holds
            // the weights.
            auto* tri = triangleScratch.get();
            auto* weight = out;
            triangleFromPhase (out, tri, n);
            vec::cosScaled (out, twoPi, angle, n);

            vec::mulC (mix.buffer, -1.0f, weight, n);
            vec::addCInPlace (1.0f, weight, n);
            vec::sqrInPlace (weight, n);
            vec::mulInPlace (weight, angle, n);

            vec::copy (mix.buffer, weight, n);
            vec::sqrInPlace (weight, n);
            vec::mulInPlace (weight, tri, n);
            vec::add (angle, tri, out, n);
            break;
        }

        default:
            break;
    }
}

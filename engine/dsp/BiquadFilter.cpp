/*
 * Designs second-order section coefficients by the bilinear transform and runs each channel
 * through a cascade of sections with those coefficients. The process method splits a call into
 * chunks and reads the parameters at each chunk's start. It designs new coefficients only when a
 * value, the type or the sample rate has changed. For every section it then reads out the old
 * delay line and builds a new state from the new taps with that memory, so the sound runs on
 * across a change of design. The setup and setStages methods rebuild every section, which clears
 * all filter memory.
 */
#include "engine/dsp/BiquadFilter.h"

#include "engine/dsp/IPPBiquadState.h"
#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
const double kSqrt2 = std::sqrt (2.0);
} // namespace

BiquadFilter::BiquadFilter()
{
    createSections();
}

BiquadFilter::~BiquadFilter() = default;

void BiquadFilter::computeCoefficients (BiquadCoefficients& c, float frequency, float quality,
                                        float gain, unsigned type) noexcept
{
    // Types above allPass leave the record as it was; any other value picks exactly one case
    // below.
    if (type > allPass)
        return;

    // K is the pre-warped frequency. For example, 12000 Hz at 48000 Hz gives tan(pi/4) = 1.
    const float k = std::tan ((float) ((double) frequency * kPi / (double) c.sampleRate));
    // The quality arrives in dB: 0 dB gives Q = 1 and 20 dB gives Q = 10.
    const float q = (float) std::pow (10.0, (double) quality * 0.05);
    // The peak takes its boost or cut from gain, and the shelves take theirs from quality; V is
    // that amount as a linear ratio of at least 1, and its sign picks the branch.
    const float s = type == peak ? gain : quality;
    const float v = (float) std::pow (10.0, (double) std::fabs (s) / 20.0);
    const bool boost = s >= 0.0f;

    const float kk = k * k;
    const float kOverQ = k / q;

    // The shelf terms with sqrt 2 are evaluated in double and rounded once.
    const double kd = (double) k, kkd = (double) kk, vd = (double) v;
    const double rootTwoV = std::sqrt (2.0 * vd);
    const float plainPlus = (float) (1.0 + kSqrt2 * kd + kkd);     // 1 + sqrt(2) K + K^2
    const float plainMinus = (float) (1.0 - kSqrt2 * kd + kkd);    // 1 - sqrt(2) K + K^2

    // Each case fills the numerator and the denominator; norm is 1 over the denominator's first
    // term, so dividing by it makes a0 equal 1.
    float norm = 1.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    switch (type)
    {
        case lowPass:
            norm = 1.0f / (1.0f + kOverQ + kk);
            b0 = kk; b1 = 2.0f * kk; b2 = kk;
            a1 = 2.0f * (kk - 1.0f); a2 = 1.0f - kOverQ + kk;
            break;

        case highPass:
            norm = 1.0f / (1.0f + kOverQ + kk);
            b0 = 1.0f; b1 = -2.0f; b2 = 1.0f;
            a1 = 2.0f * (kk - 1.0f); a2 = 1.0f - kOverQ + kk;
            break;

        case bandPass:
            norm = 1.0f / (1.0f + kOverQ + kk);
            b0 = kOverQ; b1 = 0.0f; b2 = -kOverQ;
            a1 = 2.0f * (kk - 1.0f); a2 = 1.0f - kOverQ + kk;
            break;

        case notch:
            norm = 1.0f / (1.0f + kOverQ + kk);
            b0 = 1.0f + kk; b1 = 2.0f * (kk - 1.0f); b2 = 1.0f + kk;
            a1 = 2.0f * (kk - 1.0f); a2 = 1.0f - kOverQ + kk;
            break;

        case peak:
        {
            // A cut swaps the roles of V K/Q between numerator and denominator, so a cut is the
            // exact inverse of a boost of the same size.
            const float vkOverQ = v * k / q;

            if (boost)
            {
                norm = 1.0f / (1.0f + kOverQ + kk);
                b0 = 1.0f + vkOverQ + kk; b1 = 2.0f * (kk - 1.0f); b2 = 1.0f - vkOverQ + kk;
                a1 = 2.0f * (kk - 1.0f); a2 = 1.0f - kOverQ + kk;
            }
            else
            {
                norm = 1.0f / (1.0f + vkOverQ + kk);
                b0 = 1.0f + kOverQ + kk; b1 = 2.0f * (kk - 1.0f); b2 = 1.0f - kOverQ + kk;
                a1 = 2.0f * (kk - 1.0f); a2 = 1.0f - vkOverQ + kk;
            }
            break;
        }

        case lowShelf:
        {
            const float vkk = v * kk;
            const float rootPlus = (float) (1.0 + rootTwoV * kd + vd * kkd);    // 1 + sqrt(2V) K + V K^2
            const float rootMinus = (float) (1.0 - rootTwoV * kd + vd * kkd);   // 1 - sqrt(2V) K + V K^2

            if (boost)
            {
                norm = 1.0f / plainPlus;
                b0 = rootPlus; b1 = 2.0f * (vkk - 1.0f); b2 = rootMinus;
                a1 = 2.0f * (kk - 1.0f); a2 = plainMinus;
            }
            else
            {
                norm = 1.0f / rootPlus;
                b0 = plainPlus; b1 = 2.0f * (kk - 1.0f); b2 = plainMinus;
                a1 = 2.0f * (vkk - 1.0f); a2 = rootMinus;
            }
            break;
        }

        case highShelf:
        {
            const float rootPlus = (float) (vd + rootTwoV * kd + kkd);    // V + sqrt(2V) K + K^2
            const float rootMinus = (float) (vd - rootTwoV * kd + kkd);   // V - sqrt(2V) K + K^2

            if (boost)
            {
                norm = 1.0f / plainPlus;
                b0 = rootPlus; b1 = 2.0f * (kk - v); b2 = rootMinus;
                a1 = 2.0f * (kk - 1.0f); a2 = plainMinus;
            }
            else
            {
                norm = 1.0f / rootPlus;
                b0 = plainPlus; b1 = 2.0f * (kk - 1.0f); b2 = plainMinus;
                a1 = 2.0f * (kk - v); a2 = rootMinus;
            }
            break;
        }

        case allPass:
        default:
            norm = 1.0f / (1.0f + kOverQ + kk);
            b0 = 1.0f - kOverQ + kk; b1 = 2.0f * (kk - 1.0f); b2 = 1.0f + kOverQ + kk;
            a1 = 2.0f * (kk - 1.0f); a2 = 1.0f - kOverQ + kk;
            break;
    }

    // Worked example for the low pass with K = 1 and Q = 1: norm = 1/3, which gives b = 1/3, 2/3,
    // 1/3, a1 = 0 and a2 = 1/3.
    c.b0 = b0 * norm;
    c.b1 = b1 * norm;
    c.b2 = b2 * norm;
    c.a1 = a1 * norm;
    c.a2 = a2 * norm;
}

void BiquadFilter::setup (int newChannels, double newSampleRate)
{
    ProcessBlock::setup (newChannels, newSampleRate);

    // A new sample rate changes K, so the next process call must design again even if the
    // parameters are unchanged.
    if ((float) sampleRate != coefficients.sampleRate)
    {
        dirty = true;
        coefficients.sampleRate = (float) sampleRate;
    }

    // The sections are replaced for the new channel count, so any filter memory is lost here.
    createSections();
}

void BiquadFilter::reset()
{
    for (auto& section : sections)
        section->reset();
}

void BiquadFilter::setStages (int newStages)
{
    // The count is held at 1 or more. Fewer stages only leave the extra sections idle; they are
    // never freed.
    stages = std::max (1, newStages);

    if (stages > stagesAllocated)
    {
        stagesAllocated = stages;
        // A rebuild replaces every section, so all channels lose their memory, not just the new
        // stages.
        createSections();
    }
}

void BiquadFilter::createSections()
{
    sections.clear();
    sections.reserve ((size_t) (channels * stagesAllocated));

    // Sections are laid out stage by stage: stage s of channel c sits at c + s x channels.
    for (int i = 0; i < channels * stagesAllocated; ++i)
        sections.push_back (std::make_unique<IPPBiquadState>());
}

void BiquadFilter::process (float* buffer, std::uint64_t count, std::uint64_t channel,
                            BiquadFilterParameters parameters)
{
    if (buffer == nullptr || channel >= (std::uint64_t) channels)
        return;

    // Modulated frequency and quality are followed every block; otherwise one design serves the call.
    const bool bothModulated = parameters.frequency.useBuffer && parameters.quality.useBuffer;
    // The cap keeps the chunk length within an int, and the floor of 1 keeps the loop moving
    // forward.
    const std::uint64_t wholeCall = std::max<std::uint64_t> (1, std::min<std::uint64_t> (count, 1u << 30));
    // When only one of frequency and quality is modulated, the whole call uses the values read at
    // its first sample.
    const std::uint64_t chunkLength = bothModulated ? std::max<std::uint64_t> (1, std::min (blockSize, wholeCall)) : wholeCall;
    // Set by setStages, stages never exceeds stagesAllocated; taking the smaller of the two still
    // keeps the index within the sections.
    const int activeStages = std::min (stages, stagesAllocated);

    for (std::uint64_t start = 0; start < count; start += chunkLength)
    {
        const int length = (int) std::min (chunkLength, count - start);
        const float frequency = parameters.frequency.at (start);
        const float quality = parameters.quality.at (start);
        const float gain = parameters.gain.at (start);

        // A redesign happens only on a change, so steady parameters reuse the coefficients across
        // chunks and calls.
        if (dirty || frequency != lastFrequency || quality != lastQuality || gain != lastGain || type != lastType)
        {
            computeCoefficients (coefficients, frequency, quality, gain, (unsigned) type);
            lastFrequency = frequency;
            lastQuality = quality;
            lastGain = gain;
            lastType = type;
            dirty = false;
        }

        // The taps are b0, b1, b2, a0, a1, a2, with a0 fixed at 1 because norm has already been
        // applied.
        const float taps[6] = { coefficients.b0, coefficients.b1, coefficients.b2,
                                1.0f, coefficients.a1, coefficients.a2 };

        for (int stage = 0; stage < activeStages; ++stage)
        {
            auto& section = static_cast<IPPBiquadState&> (*sections[(size_t) ((int) channel + stage * channels)]);
            // A section used for the first time has no state yet and starts from zero memory.
            float delayLine[2] = { 0.0f, 0.0f };

            if (section.state != nullptr)
            {
                vec::biquadGetDelayLine (section.state, delayLine);

                // A NaN or infinity would stay in the memory for good: start that section afresh.
                if (! std::isfinite (delayLine[0]) || ! std::isfinite (delayLine[1]))
                    delayLine[0] = delayLine[1] = 0.0f;
            }

            // The state is rebuilt for every chunk from the current taps and the kept delay line,
            // so the memory carries over.
            vec::biquadInit (&section.state, taps, delayLine, section.memory);
            vec::biquadInPlace (buffer + start, length, section.state);
        }
    }
}

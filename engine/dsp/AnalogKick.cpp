#include "engine/dsp/AnalogKick.h"

#include "engine/dsp/Conversions.h"
#include "engine/vector/VectorOps.h"

#include <cmath>

namespace
{
constexpr float kPitchAttackMs = 8.0f;
constexpr float kAmplitudeAttackMs = 8.0f;
constexpr float kImpactAttackMs = 1.0f;
constexpr float kImpactPitchDecayMs = 55.0f;
constexpr float kImpactDecayMs = 190.0f;
constexpr float kImpactSweepSemitones = 36.0f;
constexpr float kOutputTrim = 0.767359f;

} // namespace

AnalogKick::AnalogKick()
    : mainOscillator (std::make_unique<LegacyOscillator>()),
      bodyOscillator (std::make_unique<LegacyOscillator>()),
      impactOscillator (std::make_unique<LegacyOscillator>()),
      amplitudeEnvelope (std::make_unique<Envelope>()),
      impactEnvelope (std::make_unique<Envelope>()),
      pitchEnvelope (std::make_unique<Envelope>()),
      impactPitchEnvelope (std::make_unique<Envelope>()),
      gain (std::make_unique<Gain>())
{
    ones.fill (1.0f);
    risingEdges.reserve ((size_t) kMaxBlockSamples);
    hitsFromSilence.reserve ((size_t) kMaxBlockSamples);

    mainOscillator->setWaveform (LegacyOscillator::blend);
    bodyOscillator->setWaveform (LegacyOscillator::blend);
    impactOscillator->setWaveform (LegacyOscillator::cosine);
}

AnalogKick::~AnalogKick() = default;

void AnalogKick::setup (int newChannels, double newSampleRate)
{
    ProcessBlock::setup (newChannels, newSampleRate);

    for (auto* oscillator : { mainOscillator.get(), bodyOscillator.get(), impactOscillator.get() })
        oscillator->setup (channels, sampleRate);

    for (auto* envelope : { amplitudeEnvelope.get(), impactEnvelope.get(), pitchEnvelope.get(), impactPitchEnvelope.get() })
        envelope->setup (channels, sampleRate);

    gain->setup (channels, sampleRate);

    pitchSweep.clear();
    bodyTone.clear();
    drive.clear();

    mainOscillator->setWaveform (LegacyOscillator::blend);
    bodyOscillator->setWaveform (LegacyOscillator::blend);
    impactOscillator->setWaveform (LegacyOscillator::cosine);
}

void AnalogKick::reset()
{
    pitchSweep.clear();

    for (auto* envelope : { amplitudeEnvelope.get(), impactEnvelope.get(), pitchEnvelope.get(), impactPitchEnvelope.get() })
        envelope->reset();
}

void AnalogKick::process (float* out, const float* velocities, const float* gates, std::uint64_t count,
                          const AnalogKickParameters* parameters)
{
    if (out == nullptr || count == 0)
        return;

    const bool complete = parameters != nullptr && (gates == nullptr || velocities != nullptr)
                       && parameters->waveform != nullptr && parameters->hardness != nullptr
                       && parameters->tune != nullptr && parameters->body != nullptr
                       && parameters->impact != nullptr && parameters->punchDecay != nullptr
                       && parameters->sweepDepth != nullptr && parameters->decay != nullptr
                       && parameters->volume != nullptr;

    forEachChunk (count, [&] (std::uint64_t offset, std::uint64_t length)
    {
        if (! complete)
        {
            vec::zero (out + offset, (int) length);
            return;
        }

        auto piece = *parameters;

        for (auto* buffer : { &piece.waveform, &piece.hardness, &piece.tune, &piece.body, &piece.impact,
                              &piece.punchDecay, &piece.sweepDepth, &piece.decay, &piece.volume })
            *buffer += offset;

        processChunk (out + offset, gates != nullptr ? velocities + offset : nullptr,
                      gates != nullptr ? gates + offset : nullptr, (int) length, piece);
    });
}

void AnalogKick::findRisingEdges (const float* gates, int n)
{
    // A gate above 0 after one that was not; the last gate carries over from call to call. Gates
    // are rare: the samples between them are passed over in runs.
    risingEdges.clear();
    anyGate = false;

    if (gates == nullptr)
    {
        lastGate = false;
        return;
    }

    for (auto i = firstAboveZero (gates, 0, (std::uint64_t) n); i < (std::uint64_t) n;
         i = firstAboveZero (gates, i + 1, (std::uint64_t) n))
    {
        const bool before = i == 0 ? lastGate : gates[i - 1] > 0.0f;
        anyGate = true;

        if (! before)
            risingEdges.push_back ((int) i);
    }

    lastGate = gates[n - 1] > 0.0f;
}

void AnalogKick::applyGain (GainFactor& factor, float* buffer, const float* levels, bool isConstant, int n)
{
    if (isConstant)
    {
        factor.apply (levels[0], buffer, n);
        return;
    }

    GainParameters parameters;
    parameters.gainDb.buffer = levels;
    parameters.gainDb.useBuffer = true;
    gain->process (buffer, (unsigned) n, parameters);
}

void AnalogKick::applyDrive (float* buffer, bool driveIsConstant, int n) noexcept
{
    const auto* factors = drive.get();

    // A drive of exactly 1 ("KickHardness" 0) changes nothing.
    if (! driveIsConstant)
        vec::mulInPlace (factors, buffer, n);
    else if (factors[0] != 1.0f)
        vec::mulCInPlace (factors[0], buffer, n);
}

void AnalogKick::processChunk (float* out, const float* velocities, const float* gates, int n,
                               const AnalogKickParameters& p)
{
    findRisingEdges (gates, n);

    // Without a gate up anywhere in the call, the envelopes need not look for one.
    if (! anyGate)
    {
        gates = nullptr;
        velocities = nullptr;
    }

    // A hit that finds the kick silent starts the main and body oscillators at phase 0 on its
    // own sample, wherever the call begins; while the kick sounds they run on.
    const bool silentAtStart = amplitudeEnvelope->getValue() == 0.0f;

    // Silent and not hit: the output is 0 and the next hit restarts every phase, so only the
    // pitch envelopes need to move on.
    if (risingEdges.empty() && silentAtStart && impactEnvelope->getValue() == 0.0f)
    {
        moveEnvelopesOnInSilence (velocities, gates, n, p);
        vec::zero (out, n);
        return;
    }

    amplitudeEnvelope->process (amplitude.get(), gates, velocities, (std::uint64_t) n, &kAmplitudeAttackMs, p.decay);
    findHitsFromSilence (silentAtStart);

    renderFrequencies (gates, n, p);
    renderTone (out, n, p);

    // Drive, then saturation and the amplitude envelope.
    renderDrive (n, p);
    applyDrive (out, p.hardnessIsConstant, n);
    vec::tanh (out, out, n);
    vec::mulInPlace (amplitude.get(), out, n);

    // The tone is made: the impact layer takes over the buffers it has spent.
    renderImpact (out, velocities, gates, n, p, { pitchSweep.get(), bodyHz.get(), amplitude.get(), bodyTone.get() });

    applyGain (volumeFactor, out, p.volume, p.volumeIsConstant, n);
    vec::mulCInPlace (kOutputTrim, out, n);
}

void AnalogKick::moveEnvelopesOnInSilence (const float* velocities, const float* gates, int n,
                                           const AnalogKickParameters& p)
{
    pitchEnvelope->process (pitchSweep.get(), gates, ones.get(), (std::uint64_t) n, &kPitchAttackMs, p.punchDecay);
    impactPitchEnvelope->process (pitchSweep.get(), gates, velocities, (std::uint64_t) n, &kImpactAttackMs,
                                  &kImpactPitchDecayMs);
}

void AnalogKick::findHitsFromSilence (bool silentAtStart)
{
    const auto* level = amplitude.get();
    hitsFromSilence.clear();

    for (const int edge : risingEdges)
        if (edge == 0 ? silentAtStart : level[edge - 1] == 0.0f)
            hitsFromSilence.push_back (edge);
}

void AnalogKick::renderFrequencies (const float* gates, int n, const AnalogKickParameters& p)
{
    auto* sweep = pitchSweep.get();
    auto* main = mainHz.get();
    auto* body = bodyHz.get();

    // Pitch: the tune plus the swept depth, in notes; the body an octave up. Once the sweep has
    // ended (a silent pitch envelope adds 0 x depth), a steady tune gives steady frequencies.
    const bool steadyPitch = risingEdges.empty() && pitchEnvelope->isSilent() && p.tuneIsConstant
                          && p.sweepDepthIsConstant && std::isfinite (p.sweepDepth[0]);
    pitchEnvelope->process (sweep, gates, ones.get(), (std::uint64_t) n, &kPitchAttackMs, p.punchDecay);

    if (steadyPitch)
    {
        float hz[2] = { p.tune[0], p.tune[0] + 12.0f };
        midiNotesToHz (hz, 2);
        vec::set (hz[0], main, n);
        vec::set (hz[1], body, n);
        return;
    }

    if (p.sweepDepthIsConstant)
        vec::mulCInPlace (p.sweepDepth[0], sweep, n);
    else
        vec::mulInPlace (p.sweepDepth, sweep, n);

    // The notes go straight into the main frequencies, and an octave up into the body's.
    if (p.tuneIsConstant)
        vec::addC (sweep, p.tune[0], main, n);
    else
        vec::add (p.tune, sweep, main, n);

    vec::addC (main, 12.0f, body, n);
    midiNotesToHz (main, n);
    midiNotesToHz (body, n);
}

void AnalogKick::renderTone (float* out, int n, const AnalogKickParameters& p)
{
    auto* body = bodyTone.get();
    const ModulatedValue blend = p.waveformIsConstant ? ModulatedValue { p.waveform[0], nullptr, false }
                                                      : ModulatedValue { 0.0f, p.waveform, true };
    const auto numHitsFromSilence = (int) hitsFromSilence.size();

    renderRestarting (*mainOscillator, out, mainHz.get(), blend, n, hitsFromSilence.data(), numHitsFromSilence);
    renderRestarting (*bodyOscillator, body, bodyHz.get(), blend, n, hitsFromSilence.data(), numHitsFromSilence);
    applyGain (bodyFactor, body, p.body, p.bodyIsConstant, n);
    vec::addInPlace (body, out, n);
}

void AnalogKick::renderDrive (int n, const AnalogKickParameters& p)
{
    // 1 + 50 (hardness / 100)^2
    auto* factors = drive.get();

    if (p.hardnessIsConstant)
    {
        float factor = p.hardness[0] * 0.01f;
        factor = factor * factor;
        factor = factor * 50.0f;
        factors[0] = factor + 1.0f;
        return;
    }

    vec::mulC (p.hardness, 0.01f, factors, n);
    vec::sqrInPlace (factors, n);
    vec::mulCInPlace (50.0f, factors, n);
    vec::addCInPlace (1.0f, factors, n);
}

void AnalogKick::renderImpact (float* out, const float* velocities, const float* gates, int n,
                               const AnalogKickParameters& p, const ImpactBuffers& impact)
{
    // Impact: 3 f0 / (sample rate / 2), far below 1 Hz, raised by up to three octaves, so its
    // cosine stays near 1 for the whole pulse.
    const bool steadyImpactPitch = risingEdges.empty() && impactPitchEnvelope->isSilent();
    impactPitchEnvelope->process (impact.pitchSweep, gates, velocities, (std::uint64_t) n, &kImpactAttackMs,
                                  &kImpactPitchDecayMs);

    // Silent and not hit, the impact adds nothing; the next hit restarts its phase.
    const bool impactSilent = risingEdges.empty() && impactEnvelope->getValue() == 0.0f;
    impactEnvelope->process (impact.level, gates, velocities, (std::uint64_t) n, &kImpactAttackMs, &kImpactDecayMs);

    if (impactSilent)
        return;

    const float f0 = midiNoteToHz (p.tune[0]);
    const float impactHz = 3.0f * f0 * (float) (1.0 / (sampleRate * 0.5));
    const float impactNote = hzToMidiNote (impactHz);

    // Once its pitch envelope is silent, the impact's frequency holds still.
    if (steadyImpactPitch)
    {
        float hz = impactNote;
        midiNotesToHz (&hz, 1);
        vec::set (hz, impact.hz, n);
    }
    else
    {
        vec::mulCInPlace (kImpactSweepSemitones, impact.pitchSweep, n);
        vec::addC (impact.pitchSweep, impactNote, impact.hz, n);
        midiNotesToHz (impact.hz, n);
    }

    // The impact layer restarts at every hit: carried on across hits that come faster than
    // the decay, its slow phase would drift until the pulse faded and turned over.
    renderRestarting (*impactOscillator, impact.tone, impact.hz, ModulatedValue {}, n,
                      risingEdges.data(), (int) risingEdges.size());
    applyDrive (impact.tone, p.hardnessIsConstant, n);
    vec::tanh (impact.tone, impact.tone, n);

    vec::mulInPlace (impact.level, impact.tone, n);
    applyGain (impactFactor, impact.tone, p.impact, p.impactIsConstant, n);
    vec::addInPlace (impact.tone, out, n);
}

void AnalogKick::renderRestarting (LegacyOscillator& oscillator, float* out, const float* hz, ModulatedValue blend,
                                   int n, const int* restarts, int numRestarts)
{
    LegacyOscillatorParameters parameters;
    parameters.frequency.useBuffer = true;
    parameters.waveformBlend = blend;

    const auto renderFrom = [&] (int start, int end)
    {
        if (end <= start)
            return;

        parameters.frequency.buffer = hz + start;
        parameters.waveformBlend = blend.from ((std::uint64_t) start);
        oscillator.render (out + start, (std::uint64_t) (end - start), 0, &parameters);
    };

    int start = 0;

    for (int k = 0; k < numRestarts; ++k)
    {
        renderFrom (start, restarts[k]);
        oscillator.reset();
        start = restarts[k];
    }

    renderFrom (start, n);
}

#pragma once

#include "engine/dsp/Envelope.h"
#include "engine/dsp/Gain.h"
#include "engine/dsp/LegacyOscillator.h"
#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/WorkBuffer.h"

#include <memory>
#include <vector>

/** The control values of an AnalogKick: one buffer per value, element k for sample k. */
struct AnalogKickParameters
{
    /** AnalogKick: "KickWaveform", the blend from cosine (0) to triangle (1). */
    const float* waveform = nullptr;
    /** AnalogKick: "KickHardness", the drive of the saturation, 0 ... 100. */
    const float* hardness = nullptr;
    /** AnalogKick: "KickTune", the base pitch as a note number. */
    const float* tune = nullptr;
    /** AnalogKick: "KickBody", the level of the octave oscillator in dB. */
    const float* body = nullptr;
    /** AnalogKick: "KickImpact", the level of the impact layer in dB. */
    const float* impact = nullptr;
    /** AnalogKick: "KickPunchDecay", the fall time of the pitch sweep in ms. */
    const float* punchDecay = nullptr;
    /** AnalogKick: the depth of the pitch sweep in semitones. */
    const float* sweepDepth = nullptr;
    /** AnalogKick: "KickDecay", the fall time of the amplitude in ms. */
    const float* decay = nullptr;
    /** AnalogKick: "KickVolume", the level of the whole kick in dB. */
    const float* volume = nullptr;

    /** AnalogKick: set for a buffer above that holds one value for the whole call, which lets the
        voice skip work without changing its output; all clear by default. */
    bool waveformIsConstant = false;
    bool hardnessIsConstant = false;
    bool tuneIsConstant = false;
    bool bodyIsConstant = false;
    bool impactIsConstant = false;
    bool sweepDepthIsConstant = false;
    bool volumeIsConstant = false;
};

/**
    The kick drum, mono: a main oscillator swept by a pitch envelope plus a body oscillator an
    octave above, saturated by tanh and shaped by the amplitude envelope, plus an impact layer (a
    third, very slow oscillator saturated and enveloped the same way), at the kick volume.
*/
class AnalogKick : public ProcessBlock
{
public:
    AnalogKick();
    ~AnalogKick() override;

    /** AnalogKick: sets up its oscillators, envelopes and gain and silences the envelopes; the
        oscillator phases are kept. */
    void setup (int newChannels, double newSampleRate) override;

    /** AnalogKick: silences the kick. */
    void reset() override;

    /** AnalogKick: writes count samples of kick into out. A gate above 0 after one not above 0
        fires a hit at the velocity (0 ... 1) of that sample. Without gates (null) nothing is hit,
        and the velocities may be null too. */
    void process (float* out, const float* velocities, const float* gates, std::uint64_t count,
                  const AnalogKickParameters* parameters);

private:
    /** The buffers the impact layer is made in. It is made after the tone, so it takes over
        buffers that the tone no longer needs. */
    struct ImpactBuffers
    {
        float* pitchSweep;   // the impact-pitch envelope, then its sweep in semitones
        float* level;        // the impact envelope
        float* hz;           // the impact oscillator's frequency
        float* tone;         // the impact oscillator, driven and enveloped
    };

    void processChunk (float* out, const float* velocities, const float* gates, int n,
                       const AnalogKickParameters& parameters);
    void moveEnvelopesOnInSilence (const float* velocities, const float* gates, int n,
                                   const AnalogKickParameters& parameters);
    void findHitsFromSilence (bool silentAtStart);
    void renderFrequencies (const float* gates, int n, const AnalogKickParameters& parameters);
    void renderTone (float* out, int n, const AnalogKickParameters& parameters);
    void renderDrive (int n, const AnalogKickParameters& parameters);
    void renderImpact (float* out, const float* velocities, const float* gates, int n,
                       const AnalogKickParameters& parameters, const ImpactBuffers& impact);
    void renderRestarting (LegacyOscillator& oscillator, float* out, const float* hz, ModulatedValue blend,
                           int n, const int* restarts, int numRestarts);
    void findRisingEdges (const float* gates, int n);
    void applyDrive (float* buffer, bool driveIsConstant, int n) noexcept;
    void applyGain (GainFactor& factor, float* buffer, const float* levels, bool isConstant, int n);

    std::unique_ptr<LegacyOscillator> mainOscillator, bodyOscillator, impactOscillator;
    std::unique_ptr<Envelope> amplitudeEnvelope, impactEnvelope, pitchEnvelope, impactPitchEnvelope;
    std::unique_ptr<Gain> gain;
    GainFactor bodyFactor, impactFactor, volumeFactor;

    // Work buffers, named by what they hold while the tone is made; the impact layer then takes
    // over the four it names in ImpactBuffers.
    WorkBuffer pitchSweep;   // the pitch envelope, then the sweep in semitones
    WorkBuffer bodyTone;     // the body oscillator at its level
    WorkBuffer drive;        // 1 + 50 (hardness / 100)^2; only its first value when the hardness holds still
    WorkBuffer ones;         // 1.0 everywhere: the pitch envelope's peaks
    WorkBuffer mainHz;       // the main oscillator's frequency
    WorkBuffer bodyHz;       // the body oscillator's frequency, an octave above
    WorkBuffer amplitude;    // the amplitude envelope
    bool lastGate = false;
    bool anyGate = false;

    /** The samples of the current chunk at which the gate rises, and those of them that find
        the kick silent. */
    std::vector<int> risingEdges, hitsFromSilence;
};

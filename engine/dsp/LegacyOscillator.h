#pragma once

#include "engine/dsp/Phasor.h"
#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/WorkBuffer.h"

#include <memory>

/** The control values of a LegacyOscillator. */
struct LegacyOscillatorParameters
{
    /** LegacyOscillator: the frequency in Hz. */
    ModulatedValue frequency;
    /** LegacyOscillator: the blend from cosine (0) to triangle (1) of the blend waveform. */
    ModulatedValue waveformBlend;
};

/**
    A Phasor followed by a waveform stage: sine, cosine, triangle, saw, square, or a blend of
    cosine and triangle weighted (1 - m)^2 and m^2. The kick voice's oscillators.
*/
class LegacyOscillator : public ProcessBlock
{
public:
    /** LegacyOscillator: the waveforms. */
    enum Waveform
    {
        sine = 0,
        cosine,
        triangle,
        saw,
        square,
        blend
    };

    LegacyOscillator();
    ~LegacyOscillator() override;

    /** LegacyOscillator: also sets up its phasor. */
    void setup (int newChannels, double newSampleRate) override;

    /** LegacyOscillator: restarts the phase at 0. */
    void reset() override;

    /** LegacyOscillator: writes count samples of the waveform into out. The channel index is
        not used: the oscillator runs one phase. */
    void render (float* out, std::uint64_t count, std::uint64_t channel,
                 const LegacyOscillatorParameters* parameters);

    /** LegacyOscillator: selects the waveform (0 ... 5; any other value gives the phase). */
    void setWaveform (int newWaveform) noexcept { waveform = newWaveform; }

    /** LegacyOscillator: the waveform. */
    int getWaveform() const noexcept { return waveform; }

private:
    void renderChunk (float* out, int n, const LegacyOscillatorParameters& parameters);
    void triangleFromPhase (const float* phase, float* destination, int n) noexcept;
    void renderConstantBlend (float* out, float* angle, int n, float mix) noexcept;

    int waveform = sine;
    WorkBuffer radians, triangleScratch;
    std::unique_ptr<Phasor> phasor;
};

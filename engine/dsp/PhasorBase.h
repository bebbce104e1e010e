#pragma once

#include "engine/dsp/PhasorResetDetector.h"
#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/Waveshaper.h"
#include "engine/dsp/WorkBuffer.h"

#include <memory>
#include <vector>

/** The control values of a Phasor. Every buffer may be null. */
struct PhasorParameters
{
    /** Phasor: phase offsets in cycles per channel, indexed by channel. */
    const float* const* channelPhaseOffsets = nullptr;
    /** Phasor: a phase offset in cycles for every channel. */
    const float* phaseOffset = nullptr;
    /** Phasor: the drive of the phase warp; the phase is shaped when it is present. */
    const float* shaping = nullptr;
    /** Phasor: the reset input of the sync mode. */
    const float* reset = nullptr;
    /** Phasor: the frequency in Hz. */
    ModulatedValue frequency;
};

/**
    The state shared by the phase generators: one running phase per channel (in cycles, carried
    from call to call), the optional offsets, the phase-warp stage and the hard-sync detector.
    The accumulation itself is the subclass's.
*/
template <typename Parameters>
class PhasorBase : public MultiChannelProcessBlock<Parameters>
{
public:
    /** PhasorBase: with the phase-shaping stage, or without it (a unit that never shapes its
        phase saves the stage's buffers; it then ignores a shaping buffer). */
    explicit PhasorBase (bool withPhaseShaping = true);
    ~PhasorBase() override;

    /** PhasorBase: also sets up the phase warp and sizes the per-channel phases; existing
        phases are kept and new ones start at 0. */
    void setup (int newChannels, double newSampleRate) override;

    /** PhasorBase: restarts every channel at phase 0 and clears the phase warp. */
    void reset() override;

    /** PhasorBase: renders nothing; the subclass accumulates the phase. */
    void process (float*, std::uint64_t, std::uint64_t, Parameters) override {}

    /** PhasorBase: restarts one channel at phase 0. */
    virtual void resetChannel (std::uint64_t channel);

    /** PhasorBase: switches the hard-sync mode; the first switch-on creates the reset detector,
        so call it while no audio is rendered. */
    virtual void setSyncMode (bool shouldSync);

    /** PhasorBase: adds the offsets, applies the phase warp when a shaping buffer is given (and
        the stage exists) and wraps the phase into [0, 1). */
    virtual void applyOutputStage (float* buffer, std::uint64_t count, std::uint64_t channel,
                                   const Parameters& parameters);

    /** PhasorBase: a phase offset in cycles added to every channel's phase. */
    void setPhaseOffset (float newOffset) noexcept { phaseOffset = newOffset; }

    /** PhasorBase: the carried phase of a channel, in cycles (0 for channels it does not have). */
    float getPhase (std::uint64_t channel) const noexcept
    {
        return channel < phases.size() ? phases[channel] : 0.0f;
    }

    /** PhasorBase: the reset detector of the sync mode, null until the mode is first switched on. */
    PhasorResetDetector* getResetDetector() const noexcept { return resetDetector.get(); }

protected:
    float phaseOffset = 0.0f;
    std::unique_ptr<Waveshaper> shaper;
    std::unique_ptr<PhasorResetDetector> resetDetector;
    bool sync = false;
    std::vector<float> phases;
    WorkBuffer accumulator;

    /** Per-channel offset pointers moved on by a chunk, for calls longer than the work buffers. */
    std::vector<const float*> shiftedChannelOffsets;
};

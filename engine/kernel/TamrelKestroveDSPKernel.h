#pragma once

#include "engine/dsp/AnalogKick.h"
#include "engine/dsp/Clock.h"
#include "engine/dsp/Ducker.h"
#include "engine/dsp/Gain.h"
#include "engine/dsp/PeakMeter.h"
#include "engine/dsp/Sequencer.h"
#include "engine/dsp/WorkBuffer.h"
#include "engine/kernel/DSPKernel.h"
#include "engine/parameters/ParameterSmoother.h"

#include <atomic>

/**
    This product's engine. For each stretch it renders the main output (the input ducked by the
    kick, the makeup gain, the kick unless "GhostMode" is on, and a constant 0.001), then
    "Output 2" (the dry kick). The step sequencer, MIDI note-ons and "Trigger" fire the kick.
*/
class TamrelKestroveDSPKernel : public FilterDSPKernel
{
public:
    TamrelKestroveDSPKernel();

    void prepare() override;
    void process (std::uint64_t count, std::uint64_t startSample, int outputBus) override;
    void handleMidi (const std::uint8_t* data, int size, std::int64_t timeStamp) override;
    void setParameterImmediate (int id, float value) override;
    void beforeStateChange() override {}

    /** The step the sequencer played last; -1 until the first step fires (negative in pre-roll). */
    int getCurrentStep() const noexcept { return sequencer.getCurrentStep(); }

    /** Per-parameter samples of the current render call. */
    ParameterBufferList parameterBuffers;
    Ducker ducker;
    AnalogKick kickVoice;
    Gain makeupGain;
    PeakMeter kickMeter;
    PeakMeter sourceMeter;
    Clock clock;
    Sequencer sequencer;

    /** Edge detector of "Trigger". */
    std::atomic<bool> triggerArmed { false };
    /** The value of "MidiNotes". */
    std::atomic<bool> midiEnabled { false };
    /** A hit waiting for the next main-output render (MIDI velocity or 127); 0 when none. */
    std::atomic<float> pendingVelocity { 0.0f };

private:
    void renderMain (int n, std::uint64_t start);
    /** Pulses, held values and gates of the stretch; false when nothing fires in it (the
        buffers are then left as they were). */
    bool renderTransport (int n, std::uint64_t start);
    void duck (int n, std::uint64_t start, int numChannels, float* const* ramps);
    void applyMakeUp (int n, std::uint64_t start, int numChannels, float* factors);
    void mixKick (int n, std::uint64_t start, int numChannels, float* factors);
    const float* parameterSamples (int id) noexcept;
    /** Whether every sample of a smoothed parameter holds one value in the current call. */
    bool isConstant (int id) const noexcept;

    WorkBuffer kickBuffer;     // the mono kick of the last main render, also "Output 2"'s source
    WorkBuffer sweepDepth;     // 12 + 0.36 x "KickPunch", in semitones
    WorkBuffer stepPulses;     // the clock's pulses, then the makeup or kick-mix factors
    WorkBuffer velocities;     // held step values and hits, then the second channel's gain ramp
    WorkBuffer gates;          // where the kick fires, then the first channel's gain ramp
    bool kickRendered = false;
    GainFactor makeupFactor;
};

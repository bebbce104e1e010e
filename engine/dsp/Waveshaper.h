#pragma once

#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/WorkBuffer.h"

#include <memory>

/** The control values of a Waveshaper. */
struct WaveshaperParameters
{
    /** Waveshaper: the drive, 0 ... 1. */
    ModulatedValue drive;
    /** Waveshaper: the amount of the sine ripple. */
    ModulatedValue rippleAmount;
    /** Waveshaper: the frequency of the sine ripple. */
    ModulatedValue rippleFrequency;
    /** Waveshaper: the bias in percent, added before the curve. */
    ModulatedValue bias;
};

/**
    Bends a signal through one of ten transfer curves, after an optional bias and before an
    optional sine ripple and an optional 20 Hz high-pass. Type 9 is the phase warp with which a
    Phasor shapes its phase.
*/
class Waveshaper : public MultiChannelProcessBlock<WaveshaperParameters>
{
public:
    /** Waveshaper: the transfer curves. */
    enum Type
    {
        hardClip = 0,
        cubic,
        tanhCurve,
        exponential,
        sine,
        chebyshev2,
        chebyshev3,
        chebyshev4,
        chebyshev5,
        phaseWarp
    };

    Waveshaper();
    ~Waveshaper() override;

    /** Waveshaper: also sets up its high-pass. */
    void setup (int newChannels, double newSampleRate) override;

    /** Waveshaper: clears its high-pass. */
    void reset() override;

    /** Waveshaper: shapes count samples of channel in place. */
    void process (float* buffer, std::uint64_t count, std::uint64_t channel,
                  WaveshaperParameters parameters) override;

    /** Waveshaper: selects the transfer curve (0 ... 9; any other value applies no curve). */
    void setType (int newType) noexcept { type = newType; }

    /** Waveshaper: the transfer curve. */
    int getType() const noexcept { return type; }

    /** Waveshaper: switches the sine ripple stage (never applied to the hard clip). */
    void setRipple (bool shouldRipple) noexcept { ripple = shouldRipple; }

    /** Waveshaper: switches the 20 Hz high-pass stage. */
    void setHighPass (bool shouldHighPass) noexcept { highPass = shouldHighPass; }

    /** Waveshaper: the polarity of the phase warp; positive slows the start of the phase. */
    void setPositive (bool shouldBePositive) noexcept { positive = shouldBePositive; }

private:
    void processChunk (float* x, int n, std::uint64_t channel, const WaveshaperParameters& parameters);
    void applyCurve (float* x, int n, const ModulatedValue& drive);
    void applyPhaseWarp (float* x, int n, const ModulatedValue& drive);
    void applyRipple (float* x, int n, const WaveshaperParameters& parameters);
    void fillFrom (const ModulatedValue& value, float* destination, int n) const noexcept;

    int type = hardClip;
    bool ripple = false;
    bool highPass = false;
    bool positive = false;
    WorkBuffer w1, w2, w3, w4;
    std::unique_ptr<BiquadFilter> filter;
};

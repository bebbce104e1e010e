#pragma once

#include "engine/dsp/BiquadState.h"
#include "engine/dsp/ProcessBlock.h"

#include <memory>
#include <vector>

/** The control values of a BiquadFilter. */
struct BiquadFilterParameters
{
    /** BiquadFilter: the frequency in Hz. */
    ModulatedValue frequency;
    /** BiquadFilter: the quality in dB (0 dB is Q = 1), or the shelf gain in dB for the shelves. */
    ModulatedValue quality;
    /** BiquadFilter: the gain in dB of the peak type. */
    ModulatedValue gain;
};

/**
    A multichannel filter of cascaded second-order sections, designed by the bilinear transform
    with the frequency pre-warped. Coefficients follow the parameters chunk by chunk while every
    section keeps its memory.
*/
class BiquadFilter : public MultiChannelProcessBlock<BiquadFilterParameters>
{
public:
    /** BiquadFilter: the response types. */
    enum Type
    {
        lowPass = 0,
        highPass,
        bandPass,
        notch,
        peak,
        lowShelf,
        highShelf,
        allPass
    };

    BiquadFilter();
    ~BiquadFilter() override;

    /** BiquadFilter: designs coefficients for the record's sample rate. For types 0 to 4 and 7
        quality is the quality in dB; for the shelves (5, 6) it is the shelf gain in dB; gain is
        read by the peak (4) only. A type above 7 leaves the record unchanged. */
    static void computeCoefficients (BiquadCoefficients& coefficients, float frequency, float quality,
                                     float gain, unsigned type) noexcept;

    /** BiquadFilter: stores the configuration and makes channels x stages fresh sections. */
    void setup (int newChannels, double newSampleRate) override;

    /** BiquadFilter: clears every section's memory. */
    void reset() override;

    /** BiquadFilter: filters count samples of channel in place; channels beyond the set-up count
        are left unchanged. */
    void process (float* buffer, std::uint64_t count, std::uint64_t channel,
                  BiquadFilterParameters parameters) override;

    /** BiquadFilter: selects the response type (0 ... 7) for the following chunks. */
    void setType (int newType) noexcept { type = newType; }

    /** BiquadFilter: the response type. */
    int getType() const noexcept { return type; }

    /** BiquadFilter: sets the number of cascaded sections per channel; makes new sections when
        more are needed, so call it while no audio is rendered. */
    void setStages (int newStages);

    /** BiquadFilter: the current design. */
    const BiquadCoefficients& getCoefficients() const noexcept { return coefficients; }

private:
    void createSections();

    std::vector<std::unique_ptr<BiquadState>> sections;
    int type = highPass;
    int stages = 1;
    int stagesAllocated = 1;
    float lastFrequency = 0.0f, lastQuality = 0.0f, lastGain = 0.0f;
    bool dirty = false;
    int lastType = lowPass;
    BiquadCoefficients coefficients;
};

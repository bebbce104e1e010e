#pragma once

#include "engine/dsp/ProcessBlock.h"

#include <limits>

/**
    A linear attack-decay envelope whose output is squared: a rising gate restarts the attack
    from the current value towards the gate's peak, which the ramp reaches in the attack time;
    it then falls from the peak to 0 in the decay time.
*/
class Envelope : public ProcessBlock
{
public:
    /** Envelope: the stages of the ramp. */
    enum Stage
    {
        attack = 0,
        decay = 1
    };

    /** Envelope: also silences the envelope. */
    void setup (int newChannels, double newSampleRate) override;

    /** Envelope: silences the envelope. */
    void reset() override;

    /** Envelope: writes count values of the squared ramp into out. A gate above 0 after one not
        above 0 starts the attack towards that sample's peak; only the first value behind each
        time pointer (in ms) is used. */
    void process (float* out, const float* gates, const float* peaks, std::uint64_t count,
                  const float* attackMs, const float* decayMs);

    /** Envelope: the current value of the ramp (before squaring). */
    float getValue() const noexcept { return x; }

    /** Envelope: the current stage. */
    int getStage() const noexcept { return stage; }

    /** Envelope: whether it is silent and stays so until a gate rises. */
    bool isSilent() const noexcept { return x == 0.0f && stage == decay; }

    /** Envelope: a ramp step and what it rounds to within a binade of the ramp. */
    struct RunSteps
    {
        float step = std::numeric_limits<float>::quiet_NaN();
        int exponent = -1;
        float rounded = 0.0f;
    };

private:
    /** A time in ms and the rate it gave at a sample rate. */
    struct CachedRate
    {
        float time = std::numeric_limits<float>::quiet_NaN();
        double sampleRate = 0.0;
        float rate = 1.0f;
    };

    float rateFor (const float* timeMs, CachedRate& cache) noexcept;
    void stepOnce (float* out, float attackRate, float decayRate, float& callCeiling) noexcept;
    void run (float* out, std::uint64_t count, float attackRate, float decayRate, float& callCeiling) noexcept;

    float x = 0.0f;
    bool lastGate = false;
    float floor = 0.0f;
    float ceiling = 1.0f;
    float peak = 0.0f;
    int stage = decay;
    CachedRate attackRateCache, decayRateCache;
    RunSteps attackSteps, decaySteps;
};

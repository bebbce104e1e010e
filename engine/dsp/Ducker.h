#pragma once

#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/WorkBuffer.h"

#include <limits>
#include <vector>

/** Marks the compressor family; declares nothing. */
class LegacyCompressor
{
};

/**
    Ducker: a feed-forward compressor keyed by the kick. For every chunk of up to 64 samples and
    every channel it measures the key, computes a target gain from the threshold and the ratio in
    the linear amplitude domain, moves the channel's gain towards it at the attack or release
    rate along a linear ramp that stops at the target, and multiplies the input by the square of
    that ramp.

    The gain state (one value per channel) exists from construction, for two channels, and is
    resized at 0 by setup, which also clears the gain ramp.
*/
class Ducker : public LegacyCompressor,
               public ProcessBlock
{
public:
    /** Ducker: detector codes; any other code measures 0. */
    enum Detector
    {
        rmsDetector = 0,
        peakDetector = 1
    };

    Ducker();

    Ducker (const Ducker&) = delete;
    Ducker& operator= (const Ducker&) = delete;

    /** Ducker: stores the configuration, resizes the gain state (one per channel) and sets it and
        the gain ramp to 0. */
    void setup (int newChannels, double newSampleRate) override;

    /** Ducker: clears the gain ramp and sets every channel's gain state to 0. */
    void reset() override;

    /**
        Ducker: ducks one chunk of one channel. key holds the kick at the chunk's samples, input
        the channel's input, output receives input times the squared gain ramp (it may be the
        input). Attack and release are in ms, the threshold in dB, the ratio linear. The squared
        ramp stays in the gain-ramp buffer. Lengths of 0 or less and unknown channels do nothing;
        lengths above 4096 are cut to 4096.

        A key whose level is not finite counts as silence (NaN samples are skipped by the peak
        detector); settings that give no finite target or rate, and ratios not above 0, hold the
        gain where it is.
    */
    void duckChunk (const float* key, int length, int channel, float attackMs, float releaseMs,
                    float thresholdDb, float ratio, const float* input, float* output) noexcept;

    /** Ducker: the level of a chunk of key (at most 4096 samples) as the detector measures it;
        a level that is not finite counts as 0. */
    float measureKey (const float* key, int length) const noexcept;

    /** Ducker: the first half of duckChunk for a key level already measured: moves the
        channel's gain along one chunk and writes the squared gain ramp (length values, at most
        4096) into ramp. Two channels with equal gain states fed the same chunks stay equal. */
    void computeGainRamp (float level, int length, int channel, float attackMs, float releaseMs,
                          float thresholdDb, float ratio, float* ramp) noexcept;

    /** Ducker: gives channel to the gain state of channel from (both must exist). */
    void copyGainState (int from, int to) noexcept;

    /** Ducker: selects the level detector (rmsDetector or peakDetector). */
    void setDetector (int newDetector) noexcept { detector = newDetector; }

    /** Ducker: the selected level detector. */
    int getDetector() const noexcept { return detector; }

    /** Ducker: the gain reached at the end of the channel's last chunk (0 ... 1); 0 for an
        unknown channel. */
    float getGainState (int channel) const noexcept;

    /** Ducker: the squared gain ramp of the last chunk (4096 floats). */
    const float* getGainRamp() const noexcept { return gainRamp.get(); }

    /** Ducker: the number of channels that have a gain state. */
    int getNumStateChannels() const noexcept { return stateChannels; }

private:
    void resizeGainState (int numChannels);

    int detector = rmsDetector;
    std::vector<float> gainState;
    WorkBuffer gainRamp;
    int stateChannels = 0;

    // The threshold as a gain for the last threshold in dB: it rarely changes.
    float cachedThresholdDb = std::numeric_limits<float>::quiet_NaN();
    float cachedThreshold = 1.0f;
};

#pragma once

#include "engine/dsp/ProcessBlock.h"

#include <cstdint>

/**
    Follows the peak level of channels 0 and 1 over their most recent 1024 samples and reports it
    in dB offset by +100, floored at 0 (silence reads 0, full scale 100, -60 dB 40).
*/
class PeakMeter : public MultiChannelProcessBlock<ProcessBlockParameters>
{
public:
    /** PeakMeter: the number of channels it follows. */
    static constexpr int numMeteredChannels = 2;

    /** PeakMeter: the number of most recent samples whose peak is reported. */
    static constexpr int window = 1024;

    /** PeakMeter: the level has no state of its own to clear. */
    void reset() override {}

    /** PeakMeter: reads count samples of channel 0 or 1 and updates its level; the buffer is not
        changed. Other channel indices are ignored. */
    void process (float* buffer, std::uint64_t count, std::uint64_t channel,
                  ProcessBlockParameters parameters) override;

    /** PeakMeter: the same for a read-only buffer. */
    void process (const float* buffer, std::uint64_t count, std::uint64_t channel);

    /** PeakMeter: the last reported level of a channel (0 for channels it does not follow). */
    float getLevel (std::uint64_t channel) const noexcept;

    /** PeakMeter: when set (the default), levels are dB + 100 floored at 0; otherwise plain dB. */
    bool offset = true;

private:
    // The window is a ring of magnitudes cut into tiles whose peaks are kept, so a call rescans
    // only the tiles it wrote instead of the whole window. Magnitudes are kept as the bit patterns
    // of non-negative floats, which order like the floats and vectorise as integer maxima.
    static constexpr int tileSize = 64;
    static constexpr int numTiles = window / tileSize;

    struct History
    {
        std::uint32_t magnitudes[window] {};
        std::uint32_t tilePeaks[numTiles] {};
        int writePosition = 0;
        // The peak and the setting the reported level was computed from; no peak has the
        // pattern of a NaN, so the first call always computes one.
        std::uint32_t reportedPeak = 0xffffffffu;
        bool reportedWithOffset = true;
    };

    void write (History& history, const float* samples, int length) noexcept;

    History histories[numMeteredChannels];
    float levels[numMeteredChannels] {};
};

/*
 * Follows the peak magnitude of each metered channel over its last 1024 samples and turns it into
 * a dB level. Each call writes the samples' magnitudes into that channel's ring and rescans only
 * the tiles it touched. It then takes the largest tile peak. The level is recomputed only when
 * that peak or the offset setting changes, and getLevel returns what process last stored.
 */
#include "engine/dsp/PeakMeter.h"

#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void PeakMeter::process (float* buffer, std::uint64_t count, std::uint64_t channel, ProcessBlockParameters)
{
    process (static_cast<const float*> (buffer), count, channel);
}

void PeakMeter::process (const float* buffer, std::uint64_t count, std::uint64_t channel)
{
    if (buffer == nullptr || count == 0 || channel >= (std::uint64_t) numMeteredChannels)
        return;

    auto& history = histories[channel];

    // Only the last window of a long call can be in the window afterwards.
    if (count > (std::uint64_t) window)
    {
        // A call of 3000 samples skips its first 1976 and writes only the last 1024.
        buffer += count - (std::uint64_t) window;
        count = (std::uint64_t) window;
    }

    write (history, buffer, (int) count);

    std::uint32_t highest = 0;

    for (auto tilePeak : history.tilePeaks)
        highest = tilePeak > highest ? tilePeak : highest;

    // The level changes only with the peak (or the offset setting).
    if (highest == history.reportedPeak && offset == history.reportedWithOffset)
        return;

    float peak;
    // The peak is the bit pattern of a finite non-negative float, so it reads back as that float.
    std::memcpy (&peak, &highest, sizeof (peak));

    // Floored at 1e-6, so silence gives -120 dB, which the offset lifts to 0 at most.
    auto level = 20.0f * std::log10 (std::fmax (peak, 0.000001f));

    if (offset)
        level = std::fmax (level + 100.0f, 0.0f);

    levels[channel] = level;
    history.reportedPeak = highest;
    history.reportedWithOffset = offset;
}

KESTROVE_CPU_VARIANTS
void PeakMeter::write (History& history, const float* samples, int length) noexcept
{
    constexpr std::uint32_t signBit = 0x80000000u;
    constexpr std::uint32_t infinityBits = 0x7f800000u;

    const int firstTile = history.writePosition / tileSize;
    // Tiles the write spans: a write at position 60 of length 10 touches tiles 0 and 1, since (60
    // + 10 + 63) / 64 = 2. The count is capped at all tiles when the write fills the ring.
    const int tiles = std::min (numTiles, (history.writePosition % tileSize + length + tileSize - 1) / tileSize);

    for (int remaining = length; remaining > 0;)
    {
        // Splits the write where the ring wraps back to 0.
        const int run = std::min (remaining, window - history.writePosition);
        auto* magnitudes = history.magnitudes + history.writePosition;

        // The absolute value clears the sign bit; a NaN never counts as a peak, as in a plain
        // scan of the window.
        for (int k = 0; k < run; ++k)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + k, sizeof (bits));
            bits &= ~signBit;
            magnitudes[k] = bits > infinityBits ? 0u : bits;
        }

        samples += run;
        remaining -= run;
        history.writePosition = (history.writePosition + run) % window;
    }

    for (int i = 0; i < tiles; ++i)
    {
        const int tile = (firstTile + i) % numTiles;
        const auto* tileMagnitudes = history.magnitudes + tile * tileSize;
        std::uint32_t peak = 0;

        for (int k = 0; k < tileSize; ++k)
            peak = tileMagnitudes[k] > peak ? tileMagnitudes[k] : peak;

        history.tilePeaks[tile] = peak;
    }
}

float PeakMeter::getLevel (std::uint64_t channel) const noexcept
{
    return channel < (std::uint64_t) numMeteredChannels ? levels[channel] : 0.0f;
}

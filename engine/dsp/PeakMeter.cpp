#include "engine/dsp/PeakMeter.h"

#include "engine/vector/VectorOps.h"

#include <cmath>

void PeakMeter::process (float* buffer, std::uint64_t count, std::uint64_t channel, ProcessBlockParameters)
{
    process (static_cast<const float*> (buffer), count, channel);
}

void PeakMeter::process (const float* buffer, std::uint64_t count, std::uint64_t channel)
{
    if (buffer == nullptr || channel >= (std::uint64_t) numMeteredChannels)
        return;

    auto* recent = history[channel].get();

    for (std::uint64_t start = 0; start < count; start += (std::uint64_t) window)
    {
        const auto remaining = count - start;
        const int length = remaining < (std::uint64_t) window ? (int) remaining : window;

        // A chronological window, newest at the back: blocks shorter than the window then drop
        // exactly their length of the oldest samples, whatever the sizes of the calls.
        vec::move (recent + length, recent, window - length);
        vec::copy (buffer + start, recent + window - length, length);

        float peak = 0.0f;
        vec::maxAbs (recent, window, &peak);

        auto level = 20.0f * std::log10 (std::fmax (peak, 0.000001f));

        if (offset)
            level = std::fmax (level + 100.0f, 0.0f);

        levels[channel] = level;
    }
}

float PeakMeter::getLevel (std::uint64_t channel) const noexcept
{
    return channel < (std::uint64_t) numMeteredChannels ? levels[channel] : 0.0f;
}

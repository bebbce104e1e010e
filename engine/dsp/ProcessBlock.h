#pragma once

#include <cmath>
#include <cstdint>

/** Size of every DSP work buffer: a unit processes at most this many samples per call. */
constexpr int kMaxBlockSamples = 4096;

/**
    Base of every DSP unit: knows its sample rate and channel count, is set up before use and
    can be reset to silence. A unit that was never set up runs at 44100 Hz with 2 channels.
*/
class ProcessBlock
{
public:
    virtual ~ProcessBlock() = default;

    /** Stores the configuration; units that override it set up their sub-units too. May be
        called again at any time while no audio is rendered. A channel count below 1 is taken
        as 1; a rate that is not positive and finite keeps the previous rate. */
    virtual void setup (int newChannels, double newSampleRate)
    {
        // Per-channel state is sized from the channel count, and rates divide: keep both usable.
        channels = newChannels > 0 ? newChannels : 1;

        if (newSampleRate > 0.0 && std::isfinite (newSampleRate))
            sampleRate = newSampleRate;
    }

    /** Returns the unit to silence without changing its configuration. */
    virtual void reset() = 0;

    double sampleRate = 44100.0;
    int channels = 2;
    /** The processing granule of the family; the kernel ducks in chunks of this size. */
    std::uint64_t blockSize = 64;
};

/**
    A modulatable value: a constant, or a per-sample buffer when useBuffer is set (the caller sets
    the flag exactly when it supplies a buffer).
*/
struct ModulatedValue
{
    float value = 0.0f;
    const float* buffer = nullptr;
    bool useBuffer = false;

    /** The value at sample i. */
    float at (std::uint64_t i) const noexcept { return useBuffer ? buffer[i] : value; }

    /** The same value seen from sample offset on, for rendering a long call in pieces. */
    ModulatedValue from (std::uint64_t offset) const noexcept
    {
        auto shifted = *this;

        if (shifted.buffer != nullptr)
            shifted.buffer += offset;

        return shifted;
    }
};

/** Calls renderChunk (offset, length) for consecutive pieces of count samples, each at most
    kMaxBlockSamples long, so that calls of any length fit the work buffers. */
template <typename RenderChunk>
void forEachChunk (std::uint64_t count, RenderChunk&& renderChunk)
{
    for (std::uint64_t offset = 0; offset < count; offset += (std::uint64_t) kMaxBlockSamples)
    {
        const auto remaining = count - offset;
        renderChunk (offset, remaining < (std::uint64_t) kMaxBlockSamples ? remaining
                                                                         : (std::uint64_t) kMaxBlockSamples);
    }
}

/** True when every value equals the first (a NaN anywhere makes it false). An integer OR
    vectorises where a minimum and maximum search would not. */
inline bool allEqual (const float* values, std::uint64_t count) noexcept
{
    if (count == 0)
        return true;

    const float first = values[0];
    int differs = first != first ? 1 : 0;

    for (std::uint64_t i = 1; i < count; ++i)
        differs |= values[i] != first ? 1 : 0;

    return differs == 0;
}

/** A unit that processes one channel at a time; the channel index selects its per-channel state. */
template <typename Parameters>
class MultiChannelProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* buffer, std::uint64_t count, std::uint64_t channel, Parameters parameters) = 0;
};

/** A unit without per-channel state. */
template <typename Parameters>
class MonoProcessBlock : public ProcessBlock
{
public:
    virtual void process (float* buffer, unsigned count, Parameters parameters) = 0;
};

/** The parameters record of units that take no control values. */
struct ProcessBlockParameters
{
};

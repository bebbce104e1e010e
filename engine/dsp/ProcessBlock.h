#pragma once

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
        called again at any time while no audio is rendered. */
    virtual void setup (int newChannels, double newSampleRate)
    {
        channels = newChannels;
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
};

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

#pragma once

#include <cmath>
#include <cstdint>

/** Builds a function for AVX-512, AVX2 and plain x86-64 and lets the loader pick the variant
    the CPU supports, as the vector primitives do: for the units' own loops that the compiler
    vectorises. No variant contracts into fused multiply-adds (AVX-512 has them), so all give
    the same results. Under ThreadSanitizer only the baseline is built: the loader runs the
    variant resolvers before the sanitizer's run time is ready. */
#if defined(__SANITIZE_THREAD__)
 #define KESTROVE_CPU_VARIANTS __attribute__ ((optimize ("fp-contract=off")))
#elif defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
 #define KESTROVE_CPU_VARIANTS __attribute__ ((target_clones ("avx512f", "avx2", "default"), optimize ("fp-contract=off")))
#else
 #define KESTROVE_CPU_VARIANTS
#endif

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

/** The first index in [low, high) at which a condition that turns from false to true (and stays
    true) holds, or high when it never does; guess is where to start looking. */
template <typename Condition>
std::int64_t firstIndexWhere (std::int64_t low, std::int64_t high, std::int64_t guess, Condition&& condition)
{
    if (low >= high)
        return high;

    guess = guess < low ? low : (guess >= high ? high - 1 : guess);

    // Bracket the answer between a false index (or low - 1) and a true one (or high), widening
    // the step from the guess, then halve the bracket.
    std::int64_t falseAt, trueAt;

    if (condition (guess))
    {
        trueAt = guess;
        falseAt = low - 1;

        for (std::int64_t step = 1; trueAt > low; step *= 2)
        {
            const auto probe = trueAt - step < low ? low : trueAt - step;

            if (! condition (probe))
            {
                falseAt = probe;
                break;
            }

            trueAt = probe;
        }
    }
    else
    {
        falseAt = guess;
        trueAt = high;

        for (std::int64_t step = 1; falseAt < high - 1; step *= 2)
        {
            const auto probe = falseAt + step >= high ? high - 1 : falseAt + step;

            if (condition (probe))
            {
                trueAt = probe;
                break;
            }

            falseAt = probe;
        }
    }

    while (trueAt - falseAt > 1)
    {
        const auto middle = falseAt + (trueAt - falseAt) / 2;

        if (condition (middle))
            trueAt = middle;
        else
            falseAt = middle;
    }

    return trueAt;
}

/** The first index in [from, end) whose value is above 0 (NaN is not), or end. Meant for
    sparse trains of gates and pulses: runs without one are passed over 64 values at a time. */
inline std::uint64_t firstAboveZero (const float* values, std::uint64_t from, std::uint64_t end) noexcept
{
    constexpr std::uint64_t run = 64;
    auto i = from;

    for (; i + run <= end; i += run)
    {
        int any = 0;

        for (std::uint64_t k = 0; k < run; ++k)
            any |= values[i + k] > 0.0f ? 1 : 0;

        if (any != 0)
            break;
    }

    for (; i < end; ++i)
        if (values[i] > 0.0f)
            return i;

    return end;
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

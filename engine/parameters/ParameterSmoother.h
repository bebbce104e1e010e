#pragma once

#include "engine/dsp/WorkBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/**
    A linear ramp towards a target, rendered into a buffer of 4096 floats.

    The fields are written by whichever thread changes the parameter and read by the audio thread,
    each as a whole (relaxed atomics): a render that overlaps a change may mix old and new fields
    for one call, and the next call continues from consistent ones.
*/
struct ParameterRamp
{
    static constexpr std::uint64_t capacity = (std::uint64_t) kMaxBlockSamples;

    ParameterRamp() = default;

    ParameterRamp (const ParameterRamp&) = delete;
    ParameterRamp& operator= (const ParameterRamp&) = delete;

    /** The value the next rendered sample starts from. */
    float currentValue() const noexcept;

    /** Jumps to a value: the next render fills the buffer with it. */
    void snapTo (float value) noexcept;

    /** The last value asked for (before integer rounding, unless the ramp jumped). */
    std::atomic<float> pendingTarget { 0.0f };
    /** The value the ramp ends on. */
    std::atomic<float> target { 0.0f };
    /** Per-sample movement, with the sign of (start - target). */
    std::atomic<float> step { 0.0f };
    /** Samples still to go; 0 when the ramp has arrived. */
    std::atomic<std::uint64_t> remaining { 0 };
    /** Raised by whoever wants the ramp restarted towards its pending target. */
    std::atomic<std::uint32_t> changeCounter { 0 };
    /** The change counter's value at the last restart. */
    std::atomic<std::uint32_t> appliedCounter { 0 };
    /** The buffer already holds lastLength copies of the target. */
    std::atomic<bool> constant { false };
    /** The sample count of the last constant fill (audio thread only). */
    std::uint64_t lastLength = 0;
    /** 4096 floats, 64-byte aligned, zero at construction. */
    WorkBuffer buffer;
};

/** Starts a ramp from where the ramp stands to newTarget over length samples; 0 jumps. */
void rampTo (ParameterRamp& ramp, float newTarget, std::uint64_t length, bool integer) noexcept;

/** Restarts a ramp towards its pending target when its change counter was raised. */
void applyRampRestart (ParameterRamp& ramp, std::uint64_t length) noexcept;

/** Turns a parameter's changes into a ramp (smoothed parameters) or a plain value. */
class ParameterSmoother
{
public:
    ParameterSmoother (bool smoothed, bool isInteger);

    ParameterSmoother (const ParameterSmoother&) = delete;
    ParameterSmoother& operator= (const ParameterSmoother&) = delete;

    /** Present exactly for smoothed parameters. */
    const std::unique_ptr<ParameterRamp> ramp;
    /** The current value of a parameter without a ramp. */
    std::atomic<float> value { 0.0f };
    /** Targets are rounded to the nearest integer. */
    const bool integer;
};

/** The samples of one parameter for the current render call. */
struct ParameterBuffer
{
    /** Element 0 is the call's first sample; null until the parameter was rendered once. */
    const float* samples = nullptr;
    /** Set when the samples were rewritten. */
    bool changed = false;
    /** Set when every sample of the current call holds the same value. */
    bool constant = false;
};

/** Publishes, per parameter id, the samples of the current render call. */
class ParameterBufferList
{
public:
    ParameterBufferList() = default;
    virtual ~ParameterBufferList() = default;

    ParameterBufferList (const ParameterBufferList&) = delete;
    ParameterBufferList& operator= (const ParameterBufferList&) = delete;

    /** Appends entries until one exists for id. Allocates: size the list before rendering. */
    void ensureBuffer (int id);

    /** The samples of a parameter for the current call (null before its first render). */
    const float* samples (int id);

    /** The entry of a parameter, or null when there is none. */
    ParameterBuffer* entry (int id) noexcept
    {
        return id >= 0 && id < (int) entries.size() ? entries[(std::size_t) id].get() : nullptr;
    }

    const ParameterBuffer* entry (int id) const noexcept
    {
        return id >= 0 && id < (int) entries.size() ? entries[(std::size_t) id].get() : nullptr;
    }

    /** The sample count of the last render. */
    std::uint64_t blockLength = 0;

private:
    std::vector<std::unique_ptr<ParameterBuffer>> entries;
};

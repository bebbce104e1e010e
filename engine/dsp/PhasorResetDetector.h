#pragma once

#include "engine/dsp/WorkBuffer.h"

#include <cstdint>
#include <vector>

/**
    Finds the samples at which a hard-synced Phasor restarts its phase. Mode 0 takes every
    successive positive maximum of the reset input (a train of impulses); mode 1 every rise of
    the reset input through 0.5 (a gate or a square wave), also across calls.
*/
class PhasorResetDetector
{
public:
    /** PhasorResetDetector: the ways of reading the reset input. */
    enum Mode
    {
        positiveMaxima = 0,
        risingThroughHalf = 1
    };

    PhasorResetDetector();

    /** PhasorResetDetector: selects how the reset input is read. */
    void setMode (int newMode) noexcept { mode = newMode; }

    /** PhasorResetDetector: how the reset input is read. */
    int getMode() const noexcept { return mode; }

    /** PhasorResetDetector: finds the reset points among count samples (at most
        kMaxBlockSamples) of the reset input, in ascending order. */
    const std::vector<std::uint64_t>& detect (const float* resetInput, std::uint64_t count);

    /** PhasorResetDetector: the reset points of the latest call. */
    const std::vector<std::uint64_t>& getResetPoints() const noexcept { return resetPoints; }

    /** PhasorResetDetector: forgets the previous call's last reset value. */
    void reset() noexcept { lastResetValue = 0.0f; }

private:
    void detectMaxima (const float* resetInput, int count);
    void detectRises (const float* resetInput, int count);

    int mode = positiveMaxima;
    std::vector<std::uint64_t> resetPoints;
    WorkBuffer work;
    float lastResetValue = 0.0f;
};

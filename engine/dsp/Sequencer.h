#pragma once

#include "engine/dsp/HostTransport.h"
#include "engine/dsp/ProcessBlock.h"
#include "engine/dsp/RandomGenerator.h"

#include <array>
#include <atomic>
#include <cstdint>

/**
    Sequencer: maps each clock pulse to the step that the host position is in and outputs that
    step's value (0 ... 127), held until the next pulse. Each pulse is judged at its sample's own
    position, wrapped into the host's loop as the clock's is.

    Step 0 starts at position 0 and the sequence repeats every length / steps-per-beat quarter
    notes; steps before position 0 (pre-roll) give 0. The kernel hands over the host's position,
    tempo and loop before each render (setTransport). Step values, length and steps per beat may
    be set from another thread; the editor polls the current step.
*/
class Sequencer : public ProcessBlock
{
public:
    /** Sequencer: the number of step values. */
    static constexpr int maxSteps = 16;

    Sequencer();

    /** Sequencer: does nothing (the held value carries over). */
    void reset() override;

    /** Sequencer: writes count held values, one per pulse sample, for host samples
        start ... start + count - 1 of the block whose position is in the host transport. Null
        pulses stand for a call without any; null values leave the values unwritten (the state
        moves on all the same). */
    virtual void process (const float* pulses, float* values, std::uint64_t count, std::uint64_t startSample) noexcept;

    /** Sequencer: returns to the restart step with a held value of 0. */
    virtual void restart() noexcept;

    /** Sequencer: takes the host's transport for the next render. */
    void setTransport (const HostTransport& host) noexcept;

    /** Sequencer: sets the value (0 ... 127) of step index (0 ... 15); other indices and
        non-finite values are ignored. */
    void setStepValue (int index, float value) noexcept;

    /** Sequencer: the value of step index (0 ... 15), 0 for other indices. */
    float getStepValue (int index) const noexcept;

    /** Sequencer: sets the number of steps played (4 ... 16 from "SequenceLength"; limited to
        1 ... 16). */
    void setLength (int newLength) noexcept;

    /** Sequencer: the number of steps played. */
    int getLength() const noexcept { return length.load (std::memory_order_relaxed); }

    /** Sequencer: sets the number of steps per beat (2, 3, 4, 6 or 8; limited to 1 ... 96). */
    void setStepsPerBeat (double newStepsPerBeat) noexcept;

    /** Sequencer: the steps per beat in use. */
    double getStepsPerBeat() const noexcept { return stepsPerBeat.load (std::memory_order_relaxed); }

    /** Sequencer: the step of the last pulse, -1 until the first one; negative during pre-roll. */
    int getCurrentStep() const noexcept { return currentStep.load (std::memory_order_relaxed); }

    /** Sequencer: seeds the generator of the humanise deviation. */
    void seedRandom (std::uint32_t seed) noexcept { random.setSeed (seed); }

    /** Sequencer: the current step after a restart. */
    int restartStep = -1;
    /** Sequencer: percent of random deviation added to a step value. */
    float humanise = 0.0f;
    /** Sequencer: the host's transport, taken before each render (its position, tempo and loop
        count; positions wrap as the clock's do); its position is left at the position after the
        last processed sample. */
    HostTransport hostTransport;
    /** Sequencer: the output, held between pulses. */
    float heldValue = 0.0f;
    /** Sequencer: the humanise deviation of the last pulse. */
    float lastDeviation = 0.0f;

private:
    std::array<std::atomic<float>, maxSteps> stepValues;
    std::atomic<double> stepsPerBeat { 4.0 };
    std::atomic<int> currentStep { -1 };
    std::atomic<int> length { maxSteps };
    double lastTempo = 120.0;
    RandomGenerator random;
};

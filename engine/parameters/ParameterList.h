#pragma once

#include "engine/parameters/Parameter.h"
#include "engine/parameters/ParameterBase.h"
#include "engine/parameters/ParameterSmoother.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/**
    Every parameter slot of a product by id (display values included), the host parameters in
    registration order (the order of the host, of randomise and of ramp rendering) and the ramp
    length. Owns the slots.
*/
class ParameterList
{
public:
    ParameterList() = default;
    virtual ~ParameterList() = default;

    ParameterList (const ParameterList&) = delete;
    ParameterList& operator= (const ParameterList&) = delete;

    /** The ids that randomise leaves alone. */
    virtual std::vector<std::int64_t> getRandomiseExclusions() const { return {}; }

    /** Stores a host parameter at its id and appends it to the host parameters. A name holding
        ':', an id outside the table or one already taken is a fault in the fixed tables and
        stops the program. */
    void registerParameter (std::unique_ptr<Parameter> parameter);

    /** Stores a display value at its id (one already taken stops the program, as above); it is
        not a host parameter. */
    void registerDisplayValue (std::unique_ptr<ParameterUI> displayValue);

    /** The host parameter at an id, or null for a display value or an id outside the table. */
    Parameter* getParameter (int id) const noexcept;

    /** The first host parameter with this name, or null. */
    Parameter* findParameter (const std::string& parameterName) const noexcept;

    /** Renders the next count samples (at most 4096) of every ramp and publishes the buffers. */
    void renderRamps (std::uint64_t count, ParameterBufferList& buffers) noexcept;

    /** Restarts the ramps whose change counter was raised. */
    void applyRampRestarts() noexcept;

    /** Ramp length in samples; 0 until the processor is prepared. */
    std::atomic<std::uint64_t> rampSamples { 0 };
    /** Every slot at the index of its id (null where none); owns the slots. */
    std::vector<std::unique_ptr<ParameterBase>> byId;
    /** The host parameters in registration order. */
    std::vector<Parameter*> all;

private:
    /** The ramps of the smoothed host parameters in registration order, with their ids. */
    struct SmoothedParameter
    {
        ParameterRamp* ramp;
        int id;
    };

    std::vector<SmoothedParameter> smoothed;
};

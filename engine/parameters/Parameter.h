#pragma once

#include "engine/parameters/ParameterBase.h"
#include "engine/parameters/ParameterSmoother.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

/** How a parameter's value is shown and hosted. */
enum ParameterUnitType
{
    unitPlain = 0,
    unitInteger = 1,
    unitOnOff = 2,
    unitPercent = 3,
    unitSeconds = 4,
    unitMilliseconds = 5,
    unitDegrees = 6,
    unitRate = 7,
    unitFrequency = 8,
    unitDecibels = 10,
    unitRatio = 12
};

/** Bits of Parameter::flags. */
enum ParameterFlags
{
    /** Applied at once through DSPKernel::setParameterImmediate; no ramp. */
    flagUnsmoothed = 0x02,
    /** A frequency that ramps linearly in Hz rather than in the note domain. */
    flagLinearFrequency = 0x04,
    /** A rate shown in Hz rather than as a period. */
    flagRateInHz = 0x10,
    /** Stored in preset files as its text. */
    flagStoredAsText = 0x20,
    /** Marks two generic range descriptions; nothing tests it. */
    flagGenericRange = 0x80
};

/** Maps count values in place between the normalised range and the parameter's range. */
using ParameterMappingCallback = void (*) (float minimum, float maximum, float* values, int count);

/** The text of an integer value, replacing the unit type's text. */
using ParameterTextCallback = std::string (*) (int index);

/** One entry of a table of named values: the parameter's value is an index into the table. */
struct ParameterNamedEntry
{
    std::string name;
};

using ParameterNamedEntryTable = std::vector<ParameterNamedEntry>;

/** A range description from which a Parameter is built (the default is given separately). */
struct ParameterSpec
{
    float minimum = 0.0f;
    float maximum = 1.0f;
    int unitType = unitPlain;
    int flags = 0;
    float scale = 1.0f;
    std::vector<float> discreteValues;
    std::vector<std::string> choiceNames;
    const ParameterNamedEntryTable* namedEntries = nullptr;
    ParameterMappingCallback fromNormalised = nullptr;
    ParameterMappingCallback toNormalised = nullptr;
    ParameterTextCallback valueToText = nullptr;
};

/** A parameter that the host can set: range, default, unit, flags, callbacks and its smoother. */
class Parameter : public ParameterBase
{
public:
    Parameter (int slotId, std::string slotName, const ParameterSpec& spec, float defaultValue);

    /** A plain-number parameter without callbacks; flags is a list of flag values to combine. */
    Parameter (int slotId, std::string slotName, float minimum, float maximum, float defaultValue,
               const std::vector<int>& flagValues, float scale);

    /** The value as the host and the editor show it, e.g. "37Hz", "1.5s", "-0dB". */
    virtual std::string valueToText (float value) const;

    /** Fixed-point text with the given decimals; ranges inside (-1, 1) always get 2 decimals
        without the leading zero (".25"). */
    std::string formatValue (float value, int decimals) const;

    bool hasFlag (int flag) const noexcept { return (flags & flag) != 0; }
    bool isSmoothed() const noexcept { return ! hasFlag (flagUnsmoothed); }
    bool hasMapping() const noexcept { return fromNormalised != nullptr && toNormalised != nullptr; }

    const float minimum;
    const float maximum;
    const float defaultValue;
    const int unitType;
    const int flags;
    /** Factor between the host value and the value the kernel ramps to. */
    const float scale;
    const std::vector<float> discreteValues;
    const std::vector<std::string> choiceNames;
    /** Written by the kernel for parameters with discrete values. */
    std::atomic<float> discreteIndex { 0.0f };
    const ParameterNamedEntryTable* const namedEntries;
    const ParameterMappingCallback fromNormalised;
    const ParameterMappingCallback toNormalised;
    const ParameterTextCallback textCallback;
    const std::unique_ptr<ParameterSmoother> smoother;
};

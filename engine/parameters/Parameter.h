#pragma once

#include "engine/parameters/ParameterBase.h"
#include "engine/parameters/ParameterSmoother.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/** How a parameter's value is shown and hosted. Any other code is shown and hosted as unitPlain. */
enum ParameterUnitType
{
    unitPlain = 0,
    unitInteger = 1,
    unitOnOff = 2,
    unitPercent = 3,
    unitSeconds = 4,
    unitMilliseconds = 5,
    unitDegrees = 6,
    /** A frequency shown as its period, or in Hz with flagRateInHz. */
    unitRate = 7,
    unitFrequency = 8,
    /** Typed in semitones; its host text is a plain number. */
    unitSemitones = 9,
    unitDecibels = 10,
    /** A phase, typed in degrees; its host text is a plain number. */
    unitPhase = 11,
    /** Shown as a plain number. */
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

/** The unit a value of the given type and flags is typed in and shown beside the control
    editor's field: "%", "s", "ms", "\xc2\xb0", "Hz", "st", "dB", or "" for a plain number. A rate
    shown as its period is in "ms". Texts of values over a second read "s" instead of "ms"
    (Parameter::valueToText). */
std::string_view unitTextOf (int unitType, int flags);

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
    /** A rate that is shown, and typed, as its period in milliseconds. */
    bool isRateShownAsPeriod() const noexcept { return unitType == unitRate && ! hasFlag (flagRateInHz); }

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

/** The unit of a parameter's value as it is typed and shown (unitTextOf). */
inline std::string_view unitTextOf (const Parameter& parameter)
{
    return unitTextOf (parameter.unitType, parameter.flags);
}

/** The period in milliseconds of a rate in Hz. */
inline double periodOfRate (double hz)
{
    return 1.0 / hz * 1000.0;
}

/** The rate in Hz of a period in milliseconds: the same reciprocal the other way. */
inline double rateOfPeriod (double milliseconds)
{
    return periodOfRate (milliseconds);
}

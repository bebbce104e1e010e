/*
 * Turns a parameter's value into the text the host and the editor show, and builds Parameter
 * objects from a range description or from a plain list of flags. valueToText uses the first
 * source that applies: choice names, then the text callback, then the discrete value table, then
 * the unit type. For the unit type, formatValue and the locale-independent fixed() give the number
 * and unitTextOf gives the suffix. Both constructors give the parameter its own smoother, with a
 * ramp unless flagUnsmoothed is set.
 */
#include "engine/parameters/Parameter.h"

#include "engine/parameters/Units.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{
// ORs the listed flag values together; an empty list gives 0 and a repeated flag changes nothing.
int combineFlags (const std::vector<int>& flagValues)
{
    int result = 0;

    for (auto f : flagValues)
        result |= f;

    return result;
}

std::string fixed (double value, int decimals)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic()); // hosts may change the global locale
    stream << std::fixed << std::setprecision (decimals) << value;
    auto text = stream.str();

    // A value that rounds to zero shows none: "-0dB" for -0.4 dB, or for the -0.000006 dB that a
    // host storing 6 digits gives back, reads as a sign the user never set.
    if (! text.empty() && text.front() == '-' && text.find_first_not_of ("0.", 1) == std::string::npos)
        text.erase (0, 1);

    return text;
}
std::string withUnit (std::string number, int unitType, int flags = 0)
{
    return number.append (unitTextOf (unitType, flags));
}
} // namespace

// Integer, on/off, ratio, plain and any unknown type have no unit and get an empty view; a rate is
// a frequency with flagRateInHz and a time otherwise.
std::string_view unitTextOf (int unitType, int flags)
{
    // Time in ms is size 1, in s 1000 (the unit table's sizes).
    switch (unitType)
    {
        case unitPercent:      return unitNamed (UnitKind::percent, 1.0);
        case unitSeconds:      return unitNamed (UnitKind::time, 1000.0);
        case unitMilliseconds: return unitNamed (UnitKind::time, 1.0);
        case unitDegrees:
        case unitPhase:        return unitNamed (UnitKind::angle, 1.0);
        case unitRate:         return (flags & flagRateInHz) != 0 ? unitNamed (UnitKind::frequency, 1.0)
                                                                  : unitNamed (UnitKind::time, 1.0);
        case unitFrequency:    return unitNamed (UnitKind::frequency, 1.0);
        case unitSemitones:    return unitNamed (UnitKind::semitones, 1.0);
        case unitDecibels:     return unitNamed (UnitKind::level, 1.0);
        default:               return {};
    }
}

// The smoother rounds its targets to integers only for an integer unit type that has no discrete
// value table.
Parameter::Parameter (int slotId, std::string slotName, const ParameterSpec& spec, float defaultValue_)
    : ParameterBase (slotId, std::move (slotName), 0),
      minimum (spec.minimum),
      maximum (spec.maximum),
      defaultValue (defaultValue_),
      unitType (spec.unitType),
      flags (spec.flags),
      scale (spec.scale),
      discreteValues (spec.discreteValues),
      choiceNames (spec.choiceNames),
      namedEntries (spec.namedEntries),
      fromNormalised (spec.fromNormalised),
      toNormalised (spec.toNormalised),
      textCallback (spec.valueToText),
      smoother (std::make_unique<ParameterSmoother> ((spec.flags & flagUnsmoothed) == 0,
                                                     spec.unitType == unitInteger && spec.discreteValues.empty()))
{
}

Parameter::Parameter (int slotId, std::string slotName, float minimum_, float maximum_, float defaultValue_,
                      const std::vector<int>& flagValues, float scale_)
    : ParameterBase (slotId, std::move (slotName), 0),
      minimum (minimum_),
      maximum (maximum_),
      defaultValue (defaultValue_),
      unitType (unitPlain),
      flags (combineFlags (flagValues)),
      scale (scale_),
      namedEntries (nullptr),
      fromNormalised (nullptr),
      toNormalised (nullptr),
      textCallback (nullptr),
      smoother (std::make_unique<ParameterSmoother> ((combineFlags (flagValues) & flagUnsmoothed) == 0, false))
{
}

std::string Parameter::formatValue (float value, int decimals) const
{
    // When both bounds lie inside (-1, 1), decimals is ignored, two are used and the leading zero
    // is dropped: 0.25 gives "0.25" then ".25", and -0.25 gives "-.25".
    if (std::abs (minimum) < 1.0f && std::abs (maximum) < 1.0f)
    {
        auto text = fixed ((double) value, 2);
        const auto zero = text.find ("0.");

        if (zero == 0 || (zero == 1 && text[0] == '-'))
            text.erase (zero, 1);

        return text;
    }

    return fixed ((double) value, decimals);
}

std::string Parameter::valueToText (float value) const
{
    // Tables and the callback are indexed by the value rounded to the nearest integer, so 2.6
    // picks entry 3; an index outside a table makes at() throw std::out_of_range.
    const int index = (int) std::round (value);

    if (! choiceNames.empty())
        return choiceNames.at ((size_t) index);

    if (textCallback != nullptr)
        return textCallback (index);

    if (! discreteValues.empty())
    {
        // Shows the table value with as many decimals as it needs, up to six. For 0.125,
        // "0.125000" has its last non-zero digit 3 places after the point, giving "0.125"; for 2,
        // the last non-zero character of "2.000000" is the point itself, giving "2".
        const float v = discreteValues.at ((size_t) index);
        const auto six = fixed ((double) v, 6);
        const auto point = six.find ('.');
        const auto lastDigit = six.find_last_not_of ('0');
        const int decimals = (point == std::string::npos || lastDigit <= point) ? 0 : (int) (lastDigit - point);
        return fixed ((double) v, decimals);
    }

    switch (unitType)
    {
        case unitInteger:
            return formatValue (value, 0);

        case unitOnOff:
            return index == 1 ? "On" : "Off";

        case unitPercent:
            return withUnit (formatValue (value, 0), unitPercent);

        case unitSeconds:
            return withUnit (formatValue (value, 1), unitSeconds);

        case unitMilliseconds:
            // A value of a second or more switches to seconds with one decimal: 1500 ms shows as
            // "1.5" with the seconds unit.
            if (value >= 1000.0f)
                return withUnit (formatValue (value / 1000.0f, 1), unitSeconds);

            return withUnit (formatValue (value, 0), unitMilliseconds);

        case unitDegrees:
            return withUnit (formatValue (value, 0), unitDegrees);

        case unitRate:
        {
            if (hasFlag (flagRateInHz))
                return withUnit (formatValue (value, 2), unitRate, flags);

            // Without flagRateInHz the rate shows as its period: 2 Hz is 500 ms, and 0.5 Hz is
            // 2000 ms, which shows as "2.0" in seconds.
            const float period = (float) periodOfRate ((double) value);

            if (period >= 1000.0f)
                return withUnit (formatValue (period / 1000.0f, 1), unitSeconds);

            return withUnit (formatValue (period, 0), unitRate, flags);
        }

        case unitFrequency:
            // Frequencies of magnitude 10 or more show no decimals (37 gives "37"); smaller ones
            // show one (5.5 gives "5.5").
            if (value >= 10.0f || value <= -10.0f)
                return withUnit (formatValue (value, 0), unitFrequency);

            return withUnit (formatValue (value, 1), unitFrequency);

        case unitDecibels:
            return withUnit (formatValue (value, 0), unitDecibels);

        default:
            // Semitones and phases too: their texts carry no unit.
            return formatValue (value, 1);
    }
}

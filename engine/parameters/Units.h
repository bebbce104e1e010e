#pragma once

#include <string_view>
#include <vector>

/** What a unit measures: units of one kind convert into one another by their sizes. */
enum class UnitKind
{
    time,
    frequency,
    level,
    percent,
    angle,
    semitones
};

/** One spelling of a unit, as it may be typed (in any case): what it measures, its size against
    the other units of its kind, and the name the unit is shown by ("msec" is "ms"). */
struct UnitSpelling
{
    std::string_view spelling;
    UnitKind kind;
    double size;
    std::string_view name;
};

/** The unit a text spells, in any case; null for a text that spells none. */
const UnitSpelling* unitSpelled (std::string_view text);

/** The name of the unit of a kind and size ("ms" for time of size 1, "s" for 1000); empty when
    there is none. */
std::string_view unitNamed (UnitKind kind, double size);

/** The names of the units of a kind, each once, smallest first ("ms", "s"). */
std::vector<std::string_view> unitNamesOf (UnitKind kind);

/** The character in lower case when it is an ASCII letter, otherwise as it is. Asks the C
    library's locale nothing: hosts may change it. */
char lowerAscii (char c);

/** Whether two texts are the same but for the case of ASCII letters ("kHz", "KHZ"). */
bool equalsIgnoringCase (std::string_view a, std::string_view b);

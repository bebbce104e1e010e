/*
 * Looks up unit spellings in a fixed table, comparing ASCII letters without regard to case. Each
 * entry gives a unit's kind, its size against the smallest unit of that kind, and the name it is
 * shown by. Every lookup walks the table from the top, so table order decides which entry is found
 * first, and unitNamesOf depends on all spellings of one unit being adjacent.
 */
#include "engine/parameters/Units.h"

namespace
{
// Each kind's units smallest first, the spellings of one unit together.
constexpr UnitSpelling units[] = {
    { "ms", UnitKind::time, 1.0, "ms" },
    { "msec", UnitKind::time, 1.0, "ms" },
    { "msecs", UnitKind::time, 1.0, "ms" },
    { "millisecond", UnitKind::time, 1.0, "ms" },
    { "milliseconds", UnitKind::time, 1.0, "ms" },
    { "s", UnitKind::time, 1000.0, "s" },
    { "sec", UnitKind::time, 1000.0, "s" },
    { "secs", UnitKind::time, 1000.0, "s" },
    { "second", UnitKind::time, 1000.0, "s" },
    { "seconds", UnitKind::time, 1000.0, "s" },
    { "hz", UnitKind::frequency, 1.0, "Hz" },
    { "hertz", UnitKind::frequency, 1.0, "Hz" },
    { "khz", UnitKind::frequency, 1000.0, "kHz" },
    { "kilohertz", UnitKind::frequency, 1000.0, "kHz" },
    { "db", UnitKind::level, 1.0, "dB" },
    { "decibel", UnitKind::level, 1.0, "dB" },
    { "decibels", UnitKind::level, 1.0, "dB" },
    { "%", UnitKind::percent, 1.0, "%" },
    { "percent", UnitKind::percent, 1.0, "%" },
    { "\xc2\xb0", UnitKind::angle, 1.0, "\xc2\xb0" },
    { "deg", UnitKind::angle, 1.0, "\xc2\xb0" },
    { "degree", UnitKind::angle, 1.0, "\xc2\xb0" },
    { "degrees", UnitKind::angle, 1.0, "\xc2\xb0" },
    { "st", UnitKind::semitones, 1.0, "st" },
    { "semitone", UnitKind::semitones, 1.0, "st" },
    { "semitones", UnitKind::semitones, 1.0, "st" },
};
} // namespace

char lowerAscii (char c)
{
    // Only A to Z change; every other byte, including those of UTF-8 signs such as the degree
    // sign, compares as it is.
    return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
}

bool equalsIgnoringCase (std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii (a[i]) != lowerAscii (b[i]))
            return false;

    return true;
}

const UnitSpelling* unitSpelled (std::string_view text)
{
    // Returns the first match; each spelling occurs once, so "KHZ" finds the kHz entry.
    for (const auto& unit : units)
        if (equalsIgnoringCase (text, unit.spelling))
            return &unit;

    return nullptr;
}

std::string_view unitNamed (UnitKind kind, double size)
{
    for (const auto& unit : units)
        if (unit.kind == kind && unit.size == size)
            return unit.name;

    return {};
}

std::vector<std::string_view> unitNamesOf (UnitKind kind)
{
    std::vector<std::string_view> names;

    for (const auto& unit : units)
        if (unit.kind == kind && (names.empty() || names.back() != unit.name))
            names.push_back (unit.name);

    return names;
}

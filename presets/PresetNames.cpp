/*
 * Checks and normalises user preset names. upperCasePresetName upper-cases each code point through
 * a table of runs sorted by first code point, so the result does not depend on the C library's
 * locale. checkPresetName applies the naming rules in a fixed order and returns the first problem
 * it meets. Both read their input through textFromOutside before walking it.
 * describePresetNameProblem turns a problem into the user's message, and withoutRefusedCharacters
 * strips exactly the characters checkPresetName rejects, so a listed name can seed a new one.
 */
#include "presets/PresetNames.h"

#include "engine/text/TextFromOutside.h"

#include <algorithm>
#include <iterator>

namespace
{
// A run of lower-case code points that share one offset to their upper case; the lookup relies on
// the table being in ascending order of first.
struct UpperCaseRun
{
    // Inclusive bounds of the run.
    juce::juce_wchar first, last;
    // Added to a matching code point to give its upper case.
    int delta;
    // 1 maps every code point from first to last; 2 maps only first, first + 2, first + 4 and so
    // on, leaving those in between unchanged.
    int step;
};

// Every code point with a one-code-point upper case, in runs of equal offset; step 2 where upper
// and lower case alternate.
constexpr UpperCaseRun upperCaseRuns[] = {
// Made by scripts/make_upper_case_table.py (Unicode 14.0.0).
    { 0x0061, 0x007a, -32, 1 }, { 0x00b5, 0x00b5, 743, 1 }, { 0x00e0, 0x00f6, -32, 1 },
    { 0x00f8, 0x00fe, -32, 1 }, { 0x00ff, 0x00ff, 121, 1 }, { 0x0101, 0x012f, -1, 2 },
    { 0x0131, 0x0131, -232, 1 }, { 0x0133, 0x0137, -1, 2 }, { 0x013a, 0x0148, -1, 2 },
    { 0x014b, 0x0177, -1, 2 }, { 0x017a, 0x017e, -1, 2 }, { 0x017f, 0x017f, -300, 1 },
    { 0x0180, 0x0180, 195, 1 }, { 0x0183, 0x0185, -1, 2 }, { 0x0188, 0x0188, -1, 1 },
    { 0x018c, 0x018c, -1, 1 }, { 0x0192, 0x0192, -1, 1 }, { 0x0195, 0x0195, 97, 1 },
    { 0x0199, 0x0199, -1, 1 }, { 0x019a, 0x019a, 163, 1 }, { 0x019e, 0x019e, 130, 1 },
    { 0x01a1, 0x01a5, -1, 2 }, { 0x01a8, 0x01a8, -1, 1 }, { 0x01ad, 0x01ad, -1, 1 },
    { 0x01b0, 0x01b0, -1, 1 }, { 0x01b4, 0x01b6, -1, 2 }, { 0x01b9, 0x01b9, -1, 1 },
    { 0x01bd, 0x01bd, -1, 1 }, { 0x01bf, 0x01bf, 56, 1 }, { 0x01c5, 0x01c5, -1, 1 },
    { 0x01c6, 0x01c6, -2, 1 }, { 0x01c8, 0x01c8, -1, 1 }, { 0x01c9, 0x01c9, -2, 1 },
    { 0x01cb, 0x01cb, -1, 1 }, { 0x01cc, 0x01cc, -2, 1 }, { 0x01ce, 0x01dc, -1, 2 },
    { 0x01dd, 0x01dd, -79, 1 }, { 0x01df, 0x01ef, -1, 2 }, { 0x01f2, 0x01f2, -1, 1 },
    { 0x01f3, 0x01f3, -2, 1 }, { 0x01f5, 0x01f5, -1, 1 }, { 0x01f9, 0x021f, -1, 2 },
    { 0x0223, 0x0233, -1, 2 }, { 0x023c, 0x023c, -1, 1 }, { 0x023f, 0x0240, 10815, 1 },
    { 0x0242, 0x0242, -1, 1 }, { 0x0247, 0x024f, -1, 2 }, { 0x0250, 0x0250, 10783, 1 },
    { 0x0251, 0x0251, 10780, 1 }, { 0x0252, 0x0252, 10782, 1 }, { 0x0253, 0x0253, -210, 1 },
    { 0x0254, 0x0254, -206, 1 }, { 0x0256, 0x0257, -205, 1 }, { 0x0259, 0x0259, -202, 1 },
    { 0x025b, 0x025b, -203, 1 }, { 0x025c, 0x025c, 42319, 1 }, { 0x0260, 0x0260, -205, 1 },
    { 0x0261, 0x0261, 42315, 1 }, { 0x0263, 0x0263, -207, 1 }, { 0x0265, 0x0265, 42280, 1 },
    { 0x0266, 0x0266, 42308, 1 }, { 0x0268, 0x0268, -209, 1 }, { 0x0269, 0x0269, -211, 1 },
    { 0x026a, 0x026a, 42308, 1 }, { 0x026b, 0x026b, 10743, 1 }, { 0x026c, 0x026c, 42305, 1 },
    { 0x026f, 0x026f, -211, 1 }, { 0x0271, 0x0271, 10749, 1 }, { 0x0272, 0x0272, -213, 1 },
    { 0x0275, 0x0275, -214, 1 }, { 0x027d, 0x027d, 10727, 1 }, { 0x0280, 0x0280, -218, 1 },
    { 0x0282, 0x0282, 42307, 1 }, { 0x0283, 0x0283, -218, 1 }, { 0x0287, 0x0287, 42282, 1 },
    { 0x0288, 0x0288, -218, 1 }, { 0x0289, 0x0289, -69, 1 }, { 0x028a, 0x028b, -217, 1 },
    { 0x028c, 0x028c, -71, 1 }, { 0x0292, 0x0292, -219, 1 }, { 0x029d, 0x029d, 42261, 1 },
    { 0x029e, 0x029e, 42258, 1 }, { 0x0345, 0x0345, 84, 1 }, { 0x0371, 0x0373, -1, 2 },
    { 0x0377, 0x0377, -1, 1 }, { 0x037b, 0x037d, 130, 1 }, { 0x03ac, 0x03ac, -38, 1 },
    { 0x03ad, 0x03af, -37, 1 }, { 0x03b1, 0x03c1, -32, 1 }, { 0x03c2, 0x03c2, -31, 1 },
    { 0x03c3, 0x03cb, -32, 1 }, { 0x03cc, 0x03cc, -64, 1 }, { 0x03cd, 0x03ce, -63, 1 },
    { 0x03d0, 0x03d0, -62, 1 }, { 0x03d1, 0x03d1, -57, 1 }, { 0x03d5, 0x03d5, -47, 1 },
    { 0x03d6, 0x03d6, -54, 1 }, { 0x03d7, 0x03d7, -8, 1 }, { 0x03d9, 0x03ef, -1, 2 },
    { 0x03f0, 0x03f0, -86, 1 }, { 0x03f1, 0x03f1, -80, 1 }, { 0x03f2, 0x03f2, 7, 1 },
    { 0x03f3, 0x03f3, -116, 1 }, { 0x03f5, 0x03f5, -96, 1 }, { 0x03f8, 0x03f8, -1, 1 },
    { 0x03fb, 0x03fb, -1, 1 }, { 0x0430, 0x044f, -32, 1 }, { 0x0450, 0x045f, -80, 1 },
    { 0x0461, 0x0481, -1, 2 }, { 0x048b, 0x04bf, -1, 2 }, { 0x04c2, 0x04ce, -1, 2 },
    { 0x04cf, 0x04cf, -15, 1 }, { 0x04d1, 0x052f, -1, 2 }, { 0x0561, 0x0586, -48, 1 },
    { 0x13f8, 0x13fd, -8, 1 }, { 0x1c80, 0x1c80, -6254, 1 }, { 0x1c81, 0x1c81, -6253, 1 },
    { 0x1c82, 0x1c82, -6244, 1 }, { 0x1c83, 0x1c84, -6242, 1 }, { 0x1c85, 0x1c85, -6243, 1 },
    { 0x1c86, 0x1c86, -6236, 1 }, { 0x1c87, 0x1c87, -6181, 1 }, { 0x1c88, 0x1c88, 35266, 1 },
    { 0x1d79, 0x1d79, 35332, 1 }, { 0x1d7d, 0x1d7d, 3814, 1 }, { 0x1d8e, 0x1d8e, 35384, 1 },
    { 0x1e01, 0x1e95, -1, 2 }, { 0x1e9b, 0x1e9b, -59, 1 }, { 0x1ea1, 0x1eff, -1, 2 },
    { 0x1f00, 0x1f07, 8, 1 }, { 0x1f10, 0x1f15, 8, 1 }, { 0x1f20, 0x1f27, 8, 1 },
    { 0x1f30, 0x1f37, 8, 1 }, { 0x1f40, 0x1f45, 8, 1 }, { 0x1f51, 0x1f57, 8, 2 },
    { 0x1f60, 0x1f67, 8, 1 }, { 0x1f70, 0x1f71, 74, 1 }, { 0x1f72, 0x1f75, 86, 1 },
    { 0x1f76, 0x1f77, 100, 1 }, { 0x1f78, 0x1f79, 128, 1 }, { 0x1f7a, 0x1f7b, 112, 1 },
    { 0x1f7c, 0x1f7d, 126, 1 }, { 0x1f80, 0x1f87, 8, 1 }, { 0x1f90, 0x1f97, 8, 1 },
    { 0x1fa0, 0x1fa7, 8, 1 }, { 0x1fb0, 0x1fb1, 8, 1 }, { 0x1fb3, 0x1fb3, 9, 1 },
    { 0x1fbe, 0x1fbe, -7205, 1 }, { 0x1fc3, 0x1fc3, 9, 1 }, { 0x1fd0, 0x1fd1, 8, 1 },
    { 0x1fe0, 0x1fe1, 8, 1 }, { 0x1fe5, 0x1fe5, 7, 1 }, { 0x1ff3, 0x1ff3, 9, 1 },
    { 0x214e, 0x214e, -28, 1 }, { 0x2170, 0x217f, -16, 1 }, { 0x2184, 0x2184, -1, 1 },
    { 0x24d0, 0x24e9, -26, 1 }, { 0x2c30, 0x2c5f, -48, 1 }, { 0x2c61, 0x2c61, -1, 1 },
    { 0x2c65, 0x2c65, -10795, 1 }, { 0x2c66, 0x2c66, -10792, 1 }, { 0x2c68, 0x2c6c, -1, 2 },
    { 0x2c73, 0x2c73, -1, 1 }, { 0x2c76, 0x2c76, -1, 1 }, { 0x2c81, 0x2ce3, -1, 2 },
    { 0x2cec, 0x2cee, -1, 2 }, { 0x2cf3, 0x2cf3, -1, 1 }, { 0x2d00, 0x2d25, -7264, 1 },
    { 0x2d27, 0x2d27, -7264, 1 }, { 0x2d2d, 0x2d2d, -7264, 1 }, { 0xa641, 0xa66d, -1, 2 },
    { 0xa681, 0xa69b, -1, 2 }, { 0xa723, 0xa72f, -1, 2 }, { 0xa733, 0xa76f, -1, 2 },
    { 0xa77a, 0xa77c, -1, 2 }, { 0xa77f, 0xa787, -1, 2 }, { 0xa78c, 0xa78c, -1, 1 },
    { 0xa791, 0xa793, -1, 2 }, { 0xa794, 0xa794, 48, 1 }, { 0xa797, 0xa7a9, -1, 2 },
    { 0xa7b5, 0xa7c3, -1, 2 }, { 0xa7c8, 0xa7ca, -1, 2 }, { 0xa7d1, 0xa7d1, -1, 1 },
    { 0xa7d7, 0xa7d9, -1, 2 }, { 0xa7f6, 0xa7f6, -1, 1 }, { 0xab53, 0xab53, -928, 1 },
    { 0xab70, 0xabbf, -38864, 1 }, { 0xff41, 0xff5a, -32, 1 }, { 0x10428, 0x1044f, -40, 1 },
    { 0x104d8, 0x104fb, -40, 1 }, { 0x10597, 0x105a1, -39, 1 }, { 0x105a3, 0x105b1, -39, 1 },
    { 0x105b3, 0x105b9, -39, 1 }, { 0x105bb, 0x105bc, -39, 1 }, { 0x10cc0, 0x10cf2, -64, 1 },
    { 0x118c0, 0x118df, -32, 1 }, { 0x16e60, 0x16e7f, -32, 1 }, { 0x1e922, 0x1e943, -34, 1 },
};

juce::juce_wchar upperCaseOf (juce::juce_wchar c) noexcept
{
    // ASCII skips the table: 'q' (0x71) becomes 0x71 - 32 = 'Q', and anything not 'a' to 'z' stays
    // as it is.
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;

    const auto* end = std::end (upperCaseRuns);
    // upper_bound gives the first run starting after c, so the run just before it is the only one
    // that can hold c.
    const auto* run = std::upper_bound (std::begin (upperCaseRuns), end, c,
                                        [] (juce::juce_wchar value, const UpperCaseRun& r) { return value < r.first; });

    // c lies below every run's first code point, so it has no upper case here.
    if (run == std::begin (upperCaseRuns))
        return c;

    --run;

    // The run before c may end before it, or c may sit off the step: in a step-2 run, first + 1 is
    // left unchanged while first + 2 maps.
    if (c > run->last || (c - run->first) % (juce::juce_wchar) run->step != 0)
        return c;

    // The sum is taken in int, since a delta can be negative.
    return (juce::juce_wchar) ((int) c + run->delta);
}

// The stem is the text before the first dot, with trailing spaces dropped, then upper-cased: "com3
// .txt" gives "COM3", which is refused.
bool isReservedDeviceName (const juce::String& name)
{
    // Windows reserves these with any extension ("con.txt") and ignores trailing spaces ("con .txt").
    const auto stem = upperCasePresetName (name.upToFirstOccurrenceOf (".", false, false).trimEnd());

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    // Exactly four characters, so "COM10" and "LPT" pass, and the digit must be 1 to 9, so "COM0"
    // passes.
    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return stem[3] >= '1' && stem[3] <= '9';

    return false;
}

// Tab and newline count as invisible too, being below 0x20.
bool isInvisibleCharacter (juce::juce_wchar c) noexcept
{
    // C0 controls and DEL, C1 controls.
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;

    // Bidirectional controls: they reorder what the name shows, so it could look like another.
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool isRefusedByFileSystems (juce::juce_wchar c) noexcept
{
    // Path separators and what Windows refuses in a file name.
    return juce::CharPointer_ASCII ("/\\:*?\"<>|").indexOf (c) >= 0;
}

// Drops one character at a time, so a mixed tail such as "a. ." ends as "a", and a name made only
// of spaces and dots ends empty.
juce::String withoutTrailingSpacesAndDots (juce::String name)
{
    while (name.endsWithChar (' ') || name.endsWithChar ('.'))
        name = name.dropLastCharacters (1);

    return name;
}
} // namespace

// Each input code point gives exactly one output code point, so the name keeps its length in code
// points.
juce::String upperCasePresetName (const juce::String& text)
{
    // Walked only once it is known to be valid UTF-8.
    const auto name = textFromOutside (text);
    std::vector<juce::juce_wchar> upper;
    // One more than the length, for the terminating zero pushed after the loop.
    upper.reserve ((size_t) name.length() + 1);

    for (auto c : name)
        upper.push_back (upperCaseOf (c));

    // Ends the UTF-32 buffer that the juce::String is built from.
    upper.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (upper.data()));
}

// Shared by checkPresetName's character checks and by withoutRefusedCharacters, so the two always
// agree on which characters go.
bool isRefusedPresetNameCharacter (juce::juce_wchar c) noexcept
{
    return isInvisibleCharacter (c) || isRefusedByFileSystems (c);
}

// The checks run in order and the first failure wins: "a:." gives refusedCharacter, not
// trailingSpaceOrDot.
PresetNameProblem checkPresetName (const juce::String& typedName, const juce::StringArray& readOnlyNames)
{
    const auto name = textFromOutside (typedName);

    if (name.isEmpty())
        return PresetNameProblem::empty;

    for (auto c : name)
    {
        if (isInvisibleCharacter (c))
            return PresetNameProblem::invisibleCharacter;

        if (isRefusedByFileSystems (c))
            return PresetNameProblem::refusedCharacter;
    }

    // Comes after the character loop, so a name of only tabs reports invisibleCharacter; "   "
    // reports blank.
    if (name.trim().isEmpty())
        return PresetNameProblem::blank;

    // Counted in UTF-8 bytes, not characters: 125 two-byte characters make 250 bytes, which is
    // over the limit.
    if ((int) name.getNumBytesAsUTF8() > maximumPresetNameBytes)
        return PresetNameProblem::tooLong;

    // This also refuses "." and "..".
    if (name.endsWithChar ('.') || name.endsWithChar (' '))
        return PresetNameProblem::trailingSpaceOrDot;

    // Judged on the name as typed, so "con.kvtpx" or "Nul" is refused whatever its case.
    if (isReservedDeviceName (name))
        return PresetNameProblem::deviceName;

    // DEFAULT and the read-only names are compared after upper-casing, so "default" matches;
    // contains is exact, so readOnlyNames must already be in this upper case.
    const auto upperName = upperCasePresetName (name);

    if (upperName == "DEFAULT")
        return PresetNameProblem::reservedName;

    if (readOnlyNames.contains (upperName))
        return PresetNameProblem::readOnlyName;

    return PresetNameProblem::none;
}

bool isValidPresetName (const juce::String& name, const juce::StringArray& readOnlyNames)
{
    return checkPresetName (name, readOnlyNames) == PresetNameProblem::none;
}

// Gives the user's message for a problem.
juce::String describePresetNameProblem (PresetNameProblem problem)
{
    switch (problem)
    {
        case PresetNameProblem::blank:              return "A name needs more than spaces.";
        case PresetNameProblem::refusedCharacter:   return "A name cannot hold / \\ : * ? \" < > |.";
        case PresetNameProblem::invisibleCharacter: return "A name cannot hold an invisible control or direction character.";
        case PresetNameProblem::tooLong:            return "This name is too long.";
        case PresetNameProblem::trailingSpaceOrDot: return "A name cannot end with a space or a dot.";
        case PresetNameProblem::deviceName:         return "Windows keeps this name for a device.";
        case PresetNameProblem::reservedName:       return "DEFAULT is reserved.";
        case PresetNameProblem::readOnlyName:       return "A factory preset has this name.";
        // No message for none, and none for an empty name, where nothing was typed yet.
        case PresetNameProblem::none:
        case PresetNameProblem::empty:              break;
    }

    return {};
}

// "Bass: Lead ." loses the colon and then the trailing " .", giving "Bass Lead"; the result can
// still fail checkPresetName, for example as empty, too long, a device name or a read-only name.
juce::String withoutRefusedCharacters (const juce::String& name)
{
    juce::String kept;

    // The name is read through textFromOutside and kept one code point at a time.
    for (auto c : textFromOutside (name))
        if (! isRefusedPresetNameCharacter (c))
            kept += juce::String::charToString (c);

    return withoutTrailingSpacesAndDots (kept);
}

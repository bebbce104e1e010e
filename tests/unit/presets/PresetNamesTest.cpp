#include "presets/PresetNames.h"

#include <gtest/gtest.h>

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::String withCharacter (const char* before, juce::juce_wchar c, const char* after)
{
    return juce::String (before) + juce::String::charToString (c) + after;
}
} // namespace

TEST (PresetNames, UpperCaseCoversEveryCasedScriptWithoutTheLocale)
{
    const struct
    {
        const char* name;
        const char* upper;
    } cases[] = {
        { "hip hop 808", "HIP HOP 808" },
        { "bäss kïck", "BÄSS KÏCK" },
        { "BäSS KïCK", "BÄSS KÏCK" },
        { "çà et là ÿ œ ǆ", "ÇÀ ET LÀ Ÿ Œ Ǆ" },
        { "łódź ğ ş ı", "ŁÓDŹ Ğ Ş I" },
        { "ẞ ß straße", "ẞ ß STRAßE" },                  // no one-letter capital: the name keeps its length
        { "αβγ δέλτα ς ώ", "ΑΒΓ ΔΈΛΤΑ Σ Ώ" },
        { "ᾳ ᾀ", "ᾼ ᾈ" },
        { "привет ёж ѣ ґ", "ПРИВЕТ ЁЖ Ѣ Ґ" },
        { "բարի", "ԲԱՐԻ" },
        { "ｋｉｃｋ", "ＫＩＣＫ" },
        { "低音 ✓ キック ქართ", "低音 ✓ キック ქართ" },  // uncased, and Georgian kept as written
        { "?*/ \t", "?*/ \t" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (upperCasePresetName (utf8 (c.name)), utf8 (c.upper)) << c.name;
}

TEST (PresetNames, UpperCaseIsStableAndKeepsEveryCodePoint)
{
    // Upper-casing a listed name again changes nothing, and no letter is dropped or split (every
    // cased letter lies below U+20000).
    for (juce::juce_wchar c = 1; c < 0x20000; ++c)
    {
        if (c >= 0xd800 && c <= 0xdfff)
            continue;

        const auto once = upperCasePresetName (juce::String::charToString (c));
        ASSERT_EQ (once.length(), 1) << std::hex << (int) c;
        ASSERT_EQ (upperCasePresetName (once), once) << std::hex << (int) c;
    }
}

TEST (PresetNames, TheRuleGivesItsReason)
{
    const juce::StringArray readOnly { "DEFAULT", "TECHNO", "IS THAT TOO MUCH?", utf8 ("BÄSS") };
    using P = PresetNameProblem;

    const struct
    {
        juce::String name;
        PresetNameProblem problem;
    } cases[] = {
        { "", P::empty },
        { "   ", P::blank },
        { "Kick?", P::refusedCharacter },
        { "a:b", P::refusedCharacter },
        { "a/b", P::refusedCharacter },
        { "a\\b", P::refusedCharacter },
        { "say \"hi\"", P::refusedCharacter },
        { "a<b>c|d*", P::refusedCharacter },
        { "tab\there", P::refusedCharacter },
        { withCharacter ("del", 0x7f, ""), P::refusedCharacter },
        { withCharacter ("next", 0x85, "line"), P::refusedCharacter },          // C1
        { withCharacter ("", 0x9f, ""), P::refusedCharacter },
        { withCharacter ("evil", 0x202e, "txt.exe"), P::refusedCharacter },      // right-to-left override
        { withCharacter ("a", 0x2067, "b"), P::refusedCharacter },               // right-to-left isolate
        { withCharacter ("a", 0x200f, "b"), P::refusedCharacter },               // right-to-left mark
        { withCharacter ("a", 0x061c, "b"), P::refusedCharacter },               // Arabic letter mark
        { "Trail ", P::trailingSpaceOrDot },
        { "Dots.", P::trailingSpaceOrDot },
        { ".", P::trailingSpaceOrDot },
        { "..", P::trailingSpaceOrDot },
        { juce::String::repeatedString ("k", maximumPresetNameBytes + 1), P::tooLong },
        { juce::String::repeatedString (utf8 ("é"), maximumPresetNameBytes / 2 + 1), P::tooLong },
        { "CON", P::deviceName },
        { "con.txt", P::deviceName },
        { "Com1", P::deviceName },
        { "lpt9 ", P::trailingSpaceOrDot },
        { "Techno", P::readOnlyName },
        { "default", P::readOnlyName },
        { utf8 ("bäss"), P::readOnlyName },
        { juce::String::repeatedString ("k", maximumPresetNameBytes), P::none },
        { "Technoo", P::none },
        { "COM0", P::none },
        { "CONSOLE", P::none },
        { " leading", P::none },
        { "A.B", P::none },
        { utf8 ("低音 ✓ é ß"), P::none },
        { withCharacter ("no", 0xa0, "break"), P::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.substring (0, 30));
        EXPECT_EQ (checkPresetName (c.name, readOnly), c.problem);
        EXPECT_EQ (isValidPresetName (c.name, readOnly), c.problem == P::none);
    }

    // Without the list, only the file system's rule applies.
    EXPECT_TRUE (isValidPresetName ("Techno"));

    // Each refusal has a line of its own; the control characters share the refused characters'.
    juce::StringArray reasons;

    for (auto problem : { P::blank, P::refusedCharacter, P::tooLong, P::trailingSpaceOrDot, P::deviceName, P::readOnlyName })
        reasons.addIfNotAlreadyThere (describePresetNameProblem (problem));

    EXPECT_EQ (reasons.size(), 6);
    EXPECT_FALSE (reasons.contains ({}));
    EXPECT_EQ (describePresetNameProblem (P::none), juce::String());
    EXPECT_EQ (describePresetNameProblem (P::empty), juce::String());
}

TEST (PresetNames, AListedNameLosesWhatANewNameCannotHold)
{
    const struct
    {
        juce::String name;
        juce::String kept;
    } cases[] = {
        { "IS THAT TOO MUCH?", "IS THAT TOO MUCH" },
        { "A/B:C", "ABC" },
        { "TRAIL. ?", "TRAIL" },
        { withCharacter ("EVIL", 0x202e, "TXT"), "EVILTXT" },
        { "???", "" },
        { utf8 ("BÄSS ✓"), utf8 ("BÄSS ✓") },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (withoutRefusedCharacters (c.name), c.kept) << c.name;
        EXPECT_TRUE (c.kept.isEmpty() || isValidPresetName (c.kept)) << c.kept;
    }
}

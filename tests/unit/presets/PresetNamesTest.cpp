/*
 * Checks the preset-name rules: upper-casing that ignores the locale and keeps one code point for
 * each one it is given, the validation that reports a single problem together with its reason
 * line, how bytes that are not valid UTF-8 are read, and how characters a new name cannot hold are
 * removed. Each test walks a table of cases through the free functions, so a new rule needs only a
 * new row.
 */
#include "presets/PresetNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Reads the literal as UTF-8 so that the tables' accented and non-Latin letters become the code
// points they are written as.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Puts one code point, given by number, between two ASCII parts, so invisible and control
// characters can appear in the tables; for example withCharacter ("del", 0x7f, "") gives "del"
// followed by DEL.
juce::String withCharacter (const char* before, juce::juce_wchar c, const char* after)
{
    return juce::String (before) + juce::String::charToString (c) + after;
}
} // namespace

// Latin, Greek, Cyrillic, Armenian and full-width letters map to their single capitals, and the
// final sigma becomes Σ. ß has no one-letter capital and stays as it is, and uncased scripts are
// left alone.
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
        // Surrogate code points stand for no character by themselves, so they are skipped.
        if (c >= 0xd800 && c <= 0xdfff)
            continue;

        const auto once = upperCasePresetName (juce::String::charToString (c));
        // A result of length one for every code point shows that no letter expands, as full
        // Unicode upper-casing turns ß into SS, and that none vanishes. The hex value in the
        // message names the code point that failed.
        ASSERT_EQ (once.length(), 1) << std::hex << (int) c;
        ASSERT_EQ (upperCasePresetName (once), once) << std::hex << (int) c;
    }
}

TEST (PresetNames, TheRuleGivesItsReason)
{
    const juce::StringArray readOnly { "DEFAULT", "TECHNO", "IS THAT TOO MUCH?", utf8 ("BÄSS") };
    using P = PresetNameProblem;

    // The rows fix the order of the checks. DEFAULT is also in the read-only list, yet it gives
    // reservedName. "lpt9 " gives trailingSpaceOrDot rather than deviceName. Names are compared
    // after upper-casing ("Techno", "bäss"). A device name still counts with an extension
    // ("con.txt") but not with a longer stem or COM0. A leading space and a no-break space both
    // pass.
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
        { "tab\there", P::invisibleCharacter },
        { withCharacter ("del", 0x7f, ""), P::invisibleCharacter },
        { withCharacter ("next", 0x85, "line"), P::invisibleCharacter },        // C1
        { withCharacter ("", 0x9f, ""), P::invisibleCharacter },
        { withCharacter ("evil", 0x202e, "txt.exe"), P::invisibleCharacter },    // right-to-left override
        { withCharacter ("a", 0x2067, "b"), P::invisibleCharacter },             // right-to-left isolate
        { withCharacter ("a", 0x200f, "b"), P::invisibleCharacter },             // right-to-left mark
        { withCharacter ("a", 0x061c, "b"), P::invisibleCharacter },             // Arabic letter mark
        { withCharacter ("a/", 0x202e, ""), P::refusedCharacter },               // the first one found tells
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
        { "TECHNO", P::readOnlyName },
        { "Default", P::reservedName },
        { "default", P::reservedName },
        { "DEFAULT", P::reservedName },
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

    // The bound counts UTF-8 bytes. maximumPresetNameBytes/2+1 copies of the two-byte é go over it
    // by one or two bytes, while maximumPresetNameBytes single-byte k's are accepted.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.substring (0, 30));
        EXPECT_EQ (checkPresetName (c.name, readOnly), c.problem);
        EXPECT_EQ (isValidPresetName (c.name, readOnly), c.problem == P::none);
    }

    // Without the list, the file system's rule applies, and DEFAULT stays reserved.
    EXPECT_TRUE (isValidPresetName ("Techno"));
    EXPECT_EQ (checkPresetName ("Default"), P::reservedName);

    // Each refusal has a line of its own, which names the real reason.
    const struct
    {
        PresetNameProblem problem;
        const char* reason;
    } reasons[] = {
        { P::blank, "A name needs more than spaces." },
        { P::refusedCharacter, "A name cannot hold / \\ : * ? \" < > |." },
        { P::invisibleCharacter, "A name cannot hold an invisible control or direction character." },
        { P::tooLong, "This name is too long." },
        { P::trailingSpaceOrDot, "A name cannot end with a space or a dot." },
        { P::deviceName, "Windows keeps this name for a device." },
        { P::reservedName, "DEFAULT is reserved." },
        { P::readOnlyName, "A factory preset has this name." },
        { P::none, "" },
        { P::empty, "" },
    };

    // Both none and empty map to an empty line, so only the other problems have reason text to
    // show.
    for (const auto& r : reasons)
        EXPECT_EQ (describePresetNameProblem (r.problem), juce::String (r.reason)) << r.reason;
}

// A name that is not valid UTF-8 (typed text never is; pasted text and a file's name can be) is
// judged, upper-cased and cleaned as it reads, without walking past its end.
TEST (PresetNames, NamesThatAreNotUtf8AreReadAsLatin1)
{
    // Passing an explicit end stops the read at the terminator, even where a lead byte such as
    // \xc3 is not followed by the continuation it calls for.
    const auto raw = [] (const char* bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes)));
    };

    // \xe9 on its own is no UTF-8 sequence, so it is read as é and upper-cased to É. A dangling
    // \xc3 becomes Ã.
    EXPECT_EQ (upperCasePresetName (raw ("caf\xe9")), utf8 ("CAFÉ"));
    EXPECT_EQ (upperCasePresetName (raw ("A\xc3")), utf8 ("AÃ"));
    EXPECT_EQ (checkPresetName (raw ("caf\xe9")), PresetNameProblem::none);
    EXPECT_EQ (checkPresetName (raw ("next\x85")), PresetNameProblem::invisibleCharacter);    // U+0085
    EXPECT_EQ (checkPresetName (raw ("\xff")), PresetNameProblem::none);
    // Cleaning drops the U+0085 control and keeps the dangling byte as Ã, which gives abÃ.
    EXPECT_EQ (withoutRefusedCharacters (raw ("a\x85" "b\xc3")), utf8 ("abÃ"));
}

// A listed name, such as a factory name that ends in "?", loses its refused and invisible
// characters and then any trailing spaces and dots left behind, as "TRAIL. ?" shows. Whatever
// remains must then pass isValidPresetName.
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

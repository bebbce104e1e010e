#include "presets/FavouritesText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairsOf (const FavouritesText& text)
{
    Pairs pairs;

    for (const auto& [pack, name] : text.getPairs())
        pairs.emplace_back (pack, name);

    return pairs;
}

juce::String raw (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.c_str()), juce::CharPointer_UTF8 (bytes.c_str() + bytes.size()));
}

/** The pairs that earlier versions read from a text: its lines split at "\n", each at "/", a
    double quote protecting what it encloses (juce::StringArray::addTokens), two parts a pair. */
Pairs asEarlierVersionsReadIt (const juce::String& text)
{
    Pairs pairs;
    juce::StringArray lines;
    lines.addTokens (text, "\n", "\"");

    for (const auto& line : lines)
    {
        juce::StringArray parts;
        parts.addTokens (line, "/", "\"");

        if (parts.size() == 2)
            pairs.emplace_back (parts[0].toStdString(), parts[1].toStdString());
    }

    return pairs;
}
} // namespace

// One rule for every line, whoever reads it: the stored text's pairs, each once, in order.
TEST (FavouritesText, ReadingLines)
{
    const struct
    {
        const char* name;
        std::string text;
        Pairs pairs;
    } cases[] = {
        { "empty", "", {} },
        { "one line", "FACTORY/TECHNO\n", { { "FACTORY", "TECHNO" } } },
        { "no final line break", "ALL/DEFAULT", { { "ALL", "DEFAULT" } } },
        { "twice", "FACTORY/TECHNO\nFACTORY/TECHNO\n", { { "FACTORY", "TECHNO" } } },
        { "one name in two packs", "FACTORY/TECHNO\nUSER/TECHNO\n", { { "FACTORY", "TECHNO" }, { "USER", "TECHNO" } } },
        { "empty lines", "\n\nFACTORY/ZAP\n\n", { { "FACTORY", "ZAP" } } },
        { "no pack", "/TECHNO\n", {} },
        { "no name", "FACTORY/\n", {} },
        { "no slash", "TECHNO\n", {} },
        { "two slashes", "FACTORY/TECHNO/EXTRA\n", {} },
        { "CRLF: the name keeps its CR", "FACTORY/TECHNO\r\n", { { "FACTORY", "TECHNO\r" } } },
        { "a quoted line", "\"FACTORY/ZAP\"\nFACTORY/JIG\n", { { "FACTORY", "JIG" } } },
        // One double quote, as an earlier version wrote a name that held one: it swallows nothing.
        { "a name with one double quote", "USER/SAY \"HI\nFACTORY/TECHNO\n", { { "USER", "SAY \"HI" }, { "FACTORY", "TECHNO" } } },
        { "a name with two", "USER/SAY \"HI\"\n", { { "USER", "SAY \"HI\"" } } },
        { "the quoted form", "USER/\"/KICK%0AX\"\n", { { "USER", "KICK\nX" } } },
        { "the quoted form, every escape", "USER/\"/%25%22%2F%0D%0a\xc3\x89\"\n", { { "USER", "%\"/\r\n\xc3\x89" } } },
        { "the quoted form, cut escape", "USER/\"/KICK%0\"\nUSER/\"/KICK%\"\n", {} },
        { "the quoted form, not hex", "USER/\"/%ZZ\"\n", {} },
        { "the quoted form, empty", "USER/\"/\"\n", {} },
        { "the quoted form, a raw quote inside", "USER/\"/A\"B\"\n", {} },
        { "the quoted form, a raw slash inside", "USER/\"/A/B\"\n", {} },
        // Earlier versions upper-cased only ASCII letters.
        { "stored by an earlier version", "USER/B\xc3\xa4SS\n", { { "USER", "B\xc3\x84SS" } } },
        { "ASCII lower case stays", "USER/b\xc3\xa4ss\n", { { "USER", "b\xc3\xa4ss" } } },
        { "not UTF-8", "USER/CAF\xc9\nUSER/A\xc3", { { "USER", "CAF\xc3\x89" }, { "USER", "A\xc3\x83" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const FavouritesText text (raw (c.text), 1000);
        EXPECT_EQ (pairsOf (text), c.pairs);

        for (const auto& [pack, name] : c.pairs)
            EXPECT_TRUE (text.contains (pack, name));
    }
}

TEST (FavouritesText, LinesBeyondTheBoundAreNeitherReadNorWritten)
{
    FavouritesText text ("\nFACTORY/A\nFACTORY/B\nFACTORY/C\n", 3);
    EXPECT_EQ (pairsOf (text), (Pairs { { "FACTORY", "A" }, { "FACTORY", "B" } }));

    text.set ("USER", "D", true);
    text.set ("USER", "E", true);
    EXPECT_EQ (text.toText(), "FACTORY/A\nFACTORY/B\nUSER/D\n");
}

// Stars set and cleared on a stored text: the listed presets' lines first, in list order, then the
// others as they were stored.
TEST (FavouritesText, ChangesAndTheOrderOfTheLines)
{
    FavouritesText text ("USER/ELSEWHERE\nFACTORY/ZAP\nFACTORY/TECHNO\n", 1000);
    text.set ("FACTORY", "TECHNO", false);
    text.set ("FACTORY", "JIG", true);
    text.set ("FACTORY", "TECHNO", true);
    text.set ("USER", "GONE", false);

    const std::vector<FavouritesText::Pair> listed { { "ALL", "DEFAULT" }, { "FACTORY", "JIG" }, { "FACTORY", "TECHNO" }, { "FACTORY", "ZAP" } };
    EXPECT_EQ (text.toText (listed), "FACTORY/JIG\nFACTORY/TECHNO\nFACTORY/ZAP\nUSER/ELSEWHERE\n");
    EXPECT_FALSE (text.contains ("USER", "GONE"));

    text.set ("FACTORY", "ZAP", false);
    EXPECT_EQ (text.toText (listed), "FACTORY/JIG\nFACTORY/TECHNO\nUSER/ELSEWHERE\n");
}

// Every name comes back as it went, in the plain form when it can (the line earlier versions write
// for it), else in the quoted form, which earlier versions read as a name no preset has.
TEST (FavouritesText, WritingEveryNameSoThatEveryReaderKeepsIt)
{
    const struct
    {
        std::string name;
        std::string line;
    } cases[] = {
        { "TECHNO", "USER/TECHNO\n" },
        { "IS THAT TOO MUCH?", "USER/IS THAT TOO MUCH?\n" },
        { "100% KICK", "USER/100% KICK\n" },
        { "TECHNO\r", "USER/TECHNO\r\n" },
        { "CAF\xc3\x89 \xe2\x98\x83", "USER/CAF\xc3\x89 \xe2\x98\x83\n" },
        { "KICK\nX", "USER/\"/KICK%0AX\"\n" },
        { "SAY \"HI\"", "USER/\"/SAY %22HI%22\"\n" },
        { "A\"B", "USER/\"/A%22B\"\n" },
        { "%0A\t50%", "USER/%0A\t50%\n" },
        { "A/B\t50%", "USER/\"/A%2FB%0950%25\"\n" },
        { "\n", "USER/\"/%0A\"\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::string line;
        ASSERT_TRUE (FavouritesText::appendLine (line, "USER", c.name));
        EXPECT_EQ (line, c.line);

        // Read back as it was, also after another line.
        const FavouritesText text (raw ("FACTORY/TECHNO\n" + line), 1000);
        EXPECT_EQ (pairsOf (text), (Pairs { { "FACTORY", "TECHNO" }, { "USER", c.name } }));

        // Earlier versions read a plain line as this reader does, and a quoted one as a name that
        // no file name (so no preset) can have; the lines around it stay as they are.
        const auto earlier = asEarlierVersionsReadIt (raw ("FACTORY/TECHNO\n" + line + "FACTORY/ZAP\n"));
        ASSERT_EQ (earlier.size(), 3u);
        EXPECT_EQ (earlier[0], (std::pair<std::string, std::string> ("FACTORY", "TECHNO")));
        EXPECT_EQ (earlier[2], (std::pair<std::string, std::string> ("FACTORY", "ZAP")));
        EXPECT_EQ (earlier[1].first, "USER");

        if (line.find ('"') == std::string::npos)
            EXPECT_EQ (earlier[1].second, c.name);
        else
            EXPECT_NE (earlier[1].second.find ('/'), std::string::npos);
    }

    // A pack that no line carries, or no name, writes nothing.
    for (const auto* pack : { "", "A/B", "A\"B", "A\nB" })
    {
        std::string line;
        EXPECT_FALSE (FavouritesText::appendLine (line, pack, "TECHNO")) << pack;
        EXPECT_TRUE (line.empty());
    }

    std::string line;
    EXPECT_FALSE (FavouritesText::appendLine (line, "USER", ""));
}

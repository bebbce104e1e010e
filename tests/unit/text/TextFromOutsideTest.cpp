#include "engine/text/TextFromOutside.h"
#include "support/InvalidUtf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace
{
juce::String utf8 (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

/** The bytes alone on the heap, with no terminating zero: reading one beyond is caught. */
std::unique_ptr<char[]> exactCopy (const std::string& bytes)
{
    auto copy = std::make_unique<char[]> (bytes.size());
    std::copy (bytes.begin(), bytes.end(), copy.get());
    return copy;
}

/** A juce::String holding the bytes as they are, as JUCE keeps a file name or an archive entry's. */
juce::String rawString (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.c_str()), juce::CharPointer_UTF8 (bytes.c_str() + bytes.size()));
}

std::string bytesOf (const juce::String& text)
{
    return text.toRawUTF8();
}

bool wellFormed (const juce::String& text)
{
    return isWellFormedUtf8 (text.toRawUTF8(), std::strlen (text.toRawUTF8()));
}
} // namespace

TEST (TextFromOutside, BytesThatAreNotUtf8ReadAsLatin1AndNothingBeyondThemIsRead)
{
    std::set<std::string> readTexts;

    for (const auto& c : invalidutf8::cases())
    {
        SCOPED_TRACE (c.label);
        const auto bytes = exactCopy (c.bytes);
        EXPECT_FALSE (isWellFormedUtf8 (bytes.get(), c.bytes.size()));

        const auto fromBytes = textFromOutside (bytes.get(), c.bytes.size());
        EXPECT_EQ (bytesOf (fromBytes), std::string (c.read));
        EXPECT_TRUE (wellFormed (fromBytes));
        EXPECT_EQ (bytesOf (textFromOutside (rawString (c.bytes))), std::string (c.read));

        // Every cut of the bytes too: a sequence cut anywhere is read without reaching past the cut.
        for (size_t length = 0; length < c.bytes.size(); ++length)
        {
            const auto cut = exactCopy (c.bytes.substr (0, length));
            const auto text = textFromOutside (cut.get(), length);
            EXPECT_TRUE (wellFormed (text)) << length;
        }

        readTexts.insert (c.read);
    }

    // Different bytes, different texts.
    EXPECT_EQ (readTexts.size(), invalidutf8::cases().size());
}

TEST (TextFromOutside, ValidTextComesBackAsItIs)
{
    const std::string texts[] = {
        "", "Kick", "Caf\xc3\xa9", "\xe4\xbd\x8e\xe9\x9f\xb3",   // two-byte and three-byte forms
        "\xf0\x9f\xa5\x81",                                     // U+1F941
        "\xed\x9f\xbf \xee\x80\x80",                            // U+D7FF and U+E000, beside the surrogates
        "\xef\xbf\xbf \xf4\x8f\xbf\xbf",                        // U+FFFF and U+10FFFF
        "\xc2\x80 \xe0\xa0\x80 \xf0\x90\x80\x80",               // the shortest form of each length
    };

    for (const auto& bytes : texts)
    {
        SCOPED_TRACE (bytes);
        EXPECT_TRUE (isWellFormedUtf8 (bytes.data(), bytes.size()));

        const auto text = utf8 (bytes);
        const auto read = textFromOutside (text);
        EXPECT_EQ (read.getCharPointer(), text.getCharPointer());   // the same string, not a copy
        EXPECT_EQ (bytesOf (textFromOutside (bytes.data(), bytes.size())), bytes);
    }
}

TEST (TextFromOutside, TheTextEndsAtItsFirstZeroByte)
{
    const std::string bytes ("Caf\xe9\0tail", 9);
    EXPECT_EQ (bytesOf (textFromOutside (bytes.data(), bytes.size())), "Caf\xc3\xa9");
    EXPECT_TRUE (isWellFormedUtf8 ("ok\0\xff", 4));
    EXPECT_EQ (textFromOutside (nullptr, 4), juce::String());
}

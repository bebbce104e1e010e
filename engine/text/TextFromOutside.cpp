#include "engine/text/TextFromOutside.h"

#include <cstring>
#include <string>

namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}

/** The length of the well-formed UTF-8 sequence at the start of [p, end), or 0 when none starts
    there (the table of well-formed byte sequences of the Unicode standard). */
size_t sequenceLength (const unsigned char* p, const unsigned char* end) noexcept
{
    const auto lead = p[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;

        if (lead == 0xe0)
            secondLow = 0xa0;      // shorter forms are overlong
        else if (lead == 0xed)
            secondHigh = 0x9f;     // U+D800 and up are surrogates
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;

        if (lead == 0xf0)
            secondLow = 0x90;      // overlong
        else if (lead == 0xf4)
            secondHigh = 0x8f;     // above U+10FFFF
    }
    else
    {
        return 0;                  // a continuation byte, 0xC0, 0xC1 or 0xF5 and up
    }

    if ((size_t) (end - p) < length || p[1] < secondLow || p[1] > secondHigh)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if (! isContinuation (p[i]))
            return 0;

    return length;
}

const unsigned char* endOf (const char* bytes, size_t numBytes) noexcept
{
    const auto* start = reinterpret_cast<const unsigned char*> (bytes);

    if (bytes == nullptr)
        return start;

    const auto* zero = std::memchr (bytes, 0, numBytes);
    return zero != nullptr ? static_cast<const unsigned char*> (zero) : start + numBytes;
}
} // namespace

bool isWellFormedUtf8 (const char* bytes, size_t numBytes) noexcept
{
    const auto* end = endOf (bytes, numBytes);

    for (auto* p = reinterpret_cast<const unsigned char*> (bytes); p < end;)
    {
        const auto length = sequenceLength (p, end);

        if (length == 0)
            return false;

        p += length;
    }

    return true;
}

juce::String textFromOutside (const char* bytes, size_t numBytes)
{
    const auto* end = endOf (bytes, numBytes);
    const auto* start = reinterpret_cast<const unsigned char*> (bytes);
    std::string valid;
    valid.reserve ((size_t) (end - start) * 2);

    for (auto* p = start; p < end;)
    {
        if (const auto length = sequenceLength (p, end); length > 0)
        {
            valid.append (reinterpret_cast<const char*> (p), length);
            p += length;
            continue;
        }

        // The byte as a Latin-1 character: U+0080 to U+00FF in two bytes.
        valid.push_back ((char) (0xc0 | (*p >> 6)));
        valid.push_back ((char) (0x80 | (*p & 0x3f)));
        ++p;
    }

    return juce::String::fromUTF8 (valid.data(), (int) valid.size());
}

juce::String textFromOutside (const juce::String& text)
{
    // Counted as bytes: getNumBytesAsUTF8 counts what JUCE's iterator reads, which stops early at
    // a byte that is not UTF-8.
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);

    if (isWellFormedUtf8 (bytes, numBytes))
        return text;

    return textFromOutside (bytes, numBytes);
}

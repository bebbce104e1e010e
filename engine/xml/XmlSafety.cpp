#include "engine/xml/XmlSafety.h"

#include "engine/text/TextFromOutside.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace xmlsafety
{
namespace
{
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStart (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar (char c)
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isDecimalDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (char c)
{
    return isDecimalDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/** One pass over the text, keeping only the names of the open elements. */
class Scanner
{
public:
    Scanner (const char* begin, const char* endOfText) : p (begin), end (endOfText) {}

    Verdict run()
    {
        if (p == end)
            return Verdict::empty;

        if (! skipMisc())
            return Verdict::malformed;

        if (startsWith ("<!DOCTYPE"))
        {
            if (const auto verdict = skipDoctype(); verdict != Verdict::wellFormed)
                return verdict;

            if (! skipMisc())
                return Verdict::malformed;
        }

        if (const auto verdict = scanDocumentElement(); verdict != Verdict::wellFormed)
            return verdict;

        // Nothing but spaces, comments and processing instructions after the document element.
        if (! skipMisc() || p != end)
            return Verdict::malformed;

        return Verdict::wellFormed;
    }

private:
    template <size_t size>
    bool startsWith (const char (&literal)[size]) const
    {
        constexpr auto length = size - 1;
        return (size_t) (end - p) >= length && std::memcmp (p, literal, length) == 0;
    }

    /** Moves past the first occurrence of the terminator; false when there is none. */
    template <size_t size>
    bool skipPast (const char (&terminator)[size])
    {
        constexpr auto length = size - 1;
        const auto* found = std::search (p, end, terminator, terminator + length);

        if (found == end)
            return false;

        p = found + length;
        return true;
    }

    void skipSpaces()
    {
        while (p != end && isSpace (*p))
            ++p;
    }

    bool skipName()
    {
        if (p == end || ! isNameStart (*p))
            return false;

        while (p != end && isNameChar (*p))
            ++p;

        return true;
    }

    /** Spaces, comments and processing instructions; false when one is not terminated. */
    bool skipMisc()
    {
        for (;;)
        {
            skipSpaces();

            if (startsWith ("<!--"))
            {
                p += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                p += 2;

                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    /** At "<!DOCTYPE": an external identifier at most. JUCE's parser counts nested angle
        brackets here and knows no quotes, so neither '<' nor '[' may appear before the '>'. */
    Verdict skipDoctype()
    {
        p += 9;

        if (p == end || ! isSpace (*p))
            return Verdict::malformed;

        for (; p != end; ++p)
        {
            if (*p == '[')
                return Verdict::unsafeDoctype;

            if (*p == '<')
                return Verdict::malformed;

            if (*p == '>')
            {
                ++p;
                return Verdict::wellFormed;
            }
        }

        return Verdict::malformed;
    }

    /** At '&': one of the predefined entities or a character reference. */
    bool skipReference()
    {
        ++p;

        if (startsWith ("amp;") || startsWith ("apos;") || startsWith ("quot;"))
            return skipPast (";");

        if (startsWith ("lt;") || startsWith ("gt;"))
            return skipPast (";");

        if (p == end || *p != '#')
            return false;

        ++p;
        const bool hex = p != end && *p == 'x';

        if (hex)
            ++p;

        // JUCE writes any character it does not leave as it is in decimal, at most 7 digits.
        const int maximumDigits = hex ? 6 : 7;
        int digits = 0;

        while (p != end && (hex ? isHexDigit (*p) : isDecimalDigit (*p)))
        {
            if (++digits > maximumDigits)
                return false;

            ++p;
        }

        if (digits == 0 || p == end || *p != ';')
            return false;

        ++p;
        return true;
    }

    struct Name
    {
        const char* start = nullptr;
        size_t length = 0;
    };

    /** At the '<' of a start tag: its name and attributes, up to and including its '>' or "/>". */
    Verdict scanStartTag (Name& name, bool& isEmptyElement)
    {
        name.start = ++p;

        if (! skipName())
            return Verdict::malformed;

        name.length = (size_t) (p - name.start);

        if (++names > maximumNames)
            return Verdict::tooManyNames;

        for (;;)
        {
            const auto* beforeSpaces = p;
            skipSpaces();

            if (p == end)
                return Verdict::malformed;

            if (*p == '>')
            {
                ++p;
                isEmptyElement = false;
                return Verdict::wellFormed;
            }

            if (*p == '/')
            {
                if (end - p < 2 || p[1] != '>')
                    return Verdict::malformed;

                p += 2;
                isEmptyElement = true;
                return Verdict::wellFormed;
            }

            if (p == beforeSpaces || ! skipName())
                return Verdict::malformed;

            if (++names > maximumNames)
                return Verdict::tooManyNames;

            skipSpaces();

            if (p == end || *p != '=')
                return Verdict::malformed;

            ++p;
            skipSpaces();

            if (p == end || (*p != '"' && *p != '\''))
                return Verdict::malformed;

            const auto quote = *p++;

            for (;;)
            {
                if (p == end || *p == '<')
                    return Verdict::malformed;

                if (*p == quote)
                {
                    ++p;
                    break;
                }

                if (*p == '&')
                {
                    if (! skipReference())
                        return Verdict::malformed;
                }
                else
                {
                    ++p;
                }
            }
        }
    }

    /** The document element with everything inside it, without recursion. */
    Verdict scanDocumentElement()
    {
        std::vector<Name> open;
        open.reserve ((size_t) maximumDepth);

        if (p == end || *p != '<')
            return Verdict::malformed;

        for (;;)
        {
            // At the '<' of a start tag.
            if ((int) open.size() >= maximumDepth)
                return Verdict::tooDeep;

            Name name;
            bool isEmptyElement = false;

            if (const auto verdict = scanStartTag (name, isEmptyElement); verdict != Verdict::wellFormed)
                return verdict;

            if (! isEmptyElement)
                open.push_back (name);

            // Content up to the next start tag, or until the document element closes. A processing
            // instruction in here is refused: JUCE's parser loops for ever on one followed by text.
            for (;;)
            {
                if (open.empty())
                    return Verdict::wellFormed;

                if (p == end)
                    return Verdict::malformed;

                if (*p == '&')
                {
                    if (! skipReference())
                        return Verdict::malformed;

                    continue;
                }

                if (*p != '<')
                {
                    ++p;
                    continue;
                }

                if (startsWith ("<!--"))
                {
                    p += 4;

                    if (! skipPast ("-->"))
                        return Verdict::malformed;
                }
                else if (startsWith ("<![CDATA["))
                {
                    p += 9;

                    if (! skipPast ("]]>"))
                        return Verdict::malformed;
                }
                else if (startsWith ("</"))
                {
                    p += 2;
                    const auto* closeStart = p;

                    if (! skipName())
                        return Verdict::malformed;

                    const auto& innermost = open.back();

                    if ((size_t) (p - closeStart) != innermost.length
                        || std::memcmp (closeStart, innermost.start, innermost.length) != 0)
                        return Verdict::malformed;

                    skipSpaces();

                    if (p == end || *p != '>')
                        return Verdict::malformed;

                    ++p;
                    open.pop_back();
                }
                else
                {
                    break;
                }
            }
        }
    }

    const char* p;
    const char* const end;
    int names = 0;
};
} // namespace

Verdict check (const char* text, size_t numBytes)
{
    if (text == nullptr || numBytes == 0)
        return Verdict::empty;

    // Looks no further than one byte beyond the bound, so a huge text costs nothing.
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, std::min (numBytes, maximumTextBytes + 1)));
    const auto length = zero != nullptr ? (size_t) (zero - text) : numBytes;

    if (length > maximumTextBytes)
        return Verdict::tooLarge;

    return Scanner (text, text + length).run();
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& source)
{
    if (strnlen (source.toRawUTF8(), maximumTextBytes + 1) > maximumTextBytes)
        return {};

    // JUCE's parser walks through characters, and a lead byte swallows the bytes after it (the
    // "</" of a close tag): on bytes that are not UTF-8 it would read another document than the
    // one checked here.
    const auto text = textFromOutside (source);

    if (check (text.toRawUTF8(), std::strlen (text.toRawUTF8())) != Verdict::wellFormed)
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseData (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    if (bytes == nullptr || numBytes == 0 || numBytes > maximumTextBytes)
        return {};

    // UTF-16 with its byte order mark as juce::File::loadFileAsString reads it; anything else as
    // UTF-8, from the bytes themselves (JUCE's conversion asserts on bytes that are not UTF-8).
    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                          || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return parse (juce::String::createStringFromData (bytes, (int) numBytes));

    const size_t byteOrderMark = numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes) ? 3 : 0;
    return parse (textFromOutside (bytes + byteOrderMark, numBytes - byteOrderMark));
}

bool parseFiniteNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return false;

    // from_chars ignores the C locale, which a host may have set to use decimal commas.
    const auto utf8 = trimmed.toStdString();
    const char* first = utf8.data();
    const char* last = utf8.data() + utf8.size();

    if (*first == '+')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value);

    if (error != std::errc() || end != last || ! std::isfinite (value))
        return false;

    result = value;
    return true;
}
} // namespace xmlsafety

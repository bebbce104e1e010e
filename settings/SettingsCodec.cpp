#include "settings/SettingsCodec.h"

#include "engine/text/TextFromOutside.h"
#include "engine/xml/XmlSafety.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace settingsfile
{
namespace
{
// JUCE's PropertiesFile: a compressed file starts "CPRP" and a zlib stream follows, a binary one
// starts "PROP"; anything else it reads as XML. Both numbers are written little-endian.
const auto compressedMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');
const auto binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');

bool startsWith (const char* data, size_t size, int magic)
{
    return size >= 4 && (int) juce::ByteOrder::littleEndianInt (data) == magic;
}

/** A text of the binary form: up to its zero byte, which must be within the data; pos moves past
    it. Nothing when the data ends first. */
std::optional<juce::String> readText (const char* data, size_t size, size_t& pos)
{
    const auto* start = data + pos;
    const auto* zero = static_cast<const char*> (std::memchr (start, 0, size - pos));

    if (zero == nullptr)
        return std::nullopt;

    const auto length = (size_t) (zero - start);
    pos += length + 1;
    return textFromOutside (start, length);
}

/** A text's bytes as it holds them (UTF-8): counted at once, where JUCE's getNumBytesAsUTF8
    decodes every character of a favourites text of megabytes. */
size_t bytesOf (const juce::String& text) noexcept
{
    return std::strlen (text.toRawUTF8());
}

/** The binary form after its magic number, whole as JUCE writes it: a 32-bit count, then each key
    and value as a text ending in a zero byte, and nothing after the last. Empty keys are skipped,
    as JUCE skips them. Fewer bytes than that (a file cut short) or more (a count damaged) are not
    read as something else. */
std::optional<Properties> decodeBinary (const char* data, size_t size)
{
    if (size < 4)
        return std::nullopt;

    const auto count = (juce::int32) juce::ByteOrder::littleEndianInt (data);

    if (count < 0 || count > maximumEntries)
        return std::nullopt;

    Properties properties;
    size_t pos = 4;

    for (juce::int32 i = 0; i < count; ++i)
    {
        const auto key = readText (data, size, pos);
        const auto value = key.has_value() ? readText (data, size, pos) : std::nullopt;

        if (! value.has_value())
            return std::nullopt;

        if (key->isNotEmpty())
            properties.setValue (*key, *value);
    }

    if (pos != size)
        return std::nullopt;

    return properties;
}

/** The compressed bytes handed to JUCE's inflater as it asks for them: all but the last at first.
    It asks for the last only when the stream goes on to it, and for more only when the stream
    goes on beyond the data, so a stream that ends exactly with the data takes the last byte and
    asks for nothing after it. A source that ends before size is cut short. */
class CompressedBytes final : public juce::InputStream
{
public:
    CompressedBytes (juce::InputStream& bytes, juce::int64 count) : source (bytes), size (count) {}

    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    int read (void* destination, int wanted) override
    {
        if (position >= size)
        {
            askedBeyondTheEnd = true;
            return 0;
        }

        const auto available = (position + 1 < size ? size - 1 : size) - position;
        const auto count = (int) std::min ((juce::int64) std::max (wanted, 0), available);
        const auto got = count > 0 ? source.read (destination, count) : 0;

        if (got <= 0)
        {
            cutShort = count > 0;
            return 0;
        }

        keepTrailer (static_cast<const char*> (destination), (size_t) got);
        position += got;
        return got;
    }

    bool streamEndedWithTheData() const noexcept { return position == size && ! askedBeyondTheEnd && ! cutShort; }

    /** The last four bytes handed out: the checksum, once the stream ended with the data. */
    juce::uint32 trailer() const noexcept { return juce::ByteOrder::bigEndianInt (last); }

private:
    void keepTrailer (const char* bytes, size_t count) noexcept
    {
        const auto kept = std::min (count, sizeof (last));
        std::memmove (last, last + kept, sizeof (last) - kept);
        std::memcpy (last + sizeof (last) - kept, bytes + count - kept, kept);
    }

    juce::InputStream& source;
    const juce::int64 size;
    juce::int64 position = 0;
    char last[4] {};
    bool askedBeyondTheEnd = false, cutShort = false;
};

/** The Adler-32 checksum that ends a zlib stream. */
juce::uint32 adler32 (const char* data, size_t size)
{
    juce::uint32 a = 1, b = 0;

    while (size > 0)
    {
        // The most bytes before the sums could overflow.
        const auto run = std::min (size, (size_t) 5552);

        for (size_t i = 0; i < run; ++i)
        {
            a += (juce::uint8) data[i];
            b += a;
        }

        a %= 65521;
        b %= 65521;
        data += run;
        size -= run;
    }

    return (b << 16) | a;
}

/** The zlib stream after the magic number: inflated whole, to the end of its bytes, and checked by
    its checksum, which JUCE's inflater checks but does not report; or only until its content
    passes the limit. */
Decoded decodeCompressed (juce::InputStream& source, juce::int64 size, juce::int64 limit, Properties& properties)
{
    // A header, a block and the checksum at least.
    if (size < 7)
        return Decoded::notWhole;

    CompressedBytes compressed (source, size);
    juce::MemoryOutputStream content;

    {
        juce::GZIPDecompressorInputStream expanded (compressed);

        // One byte more than the bound shows content beyond it.
        const auto wantedAtMost = limit + 1;
        char buffer[16384];

        while ((juce::int64) content.getDataSize() < wantedAtMost)
        {
            const auto wanted = (int) std::min ((juce::int64) sizeof (buffer), wantedAtMost - (juce::int64) content.getDataSize());
            const auto got = expanded.read (buffer, wanted);

            if (got <= 0)
                break;

            content.write (buffer, (size_t) got);
        }
    }

    if ((juce::int64) content.getDataSize() > limit)
        return Decoded::beyondLimit;

    if (! compressed.streamEndedWithTheData())
        return Decoded::notWhole;

    const auto* expanded = static_cast<const char*> (content.getData());

    if (adler32 (expanded, content.getDataSize()) != compressed.trailer())
        return Decoded::notWhole;

    auto decoded = decodeBinary (expanded, content.getDataSize());

    if (! decoded.has_value())
        return Decoded::notWhole;

    properties = std::move (*decoded);
    return Decoded::whole;
}

/** Reads count bytes of the source into bytes, after those there; false when it ends before. */
bool readInto (juce::InputStream& source, juce::int64 count, juce::MemoryBlock& bytes)
{
    const auto start = bytes.getSize();
    bytes.setSize (start + (size_t) count, false);

    for (auto done = (juce::int64) 0; done < count;)
    {
        const auto wanted = (int) std::min (count - done, (juce::int64) std::numeric_limits<int>::max());
        const auto got = source.read (static_cast<char*> (bytes.getData()) + start + done, wanted);

        if (got <= 0)
            return false;

        done += got;
    }

    return true;
}

/** The properties of bytes that decode reads whole. */
bool decodeInto (const juce::MemoryBlock& bytes, Properties& properties)
{
    auto decoded = decode (bytes.getData(), bytes.getSize());

    if (! decoded.has_value())
        return false;

    properties = std::move (*decoded);
    return true;
}

/** True when the source holds nothing more. */
bool atItsEnd (juce::InputStream& source)
{
    char more = 0;
    return source.read (&more, 1) <= 0;
}

std::optional<Properties> decodeXml (const char* data, size_t size)
{
    // Text, all of it, and UTF-8: JUCE's strings walk past the end of anything else.
    if (size > xmlsafety::maximumTextBytes || std::memchr (data, 0, size) != nullptr || ! isWellFormedUtf8 (data, size))
        return std::nullopt;

    // A DOCTYPE is what makes JUCE's parser of a file open the files it names.
    const char doctype[] = "<!DOCTYPE";

    if (std::search (data, data + size, doctype, doctype + sizeof (doctype) - 1) != data + size)
        return std::nullopt;

    const auto document = xmlsafety::parseData (data, size);

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return std::nullopt;

    Properties properties;
    int count = 0;

    for (const auto* value : document->getChildWithTagNameIterator ("VALUE"))
    {
        if (++count > maximumEntries)
            return std::nullopt;

        const auto key = value->getStringAttribute ("name");

        // As JUCE reads it: a value that is XML is kept as its text.
        if (key.isNotEmpty())
            properties.setValue (key, value->getFirstChildElement() != nullptr
                                          ? value->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                          : value->getStringAttribute ("val"));
    }

    return properties;
}
} // namespace

//==============================================================================
juce::String Properties::getValue (const juce::String& key) const
{
    for (const auto& entry : entries)
        if (entry.first == key)
            return entry.second;

    return {};
}

bool Properties::containsKey (const juce::String& key) const
{
    return std::any_of (entries.begin(), entries.end(), [&key] (const auto& entry) { return entry.first == key; });
}

void Properties::setValue (const juce::String& key, const juce::String& value)
{
    // A few entries at most (maximumEntries): a lookup through all of them costs nothing.
    for (auto& entry : entries)
    {
        if (entry.first == key)
        {
            entry.second = value;
            return;
        }
    }

    entries.emplace_back (key, value);
}

void Properties::removeValue (const juce::String& key)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [&key] (const auto& entry) { return entry.first == key; }), entries.end());
}

void Properties::keepAtMost (int count, const juce::StringArray& keysToKeep)
{
    for (auto i = (int) entries.size() - 1; i >= 0 && (int) entries.size() > count; --i)
        if (! keysToKeep.contains (entries[(size_t) i].first))
            entries.erase (entries.begin() + i);
}

//==============================================================================
std::optional<Properties> decode (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    // Never written so: JUCE read an empty file as one without entries, and wrote over it.
    if (size == 0)
        return std::nullopt;

    if (startsWith (bytes, size, compressedMagic))
    {
        juce::MemoryInputStream source (bytes + 4, size - 4, false);
        Properties properties;

        if (decodeCompressed (source, (juce::int64) size - 4, maximumContentBytes, properties) != Decoded::whole)
            return std::nullopt;

        return properties;
    }

    if (startsWith (bytes, size, binaryMagic))
        return decodeBinary (bytes + 4, size - 4);

    return decodeXml (bytes, size);
}

Decoded decode (juce::InputStream& source, juce::int64 size, juce::int64 contentLimit, Properties& properties)
{
    const auto limit = std::min (contentLimit, maximumContentBytes);
    const auto head = std::min (size, (juce::int64) 4);
    juce::MemoryBlock bytes;

    if (size < 0 || ! readInto (source, head, bytes))
        return Decoded::notWhole;

    const auto* magic = static_cast<const char*> (bytes.getData());

    if (startsWith (magic, (size_t) head, compressedMagic))
    {
        const auto decoded = decodeCompressed (source, size - 4, limit, properties);
        return decoded == Decoded::whole && ! atItsEnd (source) ? Decoded::notWhole : decoded;
    }

    const bool binary = startsWith (magic, (size_t) head, binaryMagic);

    // The binary form's content is its bytes: the size tells.
    if (binary && size - 4 > limit)
        return Decoded::beyondLimit;

    if (! binary && size > (juce::int64) xmlsafety::maximumTextBytes)
        return Decoded::notWhole;

    return readInto (source, size - head, bytes) && atItsEnd (source) && decodeInto (bytes, properties) ? Decoded::whole
                                                                                                    : Decoded::notWhole;
}

juce::MemoryBlock encode (const Properties& properties)
{
    // The calls of PropertiesFile::saveAsBinary and writeToStream, in their order: zlib then makes
    // the same bytes.
    juce::MemoryOutputStream out;
    out.writeInt (compressedMagic);
    out.flush();

    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.writeInt (properties.size());

        // Each text and its zero byte, as writeString writes them, without its count of the
        // characters first.
        for (const auto& [key, value] : properties.getEntries())
        {
            zipped.write (key.toRawUTF8(), bytesOf (key) + 1);
            zipped.write (value.toRawUTF8(), bytesOf (value) + 1);
        }
    }

    return out.getMemoryBlock();
}

juce::int64 contentBytes (const juce::String& key, const juce::String& value)
{
    return (juce::int64) bytesOf (key) + 1 + (juce::int64) bytesOf (value) + 1;
}

juce::int64 contentBytes (const Properties& properties)
{
    juce::int64 total = 4;

    for (const auto& [key, value] : properties.getEntries())
        total += contentBytes (key, value);

    return total;
}

std::optional<juce::MemoryBlock> encodeWithinBounds (const Properties& properties)
{
    if (properties.size() > maximumEntries || contentBytes (properties) > maximumContentBytes)
        return std::nullopt;

    auto bytes = encode (properties);

    if ((juce::int64) bytes.getSize() > maximumFileBytes)
        return std::nullopt;

    return bytes;
}
} // namespace settingsfile

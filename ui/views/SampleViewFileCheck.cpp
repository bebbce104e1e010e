#include "ui/views/SampleViewFileCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

namespace samplefilecheck
{
namespace
{
using juce::int64;
using juce::uint32;

/** Reads whole fields at absolute positions of a stream of known length. */
class Fields
{
public:
    explicit Fields (juce::InputStream& s) : stream (s), start (s.getPosition()), size (s.getTotalLength() - start) {}

    /** Bytes from the start of the walk to the end of the stream. */
    int64 length() const noexcept { return size; }

    /** Whether [at, at + count) lies inside the stream. */
    bool inside (int64 at, int64 count) const noexcept
    {
        return at >= 0 && count >= 0 && at <= size && count <= size - at;
    }

    bool read (int64 at, void* destination, int count)
    {
        return inside (at, count) && stream.setPosition (start + at) && stream.read (destination, count) == count;
    }

    bool tag (int64 at, char (&four)[5])
    {
        four[4] = 0;
        return read (at, four, 4);
    }

    bool u8 (int64 at, uint32& value)
    {
        juce::uint8 byte = 0;
        if (! read (at, &byte, 1))
            return false;
        value = byte;
        return true;
    }

    bool u16le (int64 at, uint32& value) { return bytes (at, 2, value, false); }
    bool u16be (int64 at, uint32& value) { return bytes (at, 2, value, true); }
    bool u24be (int64 at, uint32& value) { return bytes (at, 3, value, true); }
    bool u32le (int64 at, uint32& value) { return bytes (at, 4, value, false); }
    bool u32be (int64 at, uint32& value) { return bytes (at, 4, value, true); }

    bool u64le (int64 at, juce::uint64& value)
    {
        uint32 low = 0, high = 0;
        if (! u32le (at, low) || ! u32le (at + 4, high))
            return false;
        value = (static_cast<juce::uint64> (high) << 32) | low;
        return true;
    }

private:
    bool bytes (int64 at, int count, uint32& value, bool bigEndian)
    {
        juce::uint8 raw[4] {};
        if (! read (at, raw, count))
            return false;

        value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<uint32> (raw[bigEndian ? i : count - 1 - i]) << (8 * (count - 1 - i));
        return true;
    }

    juce::InputStream& stream;
    const int64 start;
    const int64 size;
};

bool is (const char (&four)[5], const char* name)
{
    return std::memcmp (four, name, 4) == 0;
}

//==============================================================================
// WAV: the walk of the framework's WAV reader (RIFF or RF64, chunks until the RIFF size or the end
// of the file), each chunk checked before the reader would trust it.

/** The entries of an associated-data list ("adtl"): labels and notes hold an identifier and text,
    a text entry twenty bytes of fields and text; each lies inside the list. The reader goes on
    while it is short of the list's pad byte, so an entry may not start there either. */
bool associatedDataIsSound (Fields& file, int64 from, int64 listEnd, int64 paddedEnd)
{
    for (auto at = from; at < paddedEnd;)
    {
        char type[5];
        uint32 size = 0;

        if (at + 8 > listEnd || ! file.tag (at, type) || ! file.u32le (at + 4, size))
            return false;

        const auto body = at + 8;
        if (size > static_cast<juce::uint64> (listEnd - body))
            return false;

        if (((is (type, "labl") || is (type, "note")) && size < 4) || (is (type, "ltxt") && size < 20))
            return false;

        at = body + size + (size & 1);
    }

    return true;
}

/** The WAVE format tags of Ogg Vorbis in a WAV file, which the framework hands to its Ogg reader. */
bool isOggVorbisTag (uint32 tag)
{
    return tag == 0x674f || tag == 0x6750 || tag == 0x6751 || tag == 0x676f || tag == 0x6770 || tag == 0x6771;
}

bool wavIsSound (Fields& file)
{
    char riff[5], wave[5];
    if (! file.tag (0, riff) || ! file.tag (8, wave) || ! is (wave, "WAVE"))
        return false;

    const bool rf64 = is (riff, "RF64");
    if (! rf64 && ! is (riff, "RIFF"))
        return false;

    juce::uint64 end = 0, dataSize64 = 0;
    int64 at = 12;

    if (rf64)
    {
        // The sizes that do not fit 32 bits stand in the ds64 chunk, which must come first.
        char ds64[5];
        uint32 size = 0;
        juce::uint64 riffSize = 0;

        if (! file.tag (12, ds64) || ! is (ds64, "ds64") || ! file.u32le (16, size) || size < 28
            || ! file.inside (20, size) || ! file.u64le (20, riffSize) || ! file.u64le (28, dataSize64))
            return false;

        end = riffSize + 8;
        at = 20 + static_cast<int64> (size) + (size & 1);
    }
    else
    {
        uint32 riffSize = 0;
        if (! file.u32le (4, riffSize))
            return false;
        end = static_cast<juce::uint64> (riffSize) + 8;
    }

    while (static_cast<juce::uint64> (at) < end && at < file.length())
    {
        char type[5];
        uint32 size32 = 0;

        if (! file.tag (at, type) || ! file.u32le (at + 4, size32))
            return false;

        const auto body = at + 8;
        juce::uint64 size = size32;

        if (rf64 && is (type, "data") && dataSize64 > 0)
            size = dataSize64;

        // The reader reads, allocates or counts samples by this size: the chunk lies in the file
        // (a final pad byte may be missing).
        if (size > static_cast<juce::uint64> (file.length() - body))
            return false;

        const auto chunkSize = static_cast<int64> (size);

        if (is (type, "fmt "))
        {
            uint32 formatTag = 0;
            if (chunkSize < 2 || ! file.u16le (body, formatTag) || isOggVorbisTag (formatTag))
                return false;
        }
        else if (is (type, "cue "))
        {
            // A count, then 24 bytes per cue point.
            uint32 count = 0;
            if (chunkSize < 4 || ! file.u32le (body, count) || count > static_cast<juce::uint64> (chunkSize - 4) / 24)
                return false;
        }
        else if (is (type, "smpl"))
        {
            // 36 bytes of fields, the loop count among them, then 24 bytes per loop.
            uint32 count = 0;
            if (chunkSize < 36 || ! file.u32le (body + 28, count) || count > static_cast<juce::uint64> (chunkSize - 36) / 24)
                return false;
        }
        else if (is (type, "LIST"))
        {
            char listType[5];
            if (chunkSize < 4 || ! file.tag (body, listType))
                return false;

            if (is (listType, "adtl") && ! associatedDataIsSound (file, body + 4, body + chunkSize, body + chunkSize + (chunkSize & 1)))
                return false;
        }
        else if (size == 0 && ! (is (type, "data") || is (type, "bext") || is (type, "inst") || is (type, "INST")
                                 || is (type, "axml") || is (type, "iXML") || is (type, "acid") || is (type, "Trkn")))
        {
            // The reader stops at an empty chunk of a type it does not know.
            break;
        }

        at = body + chunkSize + (chunkSize & 1);
    }

    return true;
}

//==============================================================================
// AIFF and AIFF-C: the walk of the framework's AIFF reader (chunks until the FORM size), each
// chunk checked before the reader would trust it.

/** Markers: a count, then per marker an identifier, a position and a Pascal string padded to an
    even length; all inside the chunk. */
bool markersAreSound (Fields& file, int64 body, int64 chunkEnd)
{
    uint32 count = 0;
    if (! file.u16be (body, count))
        return false;

    auto at = body + 2;
    for (uint32 i = 0; i < count; ++i)
    {
        uint32 textLength = 0;
        if (at + 7 > chunkEnd || ! file.u8 (at + 6, textLength))
            return false;

        at += 7 + textLength + ((textLength & 1) == 0 ? 1 : 0);
        if (at > chunkEnd)
            return false;
    }

    return true;
}

/** Comments: a count, then per comment a time stamp, a marker, a text length and the text padded
    to an even length; all inside the chunk. */
bool commentsAreSound (Fields& file, int64 body, int64 chunkEnd)
{
    uint32 count = 0;
    if (! file.u16be (body, count))
        return false;

    auto at = body + 2;
    for (uint32 i = 0; i < count; ++i)
    {
        uint32 textLength = 0;
        if (at + 8 > chunkEnd || ! file.u16be (at + 6, textLength))
            return false;

        at += 8 + textLength + (textLength & 1);
        if (at > chunkEnd)
            return false;
    }

    return true;
}

bool aiffIsSound (Fields& file)
{
    char form[5], kind[5];
    uint32 formSize = 0;

    if (! file.tag (0, form) || ! is (form, "FORM") || ! file.u32be (4, formSize) || ! file.tag (8, kind)
        || ! (is (kind, "AIFF") || is (kind, "AIFC")))
        return false;

    // The reader takes the FORM size as a signed number.
    const auto end = 8 + static_cast<int64> (static_cast<std::int32_t> (formSize));

    bool version = false, common = false, sound = false;
    uint32 channels = 0, bits = 0, frames = 0;
    int64 soundBytes = 0;

    for (int64 at = 12; at < end && at < file.length();)
    {
        char type[5];
        uint32 size = 0;

        if (! file.tag (at, type) || ! file.u32be (at + 4, size))
            return false;

        const auto body = at + 8;
        if (size > static_cast<juce::uint64> (file.length() - body))
            return false;

        const auto chunkEnd = body + static_cast<int64> (size);

        if (is (type, "FVER"))
        {
            version = true;
        }
        else if (is (type, "COMM"))
        {
            if (size < 18 || ! file.u16be (body, channels) || ! file.u32be (body + 2, frames) || ! file.u16be (body + 6, bits))
                return false;
            common = true;
        }
        else if (is (type, "SSND"))
        {
            // An offset and a block size come before the samples, which start offset bytes later.
            uint32 offset = 0;
            if (size < 8 || ! file.u32be (body, offset) || offset > size - 8)
                return false;
            soundBytes = static_cast<int64> (size) - 8 - static_cast<int64> (offset);
            sound = true;
        }
        else if (is (type, "MARK"))
        {
            if (! markersAreSound (file, body, chunkEnd))
                return false;
        }
        else if (is (type, "COMT"))
        {
            if (! commentsAreSound (file, body, chunkEnd))
                return false;
        }
        else if (is (type, "cate"))
        {
            if (size < 4)
                return false;
        }
        else if (! is (type, "INST") && ! is (type, "basc") && version && common && sound)
        {
            // The reader stops at the first other chunk once it has these three.
            break;
        }

        at = chunkEnd + (chunkEnd & 1);
    }

    // The reader takes the frame count of the common chunk; it must be in the sound data.
    const auto bytesPerFrame = static_cast<int64> ((channels * bits) >> 3);
    return common && sound && bytesPerFrame > 0 && frames <= 0x7fffffffu
           && static_cast<int64> (frames) <= soundBytes / bytesPerFrame;
}

//==============================================================================
// FLAC: the marker, then metadata blocks up to the one flagged last.

bool flacIsSound (Fields& file)
{
    int64 at = 0;
    char marker[5];

    if (! file.tag (0, marker))
        return false;

    if (std::memcmp (marker, "ID3", 3) == 0)
    {
        // An ID3v2 tag: ten bytes of header, a size in four 7-bit bytes, an optional footer.
        juce::uint8 header[10];
        if (! file.read (0, header, 10))
            return false;

        int64 size = 0;
        for (int i = 6; i < 10; ++i)
        {
            if ((header[i] & 0x80) != 0)
                return false;
            size = (size << 7) | header[i];
        }

        at = 10 + size + ((header[5] & 0x10) != 0 ? 10 : 0);
        if (! file.tag (at, marker))
            return false;
    }

    if (! is (marker, "fLaC"))
        return false;

    at += 4;

    for (bool first = true;; first = false)
    {
        uint32 header = 0, size = 0;
        if (! file.u8 (at, header) || ! file.u24be (at + 1, size) || ! file.inside (at + 4, size))
            return false;

        const auto type = header & 0x7f;

        // STREAMINFO first and only there, at its fixed size; 127 is no block type.
        if (first != (type == 0) || (type == 0 && size != 34) || type == 127)
            return false;

        at += 4 + static_cast<int64> (size);

        if ((header & 0x80) != 0)
            return true;
    }
}

//==============================================================================
// Ogg Vorbis: the codebooks in the setup header of every Vorbis stream the decoder may find. Their
// entry counts decide what the decoder allocates, and an ordered codebook claims up to 2^24
// entries in a few bits: 256 of them in a 3 KB file cost it 2 GB. libvorbis's own codebooks hold
// fewer than one entry per two bits of their setup header; one per bit is allowed.

/** The page checksum, CRC-32 with the polynomial 0x04c11db7 and no reflection, continued over
    more bytes (a page's starts at 0). */
uint32 oggChecksum (uint32 crc, const juce::uint8* data, size_t size)
{
    static const auto table = []
    {
        std::array<uint32, 256> entries {};
        for (uint32 i = 0; i < 256; ++i)
        {
            auto r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            entries[i] = r;
        }
        return entries;
    }();

    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

/** The bits of a packet, least significant first, as Vorbis packs them. */
class PacketBits
{
public:
    PacketBits (const juce::uint8* d, size_t bytes) : data (d), size (static_cast<juce::uint64> (bytes) * 8) {}

    bool read (int count, uint32& value)
    {
        if (static_cast<juce::uint64> (count) > size - position)
            return false;

        value = 0;
        for (int i = 0; i < count; ++i, ++position)
            value |= static_cast<uint32> ((data[position >> 3] >> (position & 7)) & 1) << i;
        return true;
    }

    bool skip (juce::uint64 count)
    {
        if (count > size - position)
            return false;
        position += count;
        return true;
    }

private:
    const juce::uint8* data;
    juce::uint64 size;
    juce::uint64 position = 0;
};

int bitsFor (uint32 value)
{
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

/** The largest v with v to the power dimensions at most entries: the values of a lattice map. */
juce::uint64 latticeValues (uint32 entries, uint32 dimensions)
{
    auto fits = [&] (juce::uint64 v)
    {
        juce::uint64 product = 1;
        for (uint32 i = 0; i < dimensions; ++i)
            if ((product *= v) > entries)
                return false;
        return true;
    };

    // From the floating-point estimate to the exact value.
    auto v = std::max<juce::uint64> (1, static_cast<juce::uint64> (std::pow (static_cast<double> (entries), 1.0 / dimensions)));
    while (v > 1 && ! fits (v))
        --v;
    while (fits (v + 1))
        ++v;
    return v;
}

/** The codebooks at the start of a setup header: at most one entry per bit of the packet over all
    of them, each codebook inside the packet. */
bool setupHeaderIsSound (const juce::MemoryBlock& packet)
{
    constexpr size_t preamble = 7; // 0x05 "vorbis"
    if (packet.getSize() <= preamble)
        return false;

    PacketBits bits (static_cast<const juce::uint8*> (packet.getData()) + preamble, packet.getSize() - preamble);
    const auto entryBudget = static_cast<juce::uint64> (packet.getSize()) * 8;
    juce::uint64 entriesSoFar = 0;

    uint32 books = 0;
    if (! bits.read (8, books))
        return false;

    for (uint32 book = 0; book <= books; ++book)
    {
        uint32 sync = 0, dimensions = 0, entries = 0, ordered = 0;
        if (! bits.read (24, sync) || sync != 0x564342 || ! bits.read (16, dimensions) || ! bits.read (24, entries)
            || dimensions == 0 || entries == 0 || bitsFor (dimensions) + bitsFor (entries) > 24 || ! bits.read (1, ordered))
            return false;

        entriesSoFar += entries;
        if (entriesSoFar > entryBudget)
            return false;

        uint32 value = 0;
        if (ordered == 0)
        {
            uint32 sparse = 0;
            if (! bits.read (1, sparse))
                return false;

            for (uint32 i = 0; i < entries; ++i)
            {
                uint32 used = 1;
                if ((sparse != 0 && ! bits.read (1, used)) || (used != 0 && ! bits.read (5, value)))
                    return false;
            }
        }
        else
        {
            if (! bits.read (5, value))
                return false;

            for (uint32 i = 0; i < entries;)
            {
                uint32 run = 0;
                if (! bits.read (bitsFor (entries - i), run) || run > entries - i)
                    return false;
                i += run;
            }
        }

        uint32 mapType = 0;
        if (! bits.read (4, mapType))
            return false;

        if (mapType == 1 || mapType == 2)
        {
            uint32 valueBits = 0, sequence = 0;
            if (! bits.read (32, value) || ! bits.read (32, value) || ! bits.read (4, valueBits) || ! bits.read (1, sequence))
                return false;

            const auto values = mapType == 1 ? latticeValues (entries, dimensions)
                                             : static_cast<juce::uint64> (entries) * dimensions;
            if (! bits.skip (values * (valueBits + 1)))
                return false;
        }
        else if (mapType != 0)
        {
            return false;
        }
    }

    return true;
}

bool oggIsSound (const juce::File& file)
{
    // Every place where the decoder may find a page: it seeks, then takes the next "OggS" whose
    // page checks out, so pages hidden inside another page's body count as much as the others.
    const juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
    const auto* data = static_cast<const juce::uint8*> (mapped.getData());
    const auto size = mapped.getSize();

    if (data == nullptr)
        return false;

    // The header packets of a stream, put together from its pages as libogg does.
    struct Stream
    {
        int packets = 0;          // header packets complete so far
        bool vorbis = true;       // until its first packet says otherwise
        bool ended = false;       // a page missing: the decoder gives up on the headers
        bool pending = false;     // a packet goes on on the next page
        uint32 nextSequence = 0;
        juce::MemoryBlock packet;

        bool done() const noexcept { return ! vorbis || ended || packets >= 3; }
    };
    std::map<uint32, Stream> streams;

    // A few capture patterns that are no page are chance; many are a file built to be slow.
    constexpr int maxFalseCaptures = 16;
    int falseCaptures = 0;
    size_t pagesEnd = 0;
    const juce::uint8 capture[] { 'O', 'g', 'g', 'S' };

    for (auto* found = std::search (data, data + size, capture, capture + 4); found != data + size;
         found = std::search (found + 1, data + size, capture, capture + 4))
    {
        const auto at = static_cast<size_t> (found - data);
        const auto left = size - at;

        if (left < 27 || left - 27 < found[26])
            continue;

        const auto* lacing = found + 27;
        const int segments = found[26];
        size_t bodySize = 0;
        for (int i = 0; i < segments; ++i)
            bodySize += lacing[i];

        const auto pageSize = 27 + static_cast<size_t> (segments) + bodySize;
        if (pageSize > left)
            continue;

        const juce::uint8 noChecksum[4] {};
        auto checksum = oggChecksum (0, found, 22);
        checksum = oggChecksum (checksum, noChecksum, 4);
        checksum = oggChecksum (checksum, found + 26, pageSize - 26);

        if (checksum != juce::ByteOrder::littleEndianInt (found + 22))
        {
            if (++falseCaptures > maxFalseCaptures)
                return false;
            continue;
        }

        if (at < pagesEnd)
            return false;

        pagesEnd = at + pageSize;

        if (found[4] != 0)
            continue;

        const auto serial = juce::ByteOrder::littleEndianInt (found + 14);
        const auto sequence = juce::ByteOrder::littleEndianInt (found + 18);

        if ((found[5] & 0x02) != 0)
        {
            // A stream that begins again before its headers are complete is no stream.
            const auto previous = streams.find (serial);
            if (previous != streams.end() && ! previous->second.done())
                return false;

            streams[serial] = {};
            streams[serial].nextSequence = sequence;
        }

        const auto stream = streams.find (serial);
        if (stream == streams.end() || stream->second.done())
            continue;

        auto& headers = stream->second;
        if (sequence != headers.nextSequence)
        {
            headers.ended = true;
            continue;
        }

        headers.nextSequence = sequence + 1;
        const auto* body = lacing + segments;
        int i = 0;

        // A page that continues a packet when none is open: its first segments are skipped.
        if ((found[5] & 0x01) != 0 && ! headers.pending)
        {
            for (; i < segments && lacing[i] == 255; ++i)
                body += 255;
            if (i < segments)
                body += lacing[i++];
        }

        for (; i < segments && ! headers.done(); body += lacing[i], ++i)
        {
            // The comments are neither checked nor kept: they may hold pictures.
            if (headers.packets != 1)
                headers.packet.append (body, lacing[i]);

            headers.pending = lacing[i] == 255;
            if (headers.pending)
                continue;

            if (headers.packets == 0)
                headers.vorbis = headers.packet.getSize() >= 7 && std::memcmp (headers.packet.getData(), "\x01vorbis", 7) == 0;
            else if (headers.packets == 2 && ! setupHeaderIsSound (headers.packet))
                return false;

            headers.packet.reset();
            ++headers.packets;
        }
    }

    return true;
}
} // namespace

bool isSound (const juce::File& file, const juce::AudioFormat& format)
{
   #if JUCE_USE_OGGVORBIS
    if (dynamic_cast<const juce::OggVorbisAudioFormat*> (&format) != nullptr)
        return oggIsSound (file);
   #endif

    auto* walk = dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr    ? &wavIsSound
               : dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr   ? &aiffIsSound
              #if JUCE_USE_FLAC
               : dynamic_cast<const juce::FlacAudioFormat*> (&format) != nullptr   ? &flacIsSound
              #endif
               : nullptr;

    if (walk == nullptr)
        return true;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;

    Fields fields (stream);
    return walk (fields);
}
} // namespace samplefilecheck

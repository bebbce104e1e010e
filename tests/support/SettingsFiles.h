#pragma once

// Header-only: the unit tests and the host tests share it.

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

/** Settings files that JUCE's PropertiesFile never writes, as hand edits, other programs and
    hostile processes leave them. */
namespace settingsfiles
{
/** XML whose comment holds bytes 0xF8, which are no UTF-8: reading it crashed every instance
    creation (200,000 of them, as reported). */
inline void writeXmlWithACommentThatIsNotUtf8 (const juce::File& file, int bytes = 200000)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"favorites\" val=\"FACTORY/TECHNO&#10;\"/><!--";

    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) 0xf8);

    out << "--></PROPERTIES>";
}

/** The content of the binary form: its count and its entries as given (the entries' bytes as
    they are, each followed by a zero byte). */
inline std::string binaryContent (int count, const std::vector<std::pair<std::string, std::string>>& entries)
{
    juce::MemoryOutputStream content;
    content.writeInt (count);

    for (const auto& [key, value] : entries)
    {
        content.write (key.data(), key.size());
        content.writeByte (0);
        content.write (value.data(), value.size());
        content.writeByte (0);
    }

    return std::string (static_cast<const char*> (content.getData()), content.getDataSize());
}

/** Bytes compressed as zlib does, in the framing the window bits ask for (0: zlib's, as JUCE writes
    it; 31: gzip's). */
inline std::string compressed (const std::string& content, int windowBits = 0)
{
    juce::MemoryOutputStream out;

    {
        juce::GZIPCompressorOutputStream zipped (out, 9, windowBits);
        zipped.write (content.data(), content.size());
    }

    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}

inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    file.replaceWithData (bytes.data(), bytes.size());
}

/** The binary form ("PROP", or "CPRP" and zlib), its count and its entries as given. */
inline void writeBinary (const juce::File& file, bool compress, int count, const std::vector<std::pair<std::string, std::string>>& entries)
{
    const auto content = binaryContent (count, entries);
    writeBytes (file, (compress ? std::string ("CPRP") : std::string ("PROP")) + (compress ? compressed (content) : content));
}

/** Settings files that are damaged in the binary forms, which JUCE read as files without entries:
    none of them holds its form whole. */
inline std::vector<std::pair<const char*, std::string>> damagedBinaryFiles()
{
    const auto whole = binaryContent (2, { { "appName", "TAMREL Kestrove" }, { "favorites", "FACTORY/TECHNO\n" } });
    const auto zipped = compressed (whole);
    juce::Random random (7);
    std::string noise (200, '\0');

    for (auto& c : noise)
        c = (char) random.nextInt (256);

    auto damagedChecksum = zipped;
    damagedChecksum.back() = (char) (damagedChecksum.back() ^ 0x55);

    return {
        { "CPRP and 200 random bytes", "CPRP" + noise },
        { "CPRP and a gzip-framed body", "CPRP" + compressed (whole, 31) },
        { "CPRP and a stream cut short", "CPRP" + zipped.substr (0, zipped.size() - 6) },
        { "CPRP and a stream with bytes after it", "CPRP" + zipped + "more" },
        { "CPRP and a stream whose checksum is damaged", "CPRP" + damagedChecksum },
        { "CPRP and a stream of nothing", "CPRP" + compressed ({}) },
        { "CPRP alone", "CPRP" },
        { "PROP, a count and a key cut short", "PROP" + std::string ("\x02\0\0\0appN", 8) },
        { "PROP and two bytes of a count", std::string ("PROP\x02\0", 6) },
        { "PROP, a count and a value cut short", "PROP" + whole.substr (0, whole.size() - 3) },
        { "PROP claiming more entries than it holds", "PROP" + binaryContent (3, { { "appName", "TAMREL Kestrove" } }) },
        { "PROP claiming fewer entries than it holds", "PROP" + binaryContent (1, { { "appName", "x" }, { "favorites", "y" } }) },
        { "CPRP claiming fewer entries than it holds", "CPRP" + compressed (binaryContent (1, { { "appName", "x" }, { "favorites", "y" } })) },
    };
}

/** One of damagedBinaryFiles, by its name (empty for a name that is none of them). */
inline std::string damagedBinaryFile (const std::string& name)
{
    for (const auto& [label, bytes] : damagedBinaryFiles())
        if (name == label)
            return bytes;

    return {};
}

/** count distinct keys, each with a short value. */
inline std::vector<std::pair<std::string, std::string>> manyKeys (int count)
{
    std::vector<std::pair<std::string, std::string>> entries;

    for (int i = 0; i < count; ++i)
        entries.emplace_back ("key" + std::to_string (i), "x");

    return entries;
}
} // namespace settingsfiles

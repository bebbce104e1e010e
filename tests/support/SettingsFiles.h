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

/** The binary form ("PROP", or "CPRP" and zlib), its count and its entries as given (the entries'
    bytes as they are, each followed by a zero byte). */
inline void writeBinary (const juce::File& file, bool compressed, int count, const std::vector<std::pair<std::string, std::string>>& entries)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream content;
    content.writeInt (count);

    for (const auto& [key, value] : entries)
    {
        content.write (key.data(), key.size());
        content.writeByte (0);
        content.write (value.data(), value.size());
        content.writeByte (0);
    }

    file.deleteFile();
    juce::FileOutputStream out (file);
    out.writeInt ((int) (compressed ? juce::ByteOrder::makeInt ('C', 'P', 'R', 'P') : juce::ByteOrder::makeInt ('P', 'R', 'O', 'P')));

    if (compressed)
    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.write (content.getData(), content.getDataSize());
    }
    else
    {
        out.write (content.getData(), content.getDataSize());
    }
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

#pragma once

// The system's file calls that the file layer is written on, and what it derives from them. Only
// the file layer's own sources include this.

#include "storage/files/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace storage
{
/** The file at a path given as the system's bytes, kept as they are: JUCE's constructor reads a
    path through its string functions, which would change a name that is not UTF-8. */
inline juce::File fileOfBytes (const char* bytes, size_t size)
{
    return juce::File::createFileWithoutCheckingPath (juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size)));
}

/** The path of a file's folder as the system's bytes, found from the path's bytes (JUCE's string
    functions would walk through a name that is not UTF-8); empty for a path without a folder. */
inline std::string folderBytesOf (const juce::File& file)
{
    const std::string_view path (file.getFullPathName().toRawUTF8());
    const auto separator = path.rfind ((char) juce::File::getSeparatorChar());
    return separator == std::string_view::npos ? std::string() : std::string (path.substr (0, separator == 0 ? 1 : separator));
}

#if ! JUCE_WINDOWS
/** The identity that a stat call gave. */
inline FileIdentity identityFrom (const struct stat& info) noexcept
{
    FileIdentity identity;
    identity.device = (juce::int64) info.st_dev;
    identity.inode = (juce::int64) info.st_ino;
    identity.size = (juce::int64) info.st_size;
    identity.modifiedNanoseconds = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
    return identity;
}
#endif
} // namespace storage

#include "storage/files/BoundedRead.h"

#include "storage/files/FileSystemCalls.h"

namespace storage
{
#if JUCE_WINDOWS
ReadOutcome readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes, FileIdentity* identity)
{
    namespace fs = std::filesystem;
    bytes.reset();
    std::error_code error;
    const auto path = fs::path (file.getFullPathName().toWideCharPointer());
    const auto linkStatus = fs::symlink_status (path, error);

    if (error || linkStatus.type() == fs::file_type::not_found)
        return error && error != std::errc::no_such_file_or_directory ? ReadOutcome::refused : ReadOutcome::absent;

    if (identity != nullptr)
        *identity = identityOf (file);

    const auto status = fs::status (path, error);

    if (error || status.type() != fs::file_type::regular)
        return ReadOutcome::refused;

    const auto size = fs::file_size (path, error);

    if (error || (juce::int64) size > maximumBytes)
        return ReadOutcome::refused;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return ReadOutcome::refused;

    in.readIntoMemoryBlock (bytes, maximumBytes + 1);

    if ((juce::int64) bytes.getSize() > maximumBytes)
    {
        bytes.reset();
        return ReadOutcome::refused;
    }

    return ReadOutcome::read;
}
#else
ReadOutcome readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes, FileIdentity* identity)
{
    bytes.reset();
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info {};

    if (identity != nullptr)
        *identity = {};

    // Only a regular file is ever opened: opening some devices does something.
    if (::stat (path, &info) != 0)
    {
        // A link to nothing is something there, not to be read.
        struct stat link {};
        return (errno == ENOENT || errno == ENOTDIR) && ::lstat (path, &link) != 0 ? ReadOutcome::absent : ReadOutcome::refused;
    }

    if (identity != nullptr)
        *identity = identityFrom (info);

    if (! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maximumBytes)
        return ReadOutcome::refused;

    // Not blocking either, should a FIFO take the file's place meanwhile: what was opened is
    // looked at again before it is read.
    const int descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return errno == ENOENT ? ReadOutcome::absent : ReadOutcome::refused;

    auto outcome = ReadOutcome::refused;

    if (::fstat (descriptor, &info) == 0)
    {
        if (identity != nullptr)
            *identity = identityFrom (info);

        if (S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maximumBytes)
        {
            // One byte more than the bound shows a file that grew meanwhile.
            bytes.setSize ((size_t) std::min (maximumBytes, (juce::int64) info.st_size) + 1);
            size_t total = 0;

            for (;;)
            {
                if (total == bytes.getSize())
                {
                    if ((juce::int64) total > maximumBytes)
                        break;

                    bytes.setSize (std::min ((size_t) maximumBytes + 1, total * 2), false);
                }

                const auto got = ::read (descriptor, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

                if (got < 0 && errno == EINTR)
                    continue;

                if (got <= 0)
                {
                    outcome = got == 0 ? ReadOutcome::read : ReadOutcome::refused;
                    break;
                }

                total += (size_t) got;
            }

            bytes.setSize (total);
        }
    }

    ::close (descriptor);

    if (outcome != ReadOutcome::read)
        bytes.reset();

    return outcome;
}
#endif
} // namespace storage

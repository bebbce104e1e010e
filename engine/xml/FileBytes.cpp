/*
 * Reads a file that comes from outside into memory only when it is a regular file within a byte
 * bound, and can report that file's identity. On Windows, std::filesystem checks the link status,
 * the status and the size before juce::FileInputStream reads, and the identity comes from a second
 * lookup after reading. Elsewhere, the path is stat'ed, opened without blocking and re-checked
 * through fstat on the descriptor. That fstat result feeds the read loop's bound and the identity,
 * and the bytes are emptied unless the outcome is read.
 */
#include "engine/xml/FileBytes.h"

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace filebytes
{
#if JUCE_WINDOWS
Identity identityOf (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code sizeError, timeError;
    const auto path = fs::path (file.getFullPathName().toWideCharPointer());
    const auto size = fs::file_size (path, sizeError);
    const auto time = fs::last_write_time (path, timeError);

    if (sizeError || timeError)
        return {};

    Identity identity;
    identity.size = (juce::int64) size;
    identity.modifiedNanoseconds = (juce::int64) time.time_since_epoch().count();
    return identity;
}

Outcome readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes, Identity* identity)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto path = fs::path (file.getFullPathName().toWideCharPointer());
    const auto linkStatus = fs::symlink_status (path, error);

    // symlink_status finds a dangling link, whose later status call then fails and is refused;
    // only a missing path, or a not-found error, counts as absent.
    if (error || linkStatus.type() == fs::file_type::not_found)
        return error && error != std::errc::no_such_file_or_directory ? Outcome::refused : Outcome::absent;

    const auto status = fs::status (path, error);

    if (error || status.type() != fs::file_type::regular)
        return Outcome::refused;

    const auto size = fs::file_size (path, error);

    if (error || (juce::int64) size > maximumBytes)
        return Outcome::refused;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return Outcome::refused;

    bytes.reset();
    // Asking for one byte beyond the bound exposes a file that grew after its size was checked.
    in.readIntoMemoryBlock (bytes, maximumBytes + 1);

    if ((juce::int64) bytes.getSize() > maximumBytes)
        return Outcome::refused;

    if (identity != nullptr)
        *identity = identityOf (file);

    return Outcome::read;
}
#else
namespace
{
Identity identityFrom (const struct stat& info)
{
    Identity identity;
    identity.device = (juce::int64) info.st_dev;
    identity.inode = (juce::int64) info.st_ino;
    identity.size = (juce::int64) info.st_size;
    // Seconds are scaled to nanoseconds before adding the remainder: tv_sec 2 and tv_nsec 5 give
    // 2000000005.
    identity.modifiedNanoseconds = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
    return identity;
}
} // namespace

Identity identityOf (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return identityFrom (info);
}

Outcome readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes, Identity* identity)
{
    bytes.reset();
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info {};

    // Only a regular file is ever opened: opening some devices does something.
    if (::stat (path, &info) != 0)
    {
        // A link to nothing is something there, not to be read.
        struct stat link {};
        // errno is tested before lstat runs; a stat failure for a path that lstat still finds (a
        // link to nothing) is refused.
        return (errno == ENOENT || errno == ENOTDIR) && ::lstat (path, &link) != 0 ? Outcome::absent : Outcome::refused;
    }

    if (! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maximumBytes)
        return Outcome::refused;

    // Not blocking either, should a FIFO take the file's place meanwhile: what was opened is
    // looked at again before it is read.
    const int descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    // ENOENT here means the file vanished between stat and open.
    if (descriptor < 0)
        return errno == ENOENT ? Outcome::absent : Outcome::refused;

    auto outcome = Outcome::refused;

    // info is refreshed from the descriptor, so the size bound and the identity describe what was
    // actually opened.
    if (::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maximumBytes)
    {
        // One byte more than the bound shows a file that grew meanwhile.
        bytes.setSize ((size_t) maximumBytes + 1);
        size_t total = 0;

        for (;;)
        {
            // Short reads are allowed; the loop goes on until end of file, an error or a full
            // buffer.
            const auto got = ::read (descriptor, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
            {
                outcome = got == 0 ? Outcome::read : Outcome::refused;
                break;
            }

            total += (size_t) got;

            // A full buffer holds maximumBytes + 1 bytes, so outcome stays refused; with a bound
            // of 100, a 101st byte ends the loop here.
            if (total == bytes.getSize())
                break;
        }

        // Trims the buffer to the bytes actually read.
        bytes.setSize (total);

        if (outcome == Outcome::read && identity != nullptr)
            *identity = identityFrom (info);
    }

    ::close (descriptor);

    if (outcome != Outcome::read)
        bytes.reset();

    return outcome;
}
#endif
} // namespace filebytes

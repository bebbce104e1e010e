/*
 * Opens a path only when it is a regular file within a byte bound, then reads it piece by piece
 * and fails once more bytes arrive than the bound allows. On Windows the path is checked with
 * std::filesystem and read through a JUCE FileInputStream; elsewhere it is checked with stat,
 * opened without blocking, and checked again with fstat on the open descriptor. The outcome starts
 * as refused and becomes read only after every check passes. readRegularFile drives one reader
 * into a growing MemoryBlock.
 */
#include "storage/files/BoundedRead.h"

#include "storage/files/FileSystemCalls.h"

#include <algorithm>
#include <climits>

namespace storage
{
#if JUCE_WINDOWS
struct RegularFileReader::Opened
{
    explicit Opened (const juce::File& file) : stream (file) {}
    juce::FileInputStream stream;
};

RegularFileReader::RegularFileReader (const juce::File& file, juce::int64 bound) : maximumBytes (bound)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto path = fs::path (file.getFullPathName().toWideCharPointer());
    const auto linkStatus = fs::symlink_status (path, error);

    if (error || linkStatus.type() == fs::file_type::not_found)
    {
        // A missing path counts as absent whether or not the call reports it as an error; any
        // other error refuses.
        outcome = error && error != std::errc::no_such_file_or_directory ? ReadOutcome::refused : ReadOutcome::absent;
        return;
    }

    identity = identityOf (file);
    const auto status = fs::status (path, error);

    // Returning here leaves the outcome refused, while identity still tells what is there.
    if (error || status.type() != fs::file_type::regular)
        return;

    const auto size = fs::file_size (path, error);

    // A negative bound refuses every file unopened: a 0-byte file has 0 > -1.
    if (error || (juce::int64) size > maximumBytes)
        return;

    opened = std::make_unique<Opened> (file);

    if (! opened->stream.openedOk())
    {
        opened.reset();
        return;
    }

    outcome = ReadOutcome::read;
}

juce::int64 RegularFileReader::read (void* destination, size_t size)
{
    if (opened == nullptr)
        return -1;

    // JUCE's read takes an int, so one call reads at most INT_MAX bytes.
    const auto got = (juce::int64) opened->stream.read (destination, (int) std::min (size, (size_t) INT_MAX));
    total += std::max (got, (juce::int64) 0);

    // Bytes are counted before the check, so a file that grew past the bound fails on the read
    // that crosses it.
    if (got < 0 || opened->stream.getStatus().failed() || total > maximumBytes)
    {
        opened.reset();
        return -1;
    }

    return got;
}
#else
struct RegularFileReader::Opened
{
    explicit Opened (int openedDescriptor) : descriptor (openedDescriptor) {}
    ~Opened() { ::close (descriptor); }
    const int descriptor;
};

RegularFileReader::RegularFileReader (const juce::File& file, juce::int64 bound) : maximumBytes (bound)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info {};

    // Only a regular file is ever opened: opening some devices does something.
    if (::stat (path, &info) != 0)
    {
        // A link to nothing is something there, not to be read.
        struct stat link {};
        // When stat fails but lstat finds an entry, the path is a link to nothing, and it is
        // refused rather than reported absent.
        outcome = (errno == ENOENT || errno == ENOTDIR) && ::lstat (path, &link) != 0 ? ReadOutcome::absent : ReadOutcome::refused;
        return;
    }

    identity = identityFrom (info);

    if (! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maximumBytes)
        return;

    // Not blocking either, should a FIFO take the file's place meanwhile: what was opened is
    // looked at again before it is read.
    const int descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
    {
        outcome = errno == ENOENT ? ReadOutcome::absent : ReadOutcome::refused;
        return;
    }

    // From here, resetting opened closes the descriptor through ~Opened.
    opened = std::make_unique<Opened> (descriptor);

    if (::fstat (descriptor, &info) != 0)
    {
        opened.reset();
        return;
    }

    // The identity becomes that of what was actually opened, not what stat saw at the path.
    identity = identityFrom (info);

    if (! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maximumBytes)
    {
        opened.reset();
        return;
    }

    outcome = ReadOutcome::read;
}

juce::int64 RegularFileReader::read (void* destination, size_t size)
{
    if (opened == nullptr)
        return -1;

    for (;;)
    {
        const auto got = ::read (opened->descriptor, destination, size);

        // A read interrupted by a signal is retried rather than treated as a failure.
        if (got < 0 && errno == EINTR)
            continue;

        total += std::max ((juce::int64) got, (juce::int64) 0);

        // Grown beyond the bound since it was looked at: not read further.
        if (got < 0 || total > maximumBytes)
        {
            opened.reset();
            return -1;
        }

        return (juce::int64) got;
    }
}
#endif

RegularFileReader::~RegularFileReader() = default;

ReadOutcome readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes, FileIdentity* identity)
{
    // Cleared first, so any refusal leaves bytes empty.
    bytes.reset();
    RegularFileReader reader (file, maximumBytes);

    if (identity != nullptr)
        *identity = reader.getIdentity();

    if (reader.getOutcome() != ReadOutcome::read)
        return reader.getOutcome();

    // One byte more than the bound shows a file that grew meanwhile.
    bytes.setSize ((size_t) std::min (maximumBytes, reader.getSize()) + 1);
    size_t total = 0;

    for (;;)
    {
        // Doubling is capped at bound + 1: with a bound of 100 and a size of 10, the buffer goes
        // from 11 to 22, and later to no more than 101.
        if (total == bytes.getSize())
            bytes.setSize (std::min ((size_t) maximumBytes + 1, total * 2), false);

        const auto got = reader.read (static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

        if (got < 0)
        {
            bytes.reset();
            return ReadOutcome::refused;
        }

        // A read of 0 marks the end.
        if (got == 0)
            break;

        total += (size_t) got;
    }

    // Shrinks the buffer to the bytes actually read.
    bytes.setSize (total);
    return ReadOutcome::read;
}
} // namespace storage

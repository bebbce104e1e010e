#pragma once

#include "storage/files/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace storage
{
/** What became of a reading. */
enum class ReadOutcome
{
    /** Nothing is at the path. */
    absent,
    /** The bytes are read. */
    read,
    /** Not a regular file (a folder, a FIFO, a device, a link to nothing), larger than the
        bound, or it could not be opened or read. */
    refused
};

/** Reads the regular file at the path (a link to one too), whole, when it holds at most
    maximumBytes.

    Whatever is at the path is opened once, without blocking, and only when it is a regular file
    within the bound; what was opened is looked at again before it is read, so a FIFO or a device
    swapped in meanwhile is never read (nor waited on), and the bytes read are the ones handed on:
    nothing opens the path a second time. The identity, when asked for, is that of the file read;
    after a refusal, that of what is there when it could be looked at. */
ReadOutcome readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes,
                             FileIdentity* identity = nullptr);

/**
    The regular file at the path, opened as readRegularFile opens it, and read piece after piece
    from its start: for a reader that may stop before its end, so that the rest is never read. A
    file beyond the bound (a negative one: any file) is looked at, never opened.
*/
class RegularFileReader
{
public:
    RegularFileReader (const juce::File& file, juce::int64 maximumBytes);
    ~RegularFileReader();

    RegularFileReader (const RegularFileReader&) = delete;
    RegularFileReader& operator= (const RegularFileReader&) = delete;

    /** Read: it is open, to be read. Absent or refused as readRegularFile tells them. */
    ReadOutcome getOutcome() const noexcept { return outcome; }

    /** That of the file opened; when refused, that of what is there when it could be looked at. */
    const FileIdentity& getIdentity() const noexcept { return identity; }

    /** Its size as it was opened. */
    juce::int64 getSize() const noexcept { return identity.size; }

    /** Reads up to size bytes more: the count read, 0 at its end, or -1 when it cannot be read or
        has grown beyond the bound meanwhile (nothing more is read then). */
    juce::int64 read (void* destination, size_t size);

private:
    struct Opened;

    ReadOutcome outcome = ReadOutcome::refused;
    FileIdentity identity;
    juce::int64 maximumBytes = 0, total = 0;
    std::unique_ptr<Opened> opened;
};
} // namespace storage

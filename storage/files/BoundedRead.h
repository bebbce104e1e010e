#pragma once

#include "storage/files/FileIdentity.h"

#include <juce_core/juce_core.h>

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
} // namespace storage

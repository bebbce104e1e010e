#pragma once

#include <juce_core/juce_core.h>

/**
    The bytes of a file that comes from outside (a preset, the settings file), read once.

    Whatever is at the path is opened once, without blocking, and only when it is a regular file
    within a bound; what was opened is looked at again before it is read, so a FIFO or a device
    swapped in meanwhile is never read (nor waited on), and the bytes read are the ones handed on:
    nothing opens the path a second time.
*/
namespace filebytes
{
/** What a file is on disk, told apart without reading it: which file (device and inode, so a file
    renamed into the path's place is another), its size and when its content changed. */
struct Identity
{
    juce::int64 device = 0, inode = 0, size = -1, modifiedNanoseconds = 0;

    /** False when nothing could be looked at. */
    bool isValid() const noexcept { return size >= 0; }

    bool operator== (const Identity& other) const noexcept
    {
        return device == other.device && inode == other.inode && size == other.size
               && modifiedNanoseconds == other.modifiedNanoseconds;
    }

    bool operator!= (const Identity& other) const noexcept { return ! operator== (other); }
};

/** The identity of what the path names (through links), without opening it; invalid when there
    is nothing or it cannot be looked at. */
Identity identityOf (const juce::File& file);

/** What became of a reading. */
enum class Outcome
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
    maximumBytes. Never blocks; the identity, when asked for, is that of the file read. */
Outcome readRegularFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes,
                         Identity* identity = nullptr);
} // namespace filebytes

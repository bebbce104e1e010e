#pragma once

#include <juce_core/juce_core.h>

namespace storage
{
/** What a file is on disk, told apart without reading it: which file (device and inode, so a file
    renamed into the path's place is another), its size and when its content changed. A write or
    a removal that must act on the file that was read compares the identity it read with the one
    there now. */
struct FileIdentity
{
    juce::int64 device = 0, inode = 0, size = -1, modifiedNanoseconds = 0;

    /** False when nothing could be looked at. */
    bool isValid() const noexcept { return size >= 0; }

    bool operator== (const FileIdentity& other) const noexcept
    {
        return device == other.device && inode == other.inode && size == other.size
               && modifiedNanoseconds == other.modifiedNanoseconds;
    }

    bool operator!= (const FileIdentity& other) const noexcept { return ! operator== (other); }
};

/** How long after a folder's time a later change in it surely shows in that time: the coarsest
    clock of folder times in use is FAT's, in steps of 2 seconds (its size stays 0, too), and a
    margin. A folder looked at within this of its time may change again without showing it. */
constexpr juce::int64 folderTimeStepMilliseconds = 3000;

/** The identity of what the path names (through links; a folder too), without opening it;
    invalid when there is nothing or it cannot be looked at. */
FileIdentity identityOf (const juce::File& file);
} // namespace storage

#pragma once

#include "storage/files/FileIdentity.h"

#include <juce_core/juce_core.h>

/**
    The only ways the plug-in writes what stores the user's data (preset files, the settings file
    and its pending changes): three operations, each of which acts on one file as a whole and
    leaves every other file as it was.

    - createFile makes a new file and never replaces one that exists;
    - replaceFile replaces a file only while it is still the one that was read;
    - removeFile removes a file only while it is still the one that was read.

    Each writes the new content to a new file beside the target, makes it durable (fsync) and only
    then gives it the target's name in one step, and makes that name durable too (fsync of the
    folder): after a power loss the target holds the old content or the new, never an empty or a
    partial file. No operation writes an empty file, so an empty file at a path of the plug-in's
    is damaged. A path that is a link is written through: the link stays a link, and the file it
    leads to (each link followed from the folder it really is in) gets the new content.

    "Still the one that was read" compares the file's identity (device, inode, size and modification
    time) with the one taken as it was read. Between that check and the rename there remains
    the moment of one system call, in which no instance of the plug-in writes (the settings file's
    lock, the preset folders' single writer per save) but another program might.
*/
namespace storage
{
/** What became of a write or a removal. */
enum class WriteOutcome
{
    /** Done, and on disk. */
    done,
    /** createFile: something is at the path already; nothing was written. */
    alreadyThere,
    /** replaceFile, removeFile, setAside: what the path leads to is not the file that was read (it
        changed, was replaced or is gone), or it no longer leads to what was just written; nothing
        else was touched. */
    changed,
    /** Nothing could be written or removed: a folder that cannot be made or written, a full disk,
        empty data, or a new file that the path does not lead to (it is removed again). */
    failed
};

/** Creates the file with the data, its folder too when missing; never replaces anything. */
WriteOutcome createFile (const juce::File& file, const juce::MemoryBlock& data);

/** Replaces the file with the data, keeping its permissions, when the file that the path leads to
    is still asRead (its identity as it was read). */
WriteOutcome replaceFile (const juce::File& file, const FileIdentity& asRead, const juce::MemoryBlock& data);

/** Removes what the path names (a link itself, not what it leads to) when the file it leads to is
    still asRead. */
WriteOutcome removeFile (const juce::File& file, const FileIdentity& asRead);

/** Moves what is at the path (a file, a folder, a FIFO, a link) to a name of its own in the same
    folder: its name followed by ".set-aside-1", or -2, -3 ... where that is taken, never
    replacing anything. Only while it is asRead; an invalid identity moves whatever is there (for
    what has no identity of its own: a link to nothing). Returns the new path, or the empty path
    when nothing was moved. */
juce::File setAside (const juce::File& file, const FileIdentity& asRead);
} // namespace storage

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
    leads to (each link followed from the folder it really is in) gets the new content. A folder
    that a write makes (createFolder) is made durable in its parent the same way.

    "Still the one that was read" compares the file's identity (device, inode, size and modification
    time) with the one taken as it was read. Between that check and the rename there remains
    the moment of one system call, in which no instance of the plug-in writes (the settings file's
    lock, the preset folders' single writer per save) but another program might.

    A write that was stopped (the process killed, the power lost) before its new file took the
    target's name leaves that file behind, hidden (".tmp-" and hex digits). createFile and
    replaceFile remove such files of the folder of the path they were given once they are older
    than any write takes (staleTemporaryMinutes, by the folder's own clock), so that one another
    instance is still writing stays; they list a folder for it at most once every few minutes per
    process. A folder that a link led the write into is another program's, and never swept.
*/
namespace storage
{
/** Why a write or a removal did not reach the disk. */
enum class WriteFailure
{
    /** Nothing failed. */
    none,
    /** The folder or the file refuses it (read-only, not allowed, a path that cannot name a folder
        or a file there), or there is nothing to write. */
    refused,
    /** The disk, or the user's share of it, is full. */
    noSpace,
    /** The disk could not be written: an I/O error, or any other the system gives. */
    diskError
};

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
    failed,
    /** Done in the folder (the new file has its name, the removed one lost it), but the folder
        could not be made durable: after a power loss it may be as it was. To be told as a failed
        write; the folder shows what it holds now. */
    notDurable
};

/** An outcome with why it failed (failed, notDurable); reads as its outcome. */
struct WriteResult
{
    WriteOutcome outcome = WriteOutcome::failed;
    WriteFailure failure = WriteFailure::none;

    operator WriteOutcome() const noexcept { return outcome; }
};

/** What a setAside did, and where it moved what was there (the empty path when nothing moved). */
struct SetAsideResult : WriteResult
{
    juce::File movedTo;
};

/** How old a new file left behind by a stopped write must be before a write in its folder removes
    it: far longer than any write takes. */
constexpr int staleTemporaryMinutes = 10;

/** Makes the folder, with the folders above it that are missing, each made durable in its parent
    (fsync of the parent after its mkdir). Done when it is there (made, or found: also through a
    link); failed when it cannot be made or something else is at the path; notDurable when a parent
    could not be synced (the folders are there). */
WriteResult createFolder (const juce::File& folder);

/** Creates the file with the data, its folder too when missing; never replaces anything. */
WriteResult createFile (const juce::File& file, const juce::MemoryBlock& data);

/** Replaces the file with the data, keeping its permissions, when the file that the path leads to
    is still asRead (its identity as it was read). */
WriteResult replaceFile (const juce::File& file, const FileIdentity& asRead, const juce::MemoryBlock& data);

/** Removes what the path names (a link itself, not what it leads to) when the file it leads to is
    still asRead. */
WriteResult removeFile (const juce::File& file, const FileIdentity& asRead);

/** Moves what is at the path (a file, a folder, a FIFO, a link) to a name of its own in the same
    folder: its name followed by ".set-aside-1", or -2, -3 ... where that is taken, never
    replacing anything. Only while it is asRead; an invalid identity moves whatever is there (for
    what has no identity of its own: a link to nothing). Done or notDurable with the new path;
    changed or failed with none. */
SetAsideResult setAside (const juce::File& file, const FileIdentity& asRead);
} // namespace storage

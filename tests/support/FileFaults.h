#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

/**
    A disk that fails where the code under test writes: the executables that hold this put a write,
    an fsync, an open and an unlink of their own in front of the C library's, which pass each call
    on, unless a fault set here names the file's folder or the folder synced or opened. Part of the
    unit and UI test executables alone.
*/
namespace filefaults
{
/** While it lives, each write to a file directly in the folder fails with the error and writes
    nothing, as on a full disk (ENOSPC, EDQUOT) or a failing one (EIO). */
class FailingWrites
{
public:
    FailingWrites (const juce::File& folder, int error);
    ~FailingWrites();

    FailingWrites (const FailingWrites&) = delete;
    FailingWrites& operator= (const FailingWrites&) = delete;

private:
    int id;
};

/** While it lives, each fsync of the folder itself (which makes the names in it durable) fails
    with the error, after the system synced it. */
class FailingFolderSync
{
public:
    FailingFolderSync (const juce::File& folder, int error);
    ~FailingFolderSync();

    FailingFolderSync (const FailingFolderSync&) = delete;
    FailingFolderSync& operator= (const FailingFolderSync&) = delete;

private:
    int id;
};

/** While it lives, each fsync of a file directly in the folder (which makes its content durable)
    fails with the error, after the system synced it. */
class FailingFileSync
{
public:
    FailingFileSync (const juce::File& folder, int error);
    ~FailingFileSync();

    FailingFileSync (const FailingFileSync&) = delete;
    FailingFileSync& operator= (const FailingFileSync&) = delete;

private:
    int id;
};

/** While it lives, each opening of the folder itself as a folder (O_DIRECTORY, as for its sync)
    fails with the error, as with too many open files (EMFILE), a failing disk (EIO) or a folder
    without read permission (EACCES). */
class FailingFolderOpen
{
public:
    FailingFolderOpen (const juce::File& folder, int error);
    ~FailingFolderOpen();

    FailingFolderOpen (const FailingFolderOpen&) = delete;
    FailingFolderOpen& operator= (const FailingFolderOpen&) = delete;

private:
    int id;
};

/** While it lives, each unlink of a name directly in the folder fails with the error and removes
    nothing, as on a failing disk (EIO) or for a file that may not go (EPERM). */
class FailingRemovals
{
public:
    FailingRemovals (const juce::File& folder, int error);
    ~FailingRemovals();

    FailingRemovals (const FailingRemovals&) = delete;
    FailingRemovals& operator= (const FailingRemovals&) = delete;

private:
    int id;
};

/** The folders synced while it lives, in their order (their real paths). */
class SyncedFolders
{
public:
    SyncedFolders();
    ~SyncedFolders();

    SyncedFolders (const SyncedFolders&) = delete;
    SyncedFolders& operator= (const SyncedFolders&) = delete;

    std::vector<std::string> paths() const;
};

/** Runs an action once, right after the next fsync of anything, as another process acting at that
    moment would. */
void afterNextSync (std::function<void()> action);

/** True while an action waits for the next fsync. */
bool waitsForSync();

/** The real path of a folder (through links), or its path as given when it is not there. */
std::string realPathOf (const juce::File& folder);
} // namespace filefaults

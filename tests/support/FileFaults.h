#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

/**
    A disk that fails where the code under test writes: the executables that hold this put a write
    and an fsync of their own in front of the C library's, which pass each call on, unless a fault
    set here names the file's folder or the folder synced. Part of the unit and UI test executables
    alone.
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

#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

namespace storage
{
/**
    A lock that the instances of the plug-in share to change a file one at a time, in this process
    and in others: a mutex orders the instances of this module, and a lock on the file's name with
    ".lock" beside it those of other processes. Never waited for: when either is held, isHeld is
    false. Where the lock file cannot be had at all (a folder without write access, a file system
    without such locks) the instance goes without it.
*/
class FileLock
{
public:
    /** Tries to take the lock of the file; held while this lives, when isHeld. */
    explicit FileLock (const juce::File& lockedFile);
    ~FileLock();

    FileLock (const FileLock&) = delete;
    FileLock& operator= (const FileLock&) = delete;

    bool isHeld() const noexcept { return held; }

private:
    std::unique_lock<std::mutex> inProcess;
   #if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> betweenProcesses;
   #else
    int lockDescriptor = -1;
   #endif
    bool held = false;
};
} // namespace storage

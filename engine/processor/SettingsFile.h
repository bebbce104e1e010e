#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

/**
    Guards around the settings file that every instance of the plug-in shares, in every process of
    the user: what JUCE's PropertiesFile may read, what becomes of a file it must not read, and
    the lock under which one instance at a time reads, changes and writes it.

    JUCE reads whatever is at the path, whole and at once: a FIFO blocks it for ever, and a small
    compressed file may expand to gigabytes. So the file is looked at first, never blocking, within
    bounds far above any real settings file (a favourites list of a few KB).
*/
namespace settingsfile
{
/** The largest settings file read, in bytes on disk. */
constexpr juce::int64 maximumFileBytes = 1024 * 1024;

/** The largest content read, in bytes once a compressed file is expanded. */
constexpr juce::int64 maximumContentBytes = 4 * 1024 * 1024;

/** What may become of the file. */
enum class Verdict
{
    /** Nothing is there. */
    absent,
    /** JUCE may read it. */
    readable,
    /** Not to be read: not a regular file, beyond a bound, or not in a form JUCE reads. */
    refused
};

/** Looks at what is at the path. A regular file (a link to one too) within maximumFileBytes is
    read, never anything else: JUCE's compressed form is expanded up to maximumContentBytes and
    refused beyond; its binary form passes; any other content must be XML that the preset
    documents' checks pass (xmlsafety), without a DOCTYPE (through which JUCE would read other
    files). An empty file passes (JUCE reads nothing from it). Never blocks. */
Verdict check (const juce::File& file);

/** Moves whatever is at the path (a file, a folder, a FIFO) to a name of its own in the same
    folder: the file's name followed by ".set-aside-1", or -2, -3 ... where that is taken; it never
    replaces anything. Returns the new path, or the empty path when nothing could be moved. */
juce::File setAside (const juce::File& file);

/** Held while an instance reads, changes and writes the settings file: the instances of this
    process wait on a mutex, those of other processes on a lock of the file's name with ".lock"
    beside it. A lock that cannot be had within a few seconds (a process stuck while holding it)
    or at all (a folder without write access) is gone without: the instance is never held up for
    longer. */
class ScopedLock
{
public:
    explicit ScopedLock (const juce::File& settingsFile);
    ~ScopedLock();

    ScopedLock (const ScopedLock&) = delete;
    ScopedLock& operator= (const ScopedLock&) = delete;

private:
    std::unique_lock<std::mutex> inProcess;
   #if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> betweenProcesses;
   #else
    int lockDescriptor = -1;
   #endif
};
} // namespace settingsfile

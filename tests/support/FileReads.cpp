#include "support/FileReads.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filereads
{
namespace
{
std::mutex& countsLock()
{
    static std::mutex lock;
    return lock;
}

/** Bytes read per file (device, inode), for the files counted now. */
std::map<std::pair<juce::int64, juce::int64>, juce::int64>& counts()
{
    static std::map<std::pair<juce::int64, juce::int64>, juce::int64> byFile;
    return byFile;
}

/** Counters alive: while there are none, a read looks at nothing. */
std::atomic<int> counting { 0 };

void noteRead (int descriptor, juce::int64 bytes)
{
    if (bytes <= 0 || counting.load() == 0)
        return;

    struct stat info {};

    if (::fstat (descriptor, &info) != 0)
        return;

    const std::lock_guard<std::mutex> lock (countsLock());

    if (const auto counted = counts().find ({ (juce::int64) info.st_dev, (juce::int64) info.st_ino }); counted != counts().end())
        counted->second += bytes;
}
} // namespace

Counter::Counter (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        device = (juce::int64) info.st_dev;
        inode = (juce::int64) info.st_ino;
    }

    const std::lock_guard<std::mutex> lock (countsLock());
    counts()[{ device, inode }] = 0;
    ++counting;
}

Counter::~Counter()
{
    const std::lock_guard<std::mutex> lock (countsLock());
    counts().erase ({ device, inode });
    --counting;
}

juce::int64 Counter::bytes() const
{
    const std::lock_guard<std::mutex> lock (countsLock());
    const auto counted = counts().find ({ device, inode });
    return counted != counts().end() ? counted->second : 0;
}
} // namespace filereads

// In front of the C library's: reads as it does, then counts (errno as the read left it).
extern "C" ssize_t read (int descriptor, void* buffer, size_t size)
{
    using Read = ssize_t (*) (int, void*, size_t);
    static const auto next = reinterpret_cast<Read> (::dlsym (RTLD_NEXT, "read"));
    const auto got = next (descriptor, buffer, size);
    const auto error = errno;
    filereads::noteRead (descriptor, (juce::int64) got);
    errno = error;
    return got;
}

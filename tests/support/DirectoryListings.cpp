/*
 * Counts opendir calls per watched folder: each Counter registers its path, without trailing
 * slashes, in a process-wide map guarded by one mutex, and the opendir replacement looks the
 * listed path up there before passing the call on. An action set with atNextListing runs once, at
 * the next listing of its folder, before that folder is opened. Paths match as plain strings, so
 * another spelling of the same folder is not counted.
 */
#include "support/DirectoryListings.h"

#include <dirent.h>
#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace directorylistings
{
namespace
{
std::mutex& countsLock()
{
    static std::mutex lock;
    return lock;
}

struct Watched
{
    int listings = 0;
    std::function<void()> atNext;
};

/** Listings per folder path, for the folders counted now. */
std::map<std::string, Watched>& counts()
{
    static std::map<std::string, Watched> byPath;
    return byPath;
}

std::string withoutTrailingSeparators (std::string path)
{
    // Stops at one character so "/" stays "/"; "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();

    return path;
}

void noteListing (const char* name)
{
    if (name == nullptr)
        return;

    const auto path = withoutTrailingSeparators (name);
    std::function<void()> action;

    {
        const std::lock_guard<std::mutex> lock (countsLock());

        if (const auto counted = counts().find (path); counted != counts().end())
        {
            ++counted->second.listings;
            // The swap empties atNext, so the action fires at one listing only.
            std::swap (action, counted->second.atNext);
        }
    }

    // Outside the lock: the action may list folders itself.
    if (action)
        action();
}
} // namespace

Counter::Counter (const juce::File& folder) : path (withoutTrailingSeparators (folder.getFullPathName().toStdString()))
{
    const std::lock_guard<std::mutex> lock (countsLock());
    // A second Counter on the same folder resets and shares this entry.
    counts()[path] = {};
}

Counter::~Counter()
{
    const std::lock_guard<std::mutex> lock (countsLock());
    counts().erase (path);
}

int Counter::count() const
{
    const std::lock_guard<std::mutex> lock (countsLock());
    const auto counted = counts().find (path);
    return counted != counts().end() ? counted->second.listings : 0;
}

void Counter::reset()
{
    const std::lock_guard<std::mutex> lock (countsLock());
    counts()[path].listings = 0;
}

void Counter::atNextListing (std::function<void()> action)
{
    const std::lock_guard<std::mutex> lock (countsLock());
    counts()[path].atNext = std::move (action);
}
} // namespace directorylistings

// In front of the C library's: counts, then lists as it does.
extern "C" DIR* opendir (const char* name)
{
    using Opendir = DIR* (*) (const char*);
    // Looked up once, on the first call, then reused.
    static const auto next = reinterpret_cast<Opendir> (::dlsym (RTLD_NEXT, "opendir"));
    directorylistings::noteListing (name);
    return next (name);
}

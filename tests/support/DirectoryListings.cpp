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

/** Listings per folder path, for the folders counted now. */
std::map<std::string, int>& counts()
{
    static std::map<std::string, int> byPath;
    return byPath;
}

std::string withoutTrailingSeparators (std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();

    return path;
}

void noteListing (const char* name)
{
    if (name == nullptr)
        return;

    const auto path = withoutTrailingSeparators (name);
    const std::lock_guard<std::mutex> lock (countsLock());

    if (const auto counted = counts().find (path); counted != counts().end())
        ++counted->second;
}
} // namespace

Counter::Counter (const juce::File& folder) : path (withoutTrailingSeparators (folder.getFullPathName().toStdString()))
{
    const std::lock_guard<std::mutex> lock (countsLock());
    counts()[path] = 0;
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
    return counted != counts().end() ? counted->second : 0;
}
} // namespace directorylistings

// In front of the C library's: counts, then lists as it does.
extern "C" DIR* opendir (const char* name)
{
    using Opendir = DIR* (*) (const char*);
    static const auto next = reinterpret_cast<Opendir> (::dlsym (RTLD_NEXT, "opendir"));
    directorylistings::noteListing (name);
    return next (name);
}

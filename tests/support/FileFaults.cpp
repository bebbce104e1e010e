#include "support/FileFaults.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filefaults
{
namespace
{
enum class Kind
{
    write,
    folderSync,
    fileSync,
    folderOpen,
    removal
};

struct Fault
{
    Kind kind;
    std::string folder;
    int error;
};

struct Faults
{
    std::mutex lock;
    std::map<int, Fault> byId;
    int nextId = 1;
    std::function<void()> afterNextSync;
    std::optional<std::vector<std::string>> syncedFolders;
};

Faults& faults()
{
    static Faults all;
    return all;
}

/** Set while anything is asked for: the calls of the rest of the time pass straight on. */
std::atomic<int> armed { 0 };

std::string pathOfDescriptor (int descriptor)
{
    char link[64];
    std::snprintf (link, sizeof (link), "/proc/self/fd/%d", descriptor);
    char path[PATH_MAX];
    const auto length = ::readlink (link, path, sizeof (path) - 1);
    return length > 0 ? std::string (path, (size_t) length) : std::string();
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? std::string ("/") : path.substr (0, slash);
}

/** The real path of a path's bytes, or the bytes as they are when it is not there. */
std::string realPathOfBytes (const std::string& path)
{
    const std::unique_ptr<char, decltype (&std::free)> real (::realpath (path.c_str(), nullptr), &std::free);
    return real != nullptr ? std::string (real.get()) : path;
}

int add (Kind kind, const juce::File& folder, int error)
{
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);
    const auto id = all.nextId++;
    all.byId[id] = { kind, realPathOf (folder), error };
    ++armed;
    return id;
}

void remove (int id)
{
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);

    if (all.byId.erase (id) > 0)
        --armed;
}

/** The error a fault sets for a call on the descriptor (a write or an fsync), or 0. */
int errorFor (Kind kind, int descriptor)
{
    if (armed.load() == 0)
        return 0;

    const auto path = pathOfDescriptor (descriptor);
    struct stat info {};
    const bool isFolder = ::fstat (descriptor, &info) == 0 && S_ISDIR (info.st_mode);
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);

    if (kind == Kind::folderSync && isFolder && all.syncedFolders.has_value())
        all.syncedFolders->push_back (path);

    // An fsync of a file is its content's; of a folder, the names in it.
    const auto faultKind = kind == Kind::folderSync && ! isFolder ? Kind::fileSync : kind;

    for (const auto& entry : all.byId)
    {
        const auto& fault = entry.second;

        if (fault.kind != faultKind)
            continue;

        if (faultKind == Kind::folderSync ? path == fault.folder : (! isFolder && folderOf (path) == fault.folder))
            return fault.error;
    }

    return 0;
}

/** The error a fault sets for a call on a path (an opening of a folder, an unlink), or 0. */
int errorForPath (Kind kind, const char* path)
{
    if (armed.load() == 0 || path == nullptr)
        return 0;

    // The folder opened itself, or the folder of the name removed, through any links on the way.
    const auto folder = realPathOfBytes (kind == Kind::folderOpen ? std::string (path) : folderOf (path));
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);

    for (const auto& entry : all.byId)
        if (entry.second.kind == kind && entry.second.folder == folder)
            return entry.second.error;

    return 0;
}

/** Runs the action after a sync, once. */
void runAfterSync()
{
    if (armed.load() == 0)
        return;

    std::function<void()> action;

    {
        auto& all = faults();
        const std::lock_guard<std::mutex> guard (all.lock);

        if (all.afterNextSync == nullptr)
            return;

        std::swap (action, all.afterNextSync);
        --armed;
    }

    // Outside the lock: the action may write and sync itself.
    action();
}
} // namespace

FailingWrites::FailingWrites (const juce::File& folder, int error) : id (add (Kind::write, folder, error)) {}
FailingWrites::~FailingWrites() { remove (id); }

FailingFolderSync::FailingFolderSync (const juce::File& folder, int error) : id (add (Kind::folderSync, folder, error)) {}
FailingFolderSync::~FailingFolderSync() { remove (id); }

FailingFileSync::FailingFileSync (const juce::File& folder, int error) : id (add (Kind::fileSync, folder, error)) {}
FailingFileSync::~FailingFileSync() { remove (id); }

FailingFolderOpen::FailingFolderOpen (const juce::File& folder, int error) : id (add (Kind::folderOpen, folder, error)) {}
FailingFolderOpen::~FailingFolderOpen() { remove (id); }

FailingRemovals::FailingRemovals (const juce::File& folder, int error) : id (add (Kind::removal, folder, error)) {}
FailingRemovals::~FailingRemovals() { remove (id); }

SyncedFolders::SyncedFolders()
{
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);
    all.syncedFolders.emplace();
    ++armed;
}

SyncedFolders::~SyncedFolders()
{
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);
    all.syncedFolders.reset();
    --armed;
}

std::vector<std::string> SyncedFolders::paths() const
{
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);
    return all.syncedFolders.value_or (std::vector<std::string>());
}

void afterNextSync (std::function<void()> action)
{
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);

    if (all.afterNextSync == nullptr && action != nullptr)
        ++armed;
    else if (all.afterNextSync != nullptr && action == nullptr)
        --armed;

    all.afterNextSync = std::move (action);
}

bool waitsForSync()
{
    auto& all = faults();
    const std::lock_guard<std::mutex> guard (all.lock);
    return all.afterNextSync != nullptr;
}

std::string realPathOf (const juce::File& folder)
{
    return realPathOfBytes (folder.getFullPathName().toStdString());
}

} // namespace filefaults

// In front of the C library's: a fault set for the call fails it, else it is passed on.
extern "C" ssize_t write (int descriptor, const void* data, size_t size)
{
    using Write = ssize_t (*) (int, const void*, size_t);
    static const auto next = reinterpret_cast<Write> (::dlsym (RTLD_NEXT, "write"));

    if (const auto error = filefaults::errorFor (filefaults::Kind::write, descriptor); error != 0)
    {
        errno = error;
        return -1;
    }

    return next (descriptor, data, size);
}

extern "C" int fsync (int descriptor)
{
    using Fsync = int (*) (int);
    static const auto next = reinterpret_cast<Fsync> (::dlsym (RTLD_NEXT, "fsync"));
    const auto result = next (descriptor);
    const auto syncError = errno;
    const auto error = filefaults::errorFor (filefaults::Kind::folderSync, descriptor);
    filefaults::runAfterSync();
    errno = error != 0 ? error : syncError;
    return error != 0 ? -1 : result;
}

namespace
{
using Open = int (*) (const char*, int, ...);

/** An opening, failed when a fault names the folder it opens as a folder. */
int openUnlessFailing (Open next, const char* path, int flags, va_list arguments)
{
    // The mode is there only for a file that may be made.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t) va_arg (arguments, unsigned int) : (mode_t) 0;

    if ((flags & O_DIRECTORY) != 0)
    {
        if (const auto error = filefaults::errorForPath (filefaults::Kind::folderOpen, path); error != 0)
        {
            errno = error;
            return -1;
        }
    }

    return next (path, flags, mode);
}
} // namespace

extern "C" int open (const char* path, int flags, ...)
{
    static const auto next = reinterpret_cast<Open> (::dlsym (RTLD_NEXT, "open"));
    va_list arguments;
    va_start (arguments, flags);
    const auto result = openUnlessFailing (next, path, flags, arguments);
    va_end (arguments);
    return result;
}

extern "C" int open64 (const char* path, int flags, ...)
{
    static const auto next = reinterpret_cast<Open> (::dlsym (RTLD_NEXT, "open64"));
    va_list arguments;
    va_start (arguments, flags);
    const auto result = openUnlessFailing (next, path, flags, arguments);
    va_end (arguments);
    return result;
}

extern "C" int unlink (const char* path) noexcept
{
    using Unlink = int (*) (const char*);
    static const auto next = reinterpret_cast<Unlink> (::dlsym (RTLD_NEXT, "unlink"));

    if (const auto error = filefaults::errorForPath (filefaults::Kind::removal, path); error != 0)
    {
        errno = error;
        return -1;
    }

    return next (path);
}

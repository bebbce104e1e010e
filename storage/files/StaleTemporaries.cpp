#include "storage/files/StaleTemporaries.h"

#include "storage/files/DurableWrite.h"
#include "storage/files/FileSystemCalls.h"

#include <chrono>
#include <iterator>
#include <map>
#include <mutex>

#if ! JUCE_WINDOWS
 #include <dirent.h>
#endif

namespace storage
{
namespace
{
constexpr std::string_view temporaryPrefix = ".tmp-";
constexpr size_t mostHexDigits = 16;

/** How often one process lists a folder for what stopped writes left: a folder of thousands of
    presets takes a while to list, and such files are rare. */
constexpr auto sweepInterval = std::chrono::minutes (5);

template <typename Char>
bool isTemporaryNameOf (std::basic_string_view<Char> name) noexcept
{
    if (name.size() <= temporaryPrefix.size() || name.size() > temporaryPrefix.size() + mostHexDigits)
        return false;

    for (size_t i = 0; i < temporaryPrefix.size(); ++i)
        if (name[i] != (Char) temporaryPrefix[i])
            return false;

    for (size_t i = temporaryPrefix.size(); i < name.size(); ++i)
        if (! ((name[i] >= (Char) '0' && name[i] <= (Char) '9') || (name[i] >= (Char) 'a' && name[i] <= (Char) 'f')))
            return false;

    return true;
}

/** True when this process has not listed the folder for a while; then it counts as listed now. */
bool sweepIsDue (const std::string& folder)
{
    static std::mutex lock;
    static std::map<std::string, std::chrono::steady_clock::time_point> lastSweeps;

    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> guard (lock);

    // Only the folders written in lately are kept.
    if (lastSweeps.size() > 64)
        for (auto sweep = lastSweeps.begin(); sweep != lastSweeps.end();)
            sweep = now - sweep->second >= sweepInterval ? lastSweeps.erase (sweep) : std::next (sweep);

    const auto [sweep, isNew] = lastSweeps.try_emplace (folder, now);

    if (isNew)
        return true;

    if (now - sweep->second < sweepInterval)
        return false;

    sweep->second = now;
    return true;
}
} // namespace

juce::File temporaryBeside (const juce::File& target)
{
    auto path = folderBytesOf (target);
    path += (path.empty() || path.back() != (char) juce::File::getSeparatorChar()) ? std::string (1, (char) juce::File::getSeparatorChar()) : std::string();
    path += std::string (temporaryPrefix) + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString();
    return fileOfBytes (path.data(), path.size());
}

bool isTemporaryName (std::string_view name) noexcept
{
    return isTemporaryNameOf (name);
}

#if JUCE_WINDOWS
void removeStaleTemporaries (const std::string& folder, juce::int64)
{
    namespace fs = std::filesystem;

    if (! sweepIsDue (folder))
        return;

    // The time of a file just written there is the file clock's now on this platform.
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    fs::directory_iterator entries (fs::path (fileOfBytes (folder.data(), folder.size()).getFullPathName().toWideCharPointer()), error);

    for (; ! error && entries != fs::directory_iterator(); entries.increment (error))
    {
        const auto name = entries->path().filename().wstring();
        std::error_code entryError;

        if (! isTemporaryNameOf (std::wstring_view (name)) || ! fs::is_regular_file (entries->symlink_status (entryError)))
            continue;

        const auto modified = fs::last_write_time (entries->path(), entryError);

        if (! entryError && now - modified >= std::chrono::minutes (staleTemporaryMinutes))
            fs::remove (entries->path(), entryError);
    }
}
#else
void removeStaleTemporaries (const std::string& folder, juce::int64 nowNanoseconds)
{
    if (! sweepIsDue (folder))
        return;

    DIR* const listing = ::opendir (folder.empty() ? "." : folder.c_str());

    if (listing == nullptr)
        return;

    constexpr juce::int64 staleNanoseconds = (juce::int64) staleTemporaryMinutes * 60 * 1000000000;
    const int folderDescriptor = ::dirfd (listing);

    while (const auto* entry = ::readdir (listing))
    {
        if (! isTemporaryName (entry->d_name))
            continue;

        // Only what a write of the layer's leaves: a regular file, looked at by its own name here
        // (a link, or a folder, of such a name is someone else's).
        struct stat info {};

        if (::fstatat (folderDescriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (info.st_mode))
            continue;

        // A write in progress changes its file as it goes: one as old as this was stopped. (One
        // stopped between the two steps of a rename made of a link and an unlink has the target's
        // name too, and loses only this one.)
        if (nowNanoseconds - identityFrom (info).modifiedNanoseconds >= staleNanoseconds)
            ::unlinkat (folderDescriptor, entry->d_name, 0);
    }

    ::closedir (listing);
}
#endif
} // namespace storage

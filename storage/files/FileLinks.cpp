#include "storage/files/FileLinks.h"

#include "storage/files/FileSystemCalls.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
 #include <memory>
 #include <optional>
 #include <string>
#endif

namespace storage
{
#if JUCE_WINDOWS
juce::File followLinks (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    auto path = fs::path (file.getFullPathName().toWideCharPointer());

    if (fs::is_symlink (fs::symlink_status (path, error)))
        path = fs::weakly_canonical (path, error);

    return error ? file : juce::File (juce::String (path.wstring().c_str()));
}
#else
namespace
{
/** The real folder of a path: its parent folder with every link on the way resolved on disk;
    nothing when that folder is not there. */
std::optional<std::string> realFolderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    const auto folder = slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
    std::unique_ptr<char, decltype (&std::free)> real (::realpath (folder.c_str(), nullptr), &std::free);

    if (real == nullptr)
        return std::nullopt;

    return std::string (real.get());
}

std::string fileNameOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

std::string joined (const std::string& folder, const std::string& name)
{
    return folder + (folder.back() == '/' ? "" : "/") + name;
}
} // namespace

juce::File followLinks (const juce::File& file)
{
    std::string path (file.getFullPathName().toRawUTF8());

    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info {};

        if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            break;

        char target[PATH_MAX];
        const auto length = ::readlink (path.c_str(), target, sizeof (target));

        if (length <= 0 || (size_t) length >= sizeof (target))
            break;

        if (target[0] == '/')
        {
            path.assign (target, (size_t) length);
            continue;
        }

        const auto folder = realFolderOf (path);

        if (! folder.has_value())
            break;

        path = joined (*folder, std::string (target, (size_t) length));
    }

    // A folder that is not there yet is made as the path names it; the write then finds out
    // whether the path leads to what it wrote.
    if (const auto folder = realFolderOf (path))
        path = joined (*folder, fileNameOf (path));

    return fileOfBytes (path.data(), path.size());
}
#endif
} // namespace storage

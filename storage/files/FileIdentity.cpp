/*
 * Takes what a path leads to, through links and without opening it, and reduces it to a comparable
 * identity. On Windows this comes from std::filesystem status, size and write time, and device and
 * inode stay zero. Elsewhere it comes from one stat call. Any failure returns the invalid default.
 */
#include "storage/files/FileIdentity.h"

#include "storage/files/FileSystemCalls.h"

namespace storage
{
FileIdentity identityOf (const juce::File& file)
{
   #if JUCE_WINDOWS
    namespace fs = std::filesystem;
    std::error_code statusError, sizeError, timeError;
    const auto path = fs::path (file.getFullPathName().toWideCharPointer());
    const auto status = fs::status (path, statusError);

    if (statusError || status.type() == fs::file_type::not_found)
        return {};

    // A folder or any other non-regular file counts as size 0, so its identity is still valid.
    const auto size = fs::is_regular_file (status) ? fs::file_size (path, sizeError) : (std::uintmax_t) 0;
    const auto time = fs::last_write_time (path, timeError);

    if (sizeError || timeError)
        return {};

    FileIdentity identity;
    identity.size = (juce::int64) size;
    identity.modifiedNanoseconds = (juce::int64) time.time_since_epoch().count();
    return identity;
   #else
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return identityFrom (info);
   #endif
}
} // namespace storage

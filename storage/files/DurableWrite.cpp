#include "storage/files/DurableWrite.h"

#include "storage/files/FileLinks.h"
#include "storage/files/FileSystemCalls.h"
#include "storage/files/StaleTemporaries.h"

#include <cstdio>
#include <string>
#include <vector>

namespace storage
{
namespace
{
constexpr WriteResult doneResult { WriteOutcome::done, WriteFailure::none };

WriteResult failedResult (WriteFailure failure) noexcept
{
    return { WriteOutcome::failed, failure };
}

#if JUCE_WINDOWS
namespace fs = std::filesystem;

fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toWideCharPointer()); }

WriteFailure failureOf (const std::error_code& error)
{
    if (error == std::errc::no_space_on_device)
        return WriteFailure::noSpace;

    if (error == std::errc::io_error)
        return WriteFailure::diskError;

    return WriteFailure::refused;
}

juce::File writeTemporary (const juce::File& target, const juce::MemoryBlock& data, WriteFailure& failure)
{
    const auto temporary = temporaryBeside (target);

    {
        // JUCE's flush writes the file's buffers through to the disk.
        juce::FileOutputStream out (temporary);

        if (out.openedOk() && out.write (data.getData(), data.getSize()))
        {
            out.flush();

            if (out.getStatus().wasOk())
                return temporary;
        }
    }

    failure = WriteFailure::diskError;
    temporary.deleteFile();
    return {};
}

bool stillAsRead (const juce::File& file, const FileIdentity& asRead)
{
    return identityOf (file) == asRead;
}
#else
/** Why the system refused, as the user is told it. */
WriteFailure failureOf (int error) noexcept
{
    switch (error)
    {
        case ENOSPC:
        case EDQUOT:
            return WriteFailure::noSpace;

        // Not allowed, or a path that cannot name a folder or a file there: the folder is to blame.
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
        case ELOOP:
        case ENAMETOOLONG:
        case EEXIST:
        case EXDEV:
        case EMLINK:
        case EBUSY:
        case EINVAL:
            return WriteFailure::refused;

        default:
            return WriteFailure::diskError;
    }
}

bool writeAll (int descriptor, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written == 0)
            errno = EIO;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

/** Makes a folder's entries durable (the names a rename or a mkdir gave, or took away): 0, or the
    error that says they may not be. */
int syncFolder (const std::string& folder)
{
    int descriptor = -1;

    while ((descriptor = ::open (folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0 && errno == EINTR)
    {
    }

    if (descriptor < 0)
    {
        // A folder that no one may open for reading (write-only) cannot be synced by anyone; any
        // other failure (too many open files, the disk) leaves its names unsynced.
        return errno == EACCES ? 0 : errno;
    }

    int result = 0;

    while ((result = ::fsync (descriptor)) != 0 && errno == EINTR)
    {
    }

    const int error = result == 0 ? 0 : errno;
    ::close (descriptor);

    // A file system that syncs no folders (some network ones) keeps nothing for later either.
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == EBADF ? 0 : error;
}

int syncFolderOf (const juce::File& file)
{
    return syncFolder (folderBytesOf (file));
}

/** Done, or notDurable when the folder could not be synced: the disk's fault, whatever it said. */
WriteResult syncedResult (int syncError) noexcept
{
    if (syncError == 0)
        return doneResult;

    return { WriteOutcome::notDurable, failureOf (syncError) == WriteFailure::noSpace ? WriteFailure::noSpace : WriteFailure::diskError };
}

/** A new file beside the target holding the data whole and durable, with the permissions of the
    file it is to replace when there is one; the empty path when it cannot be written, and failure
    says why. The identity of the new file goes to written. */
juce::File writeTemporary (const juce::File& target, const juce::MemoryBlock& data, FileIdentity& written, WriteFailure& failure)
{
    // A file of the user's keeps its permissions.
    struct stat existing {};
    const bool replacesAFile = ::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode);
    const auto mode = replacesAFile ? (mode_t) (existing.st_mode & 07777) : (mode_t) 0644;

    juce::File temporary;
    int descriptor = -1;

    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt)
    {
        temporary = temporaryBeside (target);
        descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        if (descriptor < 0 && errno != EEXIST)
        {
            failure = failureOf (errno);
            return {};
        }
    }

    if (descriptor < 0)
    {
        failure = WriteFailure::refused;
        return {};
    }

    // The mode asked for at creation is narrowed by the umask: the replaced file's is set as it was.
    if (replacesAFile)
        (void) ::fchmod (descriptor, mode);

    struct stat info {};
    bool ok = writeAll (descriptor, data.getData(), data.getSize()) && ::fsync (descriptor) == 0 && ::fstat (descriptor, &info) == 0;
    int error = ok ? 0 : errno;

    // A network file system may tell a failed write only now.
    if (::close (descriptor) != 0 && ok)
    {
        ok = false;
        error = errno;
    }

    if (ok)
    {
        written = identityFrom (info);
        return temporary;
    }

    failure = failureOf (error);
    ::unlink (temporary.getFullPathName().toRawUTF8());
    return {};
}

/** True when the path leads to the file of that identity (device and inode). */
bool leadsTo (const juce::File& file, const FileIdentity& written)
{
    const auto now = identityOf (file);
    return now.isValid() && now.device == written.device && now.inode == written.inode;
}

/** After a write: removes what stopped writes left in the folder of the path the caller named, never
    in one that a link led the write into (another program's folder), by the clock of the disk the
    new file is on (its time), so only where the named folder is on that disk. */
void removeStaleTemporariesBeside (const juce::File& named, const FileIdentity& written)
{
    const auto folder = folderBytesOf (named);
    struct stat info {};

    if (written.isValid() && ::stat (folder.empty() ? "." : folder.c_str(), &info) == 0 && (juce::int64) info.st_dev == written.device)
        removeStaleTemporaries (folder, written.modifiedNanoseconds);
}

/** The path of the folder a path is in (its bytes); empty for the root or a bare name. */
std::string parentBytesOf (const std::string& path)
{
    const auto separator = path.rfind ('/');
    return separator == std::string::npos ? std::string() : separator == 0 ? std::string ("/") : path.substr (0, separator);
}
#endif

enum class Renamed
{
    moved,
    targetTaken,
    failed
};

/** Renames unless something is at the target already: the test and the rename in one step where
    the system offers it. A failure's error goes to error. */
Renamed renameWithoutReplacing (const juce::File& from, const juce::File& to, int& error)
{
   #if JUCE_WINDOWS
    std::error_code exists;
    error = 0;

    if (fs::exists (fs::symlink_status (pathOf (to), exists)))
        return Renamed::targetTaken;

    // The C library's rename never replaces an existing file on Windows.
    if (::_wrename (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer()) == 0)
        return Renamed::moved;

    error = errno;
    return Renamed::failed;
   #else
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();
    const auto failedWith = [&error] (int e)
    {
        error = e;
        return Renamed::failed;
    };

   #if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return Renamed::moved;

    if (errno == EEXIST)
        return Renamed::targetTaken;

    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return failedWith (errno);
   #endif

    // A file system that cannot rename so: a second name for a file never replaces anything...
    if (::link (source, target) == 0)
        return ::unlink (source) == 0 ? Renamed::moved : failedWith (errno);

    if (errno == EEXIST)
        return Renamed::targetTaken;

    // ... and for a folder or one without such names, the test, then the rename.
    struct stat info {};

    if (::lstat (target, &info) == 0)
        return Renamed::targetTaken;

    if (errno != ENOENT)
        return failedWith (errno);

    return std::rename (source, target) == 0 ? Renamed::moved : failedWith (errno);
   #endif
}
} // namespace

WriteResult createFolder (const juce::File& folder)
{
   #if JUCE_WINDOWS
    std::error_code error;
    fs::create_directories (pathOf (folder), error);

    if (fs::is_directory (pathOf (folder)))
        return doneResult;

    return failedResult (error ? failureOf (error) : WriteFailure::refused);
   #else
    std::string path (folder.getFullPathName().toRawUTF8());

    if (path.empty())
        return failedResult (WriteFailure::refused);

    // The missing levels, from the folder up to the first that is there.
    std::vector<std::string> missing;

    for (auto level = path; ! level.empty(); level = parentBytesOf (level))
    {
        struct stat info {};

        if (::stat (level.c_str(), &info) == 0)
        {
            if (! S_ISDIR (info.st_mode))
                return failedResult (WriteFailure::refused);

            break;
        }

        if (errno != ENOENT)
            return failedResult (failureOf (errno));

        missing.push_back (level);

        if (level == "/")
            break;
    }

    auto result = doneResult;

    for (auto level = missing.rbegin(); level != missing.rend(); ++level)
    {
        if (::mkdir (level->c_str(), 0777) != 0)
        {
            const int error = errno;
            struct stat info {};

            // Made meanwhile by another instance, which syncs its parent.
            if (error == EEXIST && ::stat (level->c_str(), &info) == 0 && S_ISDIR (info.st_mode))
                continue;

            return failedResult (failureOf (error));
        }

        if (const auto synced = syncedResult (syncFolder (parentBytesOf (*level))); synced.outcome != WriteOutcome::done)
            result = synced;
    }

    return result;
   #endif
}

WriteResult createFile (const juce::File& file, const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return failedResult (WriteFailure::refused);

    // The new file goes beside the file the links end at, so that the name it takes is that one.
    const auto target = followLinks (file);
    const auto folder = folderBytesOf (target);
    auto madeFolder = doneResult;

    if (! folder.empty())
    {
        madeFolder = createFolder (fileOfBytes (folder.data(), folder.size()));

        if (madeFolder.outcome == WriteOutcome::failed)
            return madeFolder;
    }

   #if JUCE_WINDOWS
    auto failure = WriteFailure::none;
    const auto temporary = writeTemporary (target, data, failure);

    if (temporary == juce::File())
        return failedResult (failure);

    int error = 0;
    const auto renamed = renameWithoutReplacing (temporary, target, error);

    if (renamed != Renamed::moved)
        temporary.deleteFile();

    removeStaleTemporaries (folderBytesOf (file), 0);

    if (renamed == Renamed::targetTaken)
        return { WriteOutcome::alreadyThere, WriteFailure::none };

    return renamed == Renamed::moved ? madeFolder : failedResult (WriteFailure::refused);
   #else
    FileIdentity written;
    auto failure = WriteFailure::none;
    const auto temporary = writeTemporary (target, data, written, failure);

    if (temporary == juce::File())
        return failedResult (failure);

    const auto result = [&]() -> WriteResult
    {
        int error = 0;

        switch (renameWithoutReplacing (temporary, target, error))
        {
            case Renamed::moved: break;
            case Renamed::targetTaken: ::unlink (temporary.getFullPathName().toRawUTF8()); return { WriteOutcome::alreadyThere, WriteFailure::none };
            case Renamed::failed: ::unlink (temporary.getFullPathName().toRawUTF8()); return failedResult (failureOf (error));
        }

        const auto synced = syncedResult (syncFolderOf (target));

        // Whatever the links did on the way (one changed meanwhile, one that leads where no file
        // can be), the file is created only when its path now names it: one that went elsewhere
        // goes again. One that is no longer where it went was created, and taken since by another
        // (a pending change folded in and removed, a file put in its place): that is not ours to
        // remove.
        if (leadsTo (file, written) || ! leadsTo (target, written))
            // A folder just made whose parent could not keep it may take the file along.
            return synced.outcome == WriteOutcome::done ? madeFolder : synced;

        ::unlink (target.getFullPathName().toRawUTF8());
        syncFolderOf (target);
        return failedResult (WriteFailure::refused);
    }();

    removeStaleTemporariesBeside (file, written);
    return result;
   #endif
}

WriteResult replaceFile (const juce::File& file, const FileIdentity& asRead, const juce::MemoryBlock& data)
{
    if (data.isEmpty() || ! asRead.isValid())
        return failedResult (WriteFailure::refused);

    const auto target = followLinks (file);
    const WriteResult changed { WriteOutcome::changed, WriteFailure::none };

   #if JUCE_WINDOWS
    if (! stillAsRead (target, asRead))
        return changed;

    auto failure = WriteFailure::none;
    const auto temporary = writeTemporary (target, data, failure);

    if (temporary == juce::File())
        return failedResult (failure);

    std::error_code error;

    if (! stillAsRead (target, asRead))
    {
        temporary.deleteFile();
        return changed;
    }

    // Replaces the target in one step.
    fs::rename (pathOf (temporary), pathOf (target), error);

    if (error)
        temporary.deleteFile();

    removeStaleTemporaries (folderBytesOf (file), 0);
    return error ? failedResult (failureOf (error)) : doneResult;
   #else
    if (identityOf (target) != asRead)
        return changed;

    FileIdentity written;
    auto failure = WriteFailure::none;
    const auto temporary = writeTemporary (target, data, written, failure);

    if (temporary == juce::File())
        return failedResult (failure);

    const auto result = [&]() -> WriteResult
    {
        // Looked at again just before the rename: the write took its time.
        if (identityOf (target) != asRead)
        {
            ::unlink (temporary.getFullPathName().toRawUTF8());
            return changed;
        }

        if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        {
            const auto error = errno;
            ::unlink (temporary.getFullPathName().toRawUTF8());
            return failedResult (failureOf (error));
        }

        const auto synced = syncedResult (syncFolderOf (target));

        // A link re-pointed meanwhile: the file that was read got the content, but the path leads
        // elsewhere now, to a file nobody read.
        return leadsTo (file, written) ? synced : changed;
    }();

    removeStaleTemporariesBeside (file, written);
    return result;
   #endif
}

WriteResult removeFile (const juce::File& file, const FileIdentity& asRead)
{
    if (! asRead.isValid() || identityOf (file) != asRead)
        return { WriteOutcome::changed, WriteFailure::none };

   #if JUCE_WINDOWS
    std::error_code error;
    return fs::remove (pathOf (file), error) ? doneResult : failedResult (failureOf (error));
   #else
    if (::unlink (file.getFullPathName().toRawUTF8()) != 0)
        return errno == ENOENT ? WriteResult { WriteOutcome::changed, WriteFailure::none } : failedResult (failureOf (errno));

    return syncedResult (syncFolderOf (file));
   #endif
}

SetAsideResult setAside (const juce::File& file, const FileIdentity& asRead)
{
    SetAsideResult result;

    if (asRead.isValid() && identityOf (file) != asRead)
    {
        result.outcome = WriteOutcome::changed;
        return result;
    }

    // Far more than anyone keeps; beyond that the file stays where it is.
    for (int number = 1; number <= 1000; ++number)
    {
        const auto target = file.getSiblingFile (file.getFileName() + ".set-aside-" + juce::String (number));
        int error = 0;

        switch (renameWithoutReplacing (file, target, error))
        {
            case Renamed::moved:
            {
               #if JUCE_WINDOWS
                const auto synced = doneResult;
               #else
                const auto synced = syncedResult (syncFolderOf (file));
               #endif
                result.outcome = synced.outcome;
                result.failure = synced.failure;
                result.movedTo = target;
                return result;
            }

            case Renamed::targetTaken:
                continue;

            case Renamed::failed:
               #if ! JUCE_WINDOWS
                if (error == ENOENT)
                {
                    result.outcome = WriteOutcome::changed;
                    return result;
                }

                result.failure = failureOf (error);
               #else
                result.failure = WriteFailure::refused;
               #endif
                return result;
        }
    }

    result.failure = WriteFailure::refused;
    return result;
}
} // namespace storage

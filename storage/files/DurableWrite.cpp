#include "storage/files/DurableWrite.h"

#include "storage/files/FileLinks.h"
#include "storage/files/FileSystemCalls.h"

#include <cstdio>

namespace storage
{
namespace
{
/** A new file's name in the target's folder: hidden, and never a preset's or a pending change's
    name. */
juce::File temporaryBeside (const juce::File& target)
{
    auto path = folderBytesOf (target);
    path += (path.empty() || path.back() != (char) juce::File::getSeparatorChar()) ? std::string (1, (char) juce::File::getSeparatorChar()) : std::string();
    path += ".tmp-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString();
    return fileOfBytes (path.data(), path.size());
}

#if JUCE_WINDOWS
namespace fs = std::filesystem;

fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toWideCharPointer()); }

juce::File writeTemporary (const juce::File& target, const juce::MemoryBlock& data)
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

    temporary.deleteFile();
    return {};
}

bool stillAsRead (const juce::File& file, const FileIdentity& asRead)
{
    return identityOf (file) == asRead;
}
#else
bool writeAll (int descriptor, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

/** Makes a folder's entries durable: the name a rename gave, or took away. */
void syncFolderOf (const juce::File& file)
{
    const auto folder = folderBytesOf (file);
    const int descriptor = ::open (folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
        return;

    (void) ::fsync (descriptor);
    ::close (descriptor);
}

/** A new file beside the target holding the data whole and durable, with the permissions of the
    file it is to replace when there is one; the empty path when it cannot be written. The
    identity of the new file goes to written. */
juce::File writeTemporary (const juce::File& target, const juce::MemoryBlock& data, FileIdentity& written)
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
            return {};
    }

    if (descriptor < 0)
        return {};

    // The mode asked for at creation is narrowed by the umask: the replaced file's is set as it was.
    if (replacesAFile)
        (void) ::fchmod (descriptor, mode);

    struct stat info {};
    bool ok = writeAll (descriptor, data.getData(), data.getSize()) && ::fsync (descriptor) == 0 && ::fstat (descriptor, &info) == 0;
    ok = ::close (descriptor) == 0 && ok;

    if (ok)
    {
        written = identityFrom (info);
        return temporary;
    }

    ::unlink (temporary.getFullPathName().toRawUTF8());
    return {};
}

/** True when the path leads to the file of that identity (device and inode). */
bool leadsTo (const juce::File& file, const FileIdentity& written)
{
    const auto now = identityOf (file);
    return now.isValid() && now.device == written.device && now.inode == written.inode;
}
#endif

enum class Renamed
{
    moved,
    targetTaken,
    failed
};

/** Renames unless something is at the target already: the test and the rename in one step where
    the system offers it. */
Renamed renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
   #if JUCE_WINDOWS
    std::error_code error;

    if (fs::exists (fs::symlink_status (pathOf (to), error)))
        return Renamed::targetTaken;

    // The C library's rename never replaces an existing file on Windows.
    return ::_wrename (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer()) == 0 ? Renamed::moved
                                                                                                                 : Renamed::failed;
   #else
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

   #if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return Renamed::moved;

    if (errno == EEXIST)
        return Renamed::targetTaken;

    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Renamed::failed;
   #endif

    // A file system that cannot rename so: a second name for a file never replaces anything...
    if (::link (source, target) == 0)
        return ::unlink (source) == 0 ? Renamed::moved : Renamed::failed;

    if (errno == EEXIST)
        return Renamed::targetTaken;

    // ... and for a folder or one without such names, the test, then the rename.
    struct stat info {};

    if (::lstat (target, &info) == 0 || errno != ENOENT)
        return Renamed::targetTaken;

    return std::rename (source, target) == 0 ? Renamed::moved : Renamed::failed;
   #endif
}
} // namespace

WriteOutcome createFile (const juce::File& file, const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return WriteOutcome::failed;

    // The new file goes beside the file the links end at, so that the name it takes is that one.
    const auto target = followLinks (file);

    if (const auto folder = folderBytesOf (target); ! folder.empty() && ! fileOfBytes (folder.data(), folder.size()).createDirectory())
        return WriteOutcome::failed;

   #if JUCE_WINDOWS
    const auto temporary = writeTemporary (target, data);

    if (temporary == juce::File())
        return WriteOutcome::failed;

    const auto renamed = renameWithoutReplacing (temporary, target);

    if (renamed != Renamed::moved)
        temporary.deleteFile();

    return renamed == Renamed::moved ? WriteOutcome::done : renamed == Renamed::targetTaken ? WriteOutcome::alreadyThere : WriteOutcome::failed;
   #else
    FileIdentity written;
    const auto temporary = writeTemporary (target, data, written);

    if (temporary == juce::File())
        return WriteOutcome::failed;

    switch (renameWithoutReplacing (temporary, target))
    {
        case Renamed::moved: break;
        case Renamed::targetTaken: ::unlink (temporary.getFullPathName().toRawUTF8()); return WriteOutcome::alreadyThere;
        case Renamed::failed: ::unlink (temporary.getFullPathName().toRawUTF8()); return WriteOutcome::failed;
    }

    syncFolderOf (target);

    // Whatever the links did on the way (one changed meanwhile, one that leads where no file can
    // be), the file is created only when its path now names it: one that went elsewhere goes
    // again. One that is no longer where it went was created, and taken since by another (a
    // pending change folded in and removed, a file put in its place): that is not ours to remove.
    if (leadsTo (file, written) || ! leadsTo (target, written))
        return WriteOutcome::done;

    ::unlink (target.getFullPathName().toRawUTF8());
    syncFolderOf (target);
    return WriteOutcome::failed;
   #endif
}

WriteOutcome replaceFile (const juce::File& file, const FileIdentity& asRead, const juce::MemoryBlock& data)
{
    if (data.isEmpty() || ! asRead.isValid())
        return WriteOutcome::failed;

    const auto target = followLinks (file);

   #if JUCE_WINDOWS
    if (! stillAsRead (target, asRead))
        return WriteOutcome::changed;

    const auto temporary = writeTemporary (target, data);

    if (temporary == juce::File())
        return WriteOutcome::failed;

    std::error_code error;

    if (! stillAsRead (target, asRead))
    {
        temporary.deleteFile();
        return WriteOutcome::changed;
    }

    // Replaces the target in one step.
    fs::rename (pathOf (temporary), pathOf (target), error);

    if (error)
        temporary.deleteFile();

    return error ? WriteOutcome::failed : WriteOutcome::done;
   #else
    if (identityOf (target) != asRead)
        return WriteOutcome::changed;

    FileIdentity written;
    const auto temporary = writeTemporary (target, data, written);

    if (temporary == juce::File())
        return WriteOutcome::failed;

    // Looked at again just before the rename: the write took its time.
    if (identityOf (target) != asRead)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return WriteOutcome::changed;
    }

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return WriteOutcome::failed;
    }

    syncFolderOf (target);

    // A link re-pointed meanwhile: the file that was read got the content, but the path leads
    // elsewhere now, to a file nobody read.
    return leadsTo (file, written) ? WriteOutcome::done : WriteOutcome::changed;
   #endif
}

WriteOutcome removeFile (const juce::File& file, const FileIdentity& asRead)
{
    if (! asRead.isValid() || identityOf (file) != asRead)
        return WriteOutcome::changed;

   #if JUCE_WINDOWS
    std::error_code error;
    return fs::remove (pathOf (file), error) ? WriteOutcome::done : WriteOutcome::failed;
   #else
    if (::unlink (file.getFullPathName().toRawUTF8()) != 0)
        return errno == ENOENT ? WriteOutcome::changed : WriteOutcome::failed;

    syncFolderOf (file);
    return WriteOutcome::done;
   #endif
}

juce::File setAside (const juce::File& file, const FileIdentity& asRead)
{
    if (asRead.isValid() && identityOf (file) != asRead)
        return {};

    // Far more than anyone keeps; beyond that the file stays where it is.
    for (int number = 1; number <= 1000; ++number)
    {
        const auto target = file.getSiblingFile (file.getFileName() + ".set-aside-" + juce::String (number));

        switch (renameWithoutReplacing (file, target))
        {
            case Renamed::moved:
               #if ! JUCE_WINDOWS
                syncFolderOf (file);
               #endif
                return target;
            case Renamed::targetTaken: continue;
            case Renamed::failed: return {};
        }
    }

    return {};
}
} // namespace storage

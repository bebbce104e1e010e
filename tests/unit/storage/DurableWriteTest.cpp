// The file layer's three writes (createFile, replaceFile, removeFile) and setAside: each acts on
// one file as a whole, and only on the file that was read. renameat2 and rename, with which a new
// file takes its name, are defined in this executable ahead of the C library's (passing each call
// on), and fsync, write and a folder's opening are in support/FileFaults, so that another process
// can act at the moment after one, and a disk can fail.

#include "storage/files/BoundedRead.h"
#include "storage/files/DurableWrite.h"

#include "support/DirectoryListings.h"
#include "support/FileFaults.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using storage::WriteFailure;
using storage::WriteOutcome;

std::function<void()> afterNextRename;

juce::File folder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("durable");
}

juce::MemoryBlock bytes (const char* text)
{
    return { text, std::strlen (text) };
}

void writeText (const juce::File& file, const char* text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
}

/** What the path leads to, read as the settings file and the presets are read. */
juce::String contentOf (const juce::File& file)
{
    juce::MemoryBlock read;
    return storage::readRegularFile (file, 1 << 20, read) == storage::ReadOutcome::read ? read.toString() : juce::String ("<none>");
}

storage::FileIdentity readIdentity (const juce::File& file)
{
    juce::MemoryBlock read;
    storage::FileIdentity identity;
    storage::readRegularFile (file, 1 << 20, read, &identity);
    return identity;
}

bool isLink (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

/** Every entry of the folder but those named. */
juce::StringArray othersIn (const juce::File& where, const juce::StringArray& named)
{
    juce::StringArray others;

    for (const auto& entry : where.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        if (! named.contains (entry.getFileName()))
            others.add (entry.getFileName());

    return others;
}

/** Changes that make a file another than the one read. */
struct Meddling
{
    const char* name;
    std::function<void (const juce::File&)> make;
};

std::vector<Meddling> meddlings()
{
    return {
        { "written in place, longer", [] (const juce::File& f) { writeText (f, "theirs, and longer"); } },
        { "replaced by another file of the same size and time",
          [] (const juce::File& f)
          {
              struct stat before {};
              ASSERT_EQ (::stat (f.getFullPathName().toRawUTF8(), &before), 0);
              const auto other = f.getSiblingFile ("other");
              writeText (other, "mine");
              const timespec times[2] = { before.st_atim, before.st_mtim };
              ASSERT_EQ (::utimensat (AT_FDCWD, other.getFullPathName().toRawUTF8(), times, 0), 0);
              ASSERT_EQ (::rename (other.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
          } },
        { "removed", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); } },
    };
}
} // namespace

extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static const auto next = reinterpret_cast<int (*) (int, const char*, int, const char*, unsigned int)> (::dlsym (RTLD_NEXT, "renameat2"));
    const auto result = next (fromFolder, from, toFolder, to, flags);

    if (const auto action = std::exchange (afterNextRename, nullptr))
        action();

    return result;
}

extern "C" int rename (const char* from, const char* to) noexcept
{
    static const auto next = reinterpret_cast<int (*) (const char*, const char*)> (::dlsym (RTLD_NEXT, "rename"));
    const auto result = next (from, to);

    if (const auto action = std::exchange (afterNextRename, nullptr))
        action();

    return result;
}

TEST (DurableWrite, CreateMakesTheFileAndItsFolderAndNeverReplaces)
{
    const auto file = folder().getChildFile ("new/deeper/file");
    EXPECT_EQ (storage::createFile (file, bytes ("first")), WriteOutcome::done);
    EXPECT_EQ (contentOf (file), "first");

    // Whatever is there stays: a file, a folder, a link to nothing.
    EXPECT_EQ (storage::createFile (file, bytes ("second")), WriteOutcome::alreadyThere);
    EXPECT_EQ (contentOf (file), "first");

    const auto taken = folder().getChildFile ("taken");
    ASSERT_TRUE (taken.createDirectory());
    EXPECT_EQ (storage::createFile (taken, bytes ("x")), WriteOutcome::alreadyThere);
    EXPECT_TRUE (taken.isDirectory());

    EXPECT_TRUE (othersIn (file.getParentDirectory(), { "file" }).isEmpty());
    EXPECT_TRUE (othersIn (folder(), { "new", "taken" }).isEmpty());
}

// What takes a new file's place at once (a pending change that the lock's holder folded in and
// removed, and another's of the same name) is another's: the creation is done, and leaves it be.
TEST (DurableWrite, CreateLeavesAloneWhatTakesTheNewFilesPlace)
{
    const auto file = folder().getChildFile ("file");
    const auto folded = folder().getChildFile ("folded");
    afterNextRename = [&]
    {
        EXPECT_EQ (contentOf (file), "mine");
        EXPECT_TRUE (file.moveFileTo (folded));
        writeText (file, "theirs");
    };

    EXPECT_EQ (storage::createFile (file, bytes ("mine")), WriteOutcome::done);
    EXPECT_EQ (contentOf (file), "theirs");
    EXPECT_EQ (contentOf (folded), "mine");
}

TEST (DurableWrite, EmptyDataIsNeverWritten)
{
    const auto file = folder().getChildFile ("file");
    const juce::MemoryBlock empty;

    EXPECT_EQ (storage::createFile (file, empty), WriteOutcome::failed);
    EXPECT_FALSE (file.exists());

    writeText (file, "kept");
    EXPECT_EQ (storage::replaceFile (file, readIdentity (file), empty), WriteOutcome::failed);
    EXPECT_EQ (contentOf (file), "kept");
    EXPECT_TRUE (othersIn (folder(), { "file" }).isEmpty());
}

TEST (DurableWrite, ReplaceAndRemoveActOnlyOnTheFileThatWasRead)
{
    const auto file = folder().getChildFile ("file");

    // Unchanged since it was read: replaced, keeping its permissions; then removed.
    writeText (file, "mine");
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);
    EXPECT_EQ (storage::replaceFile (file, readIdentity (file), bytes ("new")), WriteOutcome::done);
    EXPECT_EQ (contentOf (file), "new");
    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);

    EXPECT_EQ (storage::removeFile (file, readIdentity (file)), WriteOutcome::done);
    EXPECT_FALSE (file.exists());

    // Changed before the write, or while the new content is written (after it is synced).
    for (const bool whileWriting : { false, true })
    {
        for (const auto& meddling : meddlings())
        {
            SCOPED_TRACE (meddling.name);
            SCOPED_TRACE (whileWriting ? "while writing" : "before the write");
            folder().deleteRecursively();
            writeText (file, "mine");
            const auto asRead = readIdentity (file);
            juce::String after;
            const auto meddle = [&]
            {
                meddling.make (file);
                after = file.exists() ? contentOf (file) : juce::String ("<none>");
            };

            if (whileWriting)
                filefaults::afterNextSync (meddle);
            else
                meddle();

            EXPECT_EQ (storage::replaceFile (file, asRead, bytes ("new")), WriteOutcome::changed);
            EXPECT_FALSE (filefaults::waitsForSync()); // the change came while writing
            EXPECT_EQ (contentOf (file), after);
            EXPECT_EQ (storage::removeFile (file, asRead), WriteOutcome::changed);
            EXPECT_EQ (contentOf (file), after);
            EXPECT_TRUE (othersIn (folder(), { "file" }).isEmpty());
        }
    }
}

// A path that is a link stays one: a write reaches the file at the links' end; a removal takes the
// link itself, and only while it leads to the file read.
TEST (DurableWrite, ALinkStaysALink)
{
    const auto target = folder().getChildFile ("real/target");
    const auto link = folder().getChildFile ("link");
    writeText (target, "mine");
    ASSERT_EQ (::symlink ("real/target", link.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (storage::replaceFile (link, readIdentity (link), bytes ("new")), WriteOutcome::done);
    EXPECT_TRUE (isLink (link));
    EXPECT_EQ (contentOf (target), "new");

    // A link to nothing yet: the file is created where it leads.
    const auto dangling = folder().getChildFile ("dangling");
    ASSERT_EQ (::symlink ("real/later", dangling.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (storage::createFile (dangling, bytes ("created")), WriteOutcome::done);
    EXPECT_TRUE (isLink (dangling));
    EXPECT_EQ (contentOf (folder().getChildFile ("real/later")), "created");

    // Re-pointed after it was read: the other file is not the one read.
    const auto asRead = readIdentity (link);
    ASSERT_TRUE (link.deleteFile());
    ASSERT_EQ (::symlink ("real/later", link.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (storage::replaceFile (link, asRead, bytes ("lost")), WriteOutcome::changed);
    EXPECT_EQ (storage::removeFile (link, asRead), WriteOutcome::changed);
    EXPECT_EQ (contentOf (target), "new");
    EXPECT_EQ (contentOf (link), "created");

    EXPECT_EQ (storage::removeFile (link, readIdentity (link)), WriteOutcome::done);
    EXPECT_FALSE (link.exists() || isLink (link));
    EXPECT_EQ (contentOf (folder().getChildFile ("real/later")), "created");

    // Re-pointed as the new content takes its name: that reached the file read, but the path leads
    // to another now, which nobody read.
    ASSERT_EQ (::symlink ("real/target", link.getFullPathName().toRawUTF8()), 0);
    afterNextRename = [&]
    {
        ASSERT_TRUE (link.deleteFile());
        ASSERT_EQ (::symlink ("real/later", link.getFullPathName().toRawUTF8()), 0);
    };
    EXPECT_EQ (storage::replaceFile (link, readIdentity (link), bytes ("newer")), WriteOutcome::changed);
    EXPECT_FALSE (afterNextRename);
    EXPECT_EQ (contentOf (target), "newer");
    EXPECT_EQ (contentOf (link), "created");
    EXPECT_TRUE (othersIn (target.getParentDirectory(), { "target", "later" }).isEmpty());
}

TEST (DurableWrite, SetAsideNeverReplacesAndMovesOnlyWhatWasRead)
{
    const auto file = folder().getChildFile ("file");
    const auto asideName = [&] (int n) { return file.getSiblingFile ("file.set-aside-" + juce::String (n)); };
    writeText (asideName (1), "first");
    ASSERT_TRUE (asideName (2).createDirectory());
    writeText (file, "third");

    // Changed since it was looked at: stays.
    const auto asRead = readIdentity (file);
    writeText (file, "third, changed");
    EXPECT_EQ (storage::setAside (file, asRead).movedTo, juce::File());
    EXPECT_EQ (storage::setAside (file, asRead).outcome, WriteOutcome::changed);
    EXPECT_EQ (contentOf (file), "third, changed");

    const auto moved = storage::setAside (file, readIdentity (file));
    EXPECT_EQ (moved.outcome, WriteOutcome::done);
    EXPECT_EQ (moved.movedTo, asideName (3));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (contentOf (asideName (3)), "third, changed");
    EXPECT_EQ (contentOf (asideName (1)), "first");
    EXPECT_TRUE (asideName (2).isDirectory());

    // What has no identity of its own (a link to nothing) moves as it is; nothing there, nothing
    // moved.
    ASSERT_EQ (::symlink ("nowhere", file.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (storage::setAside (file, {}).movedTo, asideName (4));
    EXPECT_TRUE (isLink (asideName (4)));
    EXPECT_EQ (storage::setAside (file, {}).movedTo, juce::File());
}

namespace
{
/** The file layer's changes of what is named "file" (createFolder's a folder), each from what it
    needs there, and what it leaves when it took place. */
struct Change
{
    const char* name;
    std::function<void (const juce::File&)> prepare;
    std::function<storage::WriteResult (const juce::File&)> make;
    std::function<void (const juce::File&)> expectMade;
};

std::vector<Change> changes()
{
    const auto writeOld = [] (const juce::File& f) { writeText (f, "old"); };
    const auto holdsNew = [] (const juce::File& f) { EXPECT_EQ (contentOf (f), "new"); };

    return {
        { "createFile", [] (const juce::File&) {}, [] (const juce::File& f) { return storage::createFile (f, bytes ("new")); }, holdsNew },
        { "replaceFile", writeOld, [] (const juce::File& f) { return storage::replaceFile (f, readIdentity (f), bytes ("new")); }, holdsNew },
        { "removeFile", writeOld, [] (const juce::File& f) { return storage::removeFile (f, readIdentity (f)); },
          [] (const juce::File& f) { EXPECT_FALSE (f.exists()); } },
        { "setAside", writeOld,
          [] (const juce::File& f)
          {
              const auto aside = storage::setAside (f, readIdentity (f));
              EXPECT_EQ (aside.movedTo, aside.outcome == WriteOutcome::failed ? juce::File() : f.getSiblingFile ("file.set-aside-1"));
              return storage::WriteResult (aside);
          },
          [] (const juce::File& f)
          {
              EXPECT_FALSE (f.exists());
              EXPECT_EQ (contentOf (f.getSiblingFile ("file.set-aside-1")), "old");
          } },
        { "createFolder", [] (const juce::File&) {}, [] (const juce::File& f) { return storage::createFolder (f); },
          [] (const juce::File& f) { EXPECT_TRUE (f.isDirectory()); } },
    };
}

/** A fresh, empty folder for one case. */
juce::File freshFolder()
{
    folder().deleteRecursively();
    EXPECT_TRUE (folder().createDirectory());
    return folder();
}

/** Sets the time of what the path names (a link itself, not what it leads to) minutes back. */
void ageBy (const std::string& path, int minutes)
{
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    now.tv_sec -= (time_t) minutes * 60;
    const timespec times[2] = { now, now };
    ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void writeBytes (const std::string& path, const char* text)
{
    const int descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE (descriptor, 0) << path;
    ASSERT_EQ (::write (descriptor, text, std::strlen (text)), (ssize_t) std::strlen (text));
    ::close (descriptor);
}

/** Every name in a folder (its bytes), but "." and "..". */
std::set<std::string> namesIn (const std::string& where)
{
    std::set<std::string> names;

    if (auto* listing = ::opendir (where.c_str()))
    {
        while (const auto* entry = ::readdir (listing))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.insert (entry->d_name);

        ::closedir (listing);
    }

    return names;
}

/** The file at a path of bytes, kept as they are (a name that is not UTF-8 too). */
juce::File fileAtBytes (const std::string& path)
{
    return juce::File::createFileWithoutCheckingPath (juce::String (juce::CharPointer_UTF8 (path.data()), juce::CharPointer_UTF8 (path.data() + path.size())));
}
} // namespace

// The new file took its name (or the folder its), or the old one lost it, but the folder could not
// be synced after: after a power loss it may be as it was, so the change says so; the folder holds
// it now. So too when the folder cannot even be opened for its sync (too many open files, the
// disk). A file system that syncs no folders at all, or a folder that no one may open for reading,
// has nothing to wait for.
TEST (DurableWrite, AChangeTheFolderCannotKeepForSureIsNotDurable)
{
    const struct
    {
        bool opening;
        int error;
        WriteOutcome outcome;
        WriteFailure failure;
    } faults[] = {
        { false, EIO, WriteOutcome::notDurable, WriteFailure::diskError },
        { false, ENOSPC, WriteOutcome::notDurable, WriteFailure::noSpace },
        { false, EDQUOT, WriteOutcome::notDurable, WriteFailure::noSpace },
        { false, EINVAL, WriteOutcome::done, WriteFailure::none },
        { true, EIO, WriteOutcome::notDurable, WriteFailure::diskError },
        { true, EMFILE, WriteOutcome::notDurable, WriteFailure::diskError },
        { true, ENFILE, WriteOutcome::notDurable, WriteFailure::diskError },
        { true, ENOMEM, WriteOutcome::notDurable, WriteFailure::diskError },
        { true, EACCES, WriteOutcome::done, WriteFailure::none },
    };

    for (const auto& change : changes())
    {
        for (const auto& fault : faults)
        {
            SCOPED_TRACE (change.name);
            SCOPED_TRACE (std::string (fault.opening ? "opening: " : "sync: ") + std::strerror (fault.error));
            const auto file = freshFolder().getChildFile ("file");
            change.prepare (file);
            storage::WriteResult result;

            if (fault.opening)
            {
                const filefaults::FailingFolderOpen failing (folder(), fault.error);
                result = change.make (file);
            }
            else
            {
                const filefaults::FailingFolderSync failing (folder(), fault.error);
                result = change.make (file);
            }

            EXPECT_EQ (result.outcome, fault.outcome);
            EXPECT_EQ (result.failure, fault.failure);
            change.expectMade (file);
            EXPECT_TRUE (othersIn (folder(), { "file", "file.set-aside-1" }).isEmpty());
        }
    }
}

// The disk refuses the new content as it is written, or as it is synced before it takes the
// target's name (a failing disk, or a full one that tells only then): full, failing, or
// read-only. Nothing changes, no new file stays behind, and the outcome says why, as the user is
// told.
TEST (DurableWrite, NewContentTheDiskRefusesSaysWhyAndLeavesNothing)
{
    const struct
    {
        bool syncing;
        int error;
        WriteFailure failure;
    } errors[] = {
        { false, ENOSPC, WriteFailure::noSpace }, { false, EDQUOT, WriteFailure::noSpace }, { false, EIO, WriteFailure::diskError },
        { false, EFBIG, WriteFailure::diskError }, { false, EROFS, WriteFailure::refused }, { false, EACCES, WriteFailure::refused },
        { false, EPERM, WriteFailure::refused },   { true, EIO, WriteFailure::diskError },    { true, ENOSPC, WriteFailure::noSpace },
        { true, EDQUOT, WriteFailure::noSpace },
    };

    for (const auto& change : changes())
    {
        if (juce::String (change.name) != "createFile" && juce::String (change.name) != "replaceFile")
            continue;

        for (const auto& error : errors)
        {
            SCOPED_TRACE (change.name);
            SCOPED_TRACE (std::string (error.syncing ? "sync: " : "write: ") + std::strerror (error.error));
            const auto file = freshFolder().getChildFile ("file");
            change.prepare (file);
            const auto before = contentOf (file);
            storage::WriteResult result;

            if (error.syncing)
            {
                const filefaults::FailingFileSync failing (folder(), error.error);
                result = change.make (file);
            }
            else
            {
                const filefaults::FailingWrites failing (folder(), error.error);
                result = change.make (file);
            }

            EXPECT_EQ (result.outcome, WriteOutcome::failed);
            EXPECT_EQ (result.failure, error.failure);
            EXPECT_EQ (contentOf (file), before);
            EXPECT_TRUE (othersIn (folder(), { "file" }).isEmpty());
        }
    }
}

// A folder that refuses every change (read-only): each says so, and the file stays as it was.
TEST (DurableWrite, AFolderThatRefusesSaysSo)
{
    for (const auto& change : changes())
    {
        SCOPED_TRACE (change.name);
        const auto file = freshFolder().getChildFile ("file");
        change.prepare (file);
        const auto before = contentOf (file);
        storage::WriteResult result;

        {
            const ReadOnlyFolder readOnly (folder());

            if (! readOnly.isEffective())
                GTEST_SKIP() << "the folder cannot be made read-only here";

            result = change.make (file);
        }

        EXPECT_EQ (result.outcome, WriteOutcome::failed);
        EXPECT_EQ (result.failure, WriteFailure::refused);
        EXPECT_EQ (contentOf (file), before);
        EXPECT_TRUE (othersIn (folder(), { "file" }).isEmpty());
    }
}

// The folders a first start makes (and createFile's missing folders): each one made is synced into
// its parent, so that a power loss cannot take the folder, and the file in it, away after the
// write said done. A parent that cannot be synced leaves the folder made, and says so.
TEST (DurableWrite, EachFolderMadeIsMadeDurableInItsParent)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto deepest = folder().getChildFile ("a/b/c");

    {
        const filefaults::SyncedFolders synced;
        const auto made = storage::createFolder (deepest);
        EXPECT_EQ (made.outcome, WriteOutcome::done);
        const std::vector<std::string> parents { filefaults::realPathOf (home), filefaults::realPathOf (folder()),
                                                 filefaults::realPathOf (folder().getChildFile ("a")),
                                                 filefaults::realPathOf (folder().getChildFile ("a/b")) };
        EXPECT_EQ (synced.paths(), parents);
    }

    EXPECT_TRUE (deepest.isDirectory());

    // There already: nothing is made, and nothing synced.
    {
        const filefaults::SyncedFolders synced;
        EXPECT_EQ (storage::createFolder (deepest).outcome, WriteOutcome::done);
        EXPECT_TRUE (synced.paths().empty());
    }

    {
        const filefaults::FailingFolderSync failing (folder().getChildFile ("a"), EIO);
        const auto made = storage::createFolder (folder().getChildFile ("a/d/e"));
        EXPECT_EQ (made.outcome, WriteOutcome::notDurable);
        EXPECT_EQ (made.failure, WriteFailure::diskError);
        EXPECT_TRUE (folder().getChildFile ("a/d/e").isDirectory());

        // A new file in a new folder that its parent may lose goes with it.
        const auto file = folder().getChildFile ("a/f/file");
        const auto created = storage::createFile (file, bytes ("new"));
        EXPECT_EQ (created.outcome, WriteOutcome::notDurable);
        EXPECT_EQ (created.failure, WriteFailure::diskError);
        EXPECT_EQ (contentOf (file), "new");
    }

    // Something else where a folder is to be.
    writeText (folder().getChildFile ("plain"), "kept");

    for (const auto* path : { "plain", "plain/under" })
    {
        const auto made = storage::createFolder (folder().getChildFile (path));
        EXPECT_EQ (made.outcome, WriteOutcome::failed) << path;
        EXPECT_EQ (made.failure, WriteFailure::refused) << path;
    }

    EXPECT_EQ (contentOf (folder().getChildFile ("plain")), "kept");
}

// A save or a star stopped (killed, the power lost) between writing its new file and the rename
// leaves that file behind. The next write in the folder removes those older than any write takes,
// and nothing else: not one another instance may be writing now, nor a name, a link or a folder
// that is not such a file. In a folder as named, and in one whose name is not UTF-8.
TEST (DurableWrite, AWriteRemovesOnlyTheNewFilesStoppedWritesLeftLongAgo)
{
    const int limit = storage::staleTemporaryMinutes;
    const struct
    {
        const char* name;
        int ageMinutes;
        bool removed;
    } files[] = {
        { ".tmp-1a2b3c4d5e6f7081", 60, true },
        { ".tmp-0", limit + 1, true },
        { ".tmp-e", 24 * 60, true },
        // Another instance may still be writing these.
        { ".tmp-fedcba9876543210", 0, false },
        { ".tmp-5", limit - 1, false },
        // Not names the file layer gives.
        { ".tmp-1A2B", 60, false },
        { ".tmp-", 60, false },
        { ".tmp-12345678901234567", 60, false },
        { ".tmp-12g4", 60, false },
        { ".tmp-ab.kvtpx", 60, false },
        { ".tmp-ab ", 60, false },
        { "x.tmp-ab", 60, false },
        { "tmp-ab", 60, false },
        { ".TMP-ab", 60, false },
        { ".tmp-ab\xff", 60, false },
        { "Kick.kvtpx", 60, false },
    };

    for (const std::string folderName : { "plain", "caf\xe9" })
    {
        for (const bool replacing : { false, true })
        {
            SCOPED_TRACE (replacing ? "replaceFile" : "createFile");
            SCOPED_TRACE (folderName);
            // A folder of its own each time: a process lists one only now and then.
            const auto where = std::string (freshFolder().getFullPathName().toRawUTF8()) + "/" + folderName
                               + (replacing ? "-replaced" : "-created");
            ASSERT_EQ (::mkdir (where.c_str(), 0755), 0);
            const auto target = fileAtBytes (where + "/file");

            if (replacing)
                writeBytes (where + "/file", "old");

            for (const auto& file : files)
            {
                writeBytes (where + "/" + file.name, "left");
                ageBy (where + "/" + file.name, file.ageMinutes);
            }

            // A link and a folder of such names, as old: not the file layer's.
            writeBytes (folder().getFullPathName().toStdString() + "/elsewhere", "theirs");
            ageBy (folder().getFullPathName().toStdString() + "/elsewhere", 60);
            ASSERT_EQ (::symlink ("../elsewhere", (where + "/.tmp-abcd").c_str()), 0);
            ageBy (where + "/.tmp-abcd", 60);
            ASSERT_EQ (::mkdir ((where + "/.tmp-abce").c_str(), 0755), 0);
            writeBytes (where + "/.tmp-abce/inside", "theirs");
            ageBy (where + "/.tmp-abce", 60);

            const auto result = replacing ? storage::replaceFile (target, readIdentity (target), bytes ("new"))
                                          : storage::createFile (target, bytes ("new"));
            ASSERT_EQ (result.outcome, WriteOutcome::done);
            EXPECT_EQ (contentOf (target), "new");

            std::set<std::string> expected { "file", ".tmp-abcd", ".tmp-abce" };

            for (const auto& file : files)
                if (! file.removed)
                    expected.insert (file.name);

            EXPECT_EQ (namesIn (where), expected);
            EXPECT_EQ (contentOf (fileAtBytes (where + "/.tmp-abcd")), "theirs");
            EXPECT_TRUE (fileAtBytes (where + "/.tmp-abce/inside").existsAsFile());
        }
    }
}

// Looking for what stopped writes left costs a listing of the folder, which with thousands of
// presets takes a while: a process does it on its first write there, and not on every write.
TEST (DurableWrite, AFolderIsListedForWhatStoppedWritesLeftOnlyNowAndThen)
{
    const auto where = freshFolder().getChildFile ("listed");
    ASSERT_TRUE (where.createDirectory());
    const directorylistings::Counter listings (where);

    ASSERT_EQ (storage::createFile (where.getChildFile ("first"), bytes ("1")).outcome, WriteOutcome::done);
    EXPECT_EQ (listings.count(), 1);

    const auto left = where.getChildFile (".tmp-abc").getFullPathName().toStdString();
    writeBytes (left, "left");
    ageBy (left, 60);

    const auto first = where.getChildFile ("first");
    ASSERT_EQ (storage::replaceFile (first, readIdentity (first), bytes ("2")).outcome, WriteOutcome::done);
    ASSERT_EQ (storage::createFile (where.getChildFile ("second"), bytes ("3")).outcome, WriteOutcome::done);
    EXPECT_EQ (listings.count(), 1);
    EXPECT_TRUE (juce::File (left).existsAsFile());
}

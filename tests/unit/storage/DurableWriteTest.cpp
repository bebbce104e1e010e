// The file layer's three writes (createFile, replaceFile, removeFile) and setAside: each acts on
// one file as a whole, and only on the file that was read. renameat2 and rename, with which a new
// file takes its name, and fsync, with which its content is made durable, are defined in this
// executable ahead of the C library's (passing each call on), so that another process can act at
// the moment after one.

#include "storage/files/BoundedRead.h"
#include "storage/files/DurableWrite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using storage::WriteOutcome;

std::function<void()> afterNextRename, afterNextSync;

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

extern "C" int fsync (int descriptor)
{
    static const auto next = reinterpret_cast<int (*) (int)> (::dlsym (RTLD_NEXT, "fsync"));
    const auto result = next (descriptor);

    if (const auto action = std::exchange (afterNextSync, nullptr))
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
                afterNextSync = meddle;
            else
                meddle();

            EXPECT_EQ (storage::replaceFile (file, asRead, bytes ("new")), WriteOutcome::changed);
            EXPECT_FALSE (afterNextSync); // the change came while writing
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
    EXPECT_EQ (storage::setAside (file, asRead), juce::File());
    EXPECT_EQ (contentOf (file), "third, changed");

    EXPECT_EQ (storage::setAside (file, readIdentity (file)), asideName (3));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (contentOf (asideName (3)), "third, changed");
    EXPECT_EQ (contentOf (asideName (1)), "first");
    EXPECT_TRUE (asideName (2).isDirectory());

    // What has no identity of its own (a link to nothing) moves as it is; nothing there, nothing
    // moved.
    ASSERT_EQ (::symlink ("nowhere", file.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (storage::setAside (file, {}), asideName (4));
    EXPECT_TRUE (isLink (asideName (4)));
    EXPECT_EQ (storage::setAside (file, {}), juce::File());
}

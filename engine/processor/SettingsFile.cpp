#include "engine/processor/SettingsFile.h"

#include "engine/xml/XmlSafety.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
 #include <filesystem>
 #include <io.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace settingsfile
{
namespace
{
// JUCE's PropertiesFile: a compressed file starts "CPRP" and a zlib stream follows, a binary one
// starts "PROP"; anything else it reads as XML.
constexpr char compressedMagic[] = { 'C', 'P', 'R', 'P' };
constexpr char binaryMagic[] = { 'P', 'R', 'O', 'P' };

// How long an instance waits for another process that holds the lock.
constexpr int lockWaitMilliseconds = 5000;

bool startsWith (const juce::MemoryBlock& bytes, const char (&magic)[4])
{
    return bytes.getSize() >= 4 && std::memcmp (bytes.getData(), magic, 4) == 0;
}

/** How many bytes a compressed file expands to, counting no further than the bound allows. */
juce::int64 expandedSize (const juce::MemoryBlock& bytes)
{
    juce::GZIPDecompressorInputStream expanded (
        new juce::MemoryInputStream (static_cast<const char*> (bytes.getData()) + 4, bytes.getSize() - 4, false), true);
    juce::HeapBlock<char> buffer (64 * 1024);
    juce::int64 total = 0;

    while (total <= maximumContentBytes)
    {
        const auto got = expanded.read (buffer.get(), 64 * 1024);

        if (got <= 0)
            break;

        total += got;
    }

    return total;
}

bool isAcceptableXml (const juce::MemoryBlock& bytes)
{
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();

    if (xmlsafety::check (text, size) != xmlsafety::Verdict::wellFormed)
        return false;

    // A DOCTYPE is what makes JUCE's parser of a file open the files it names.
    const char doctype[] = "<!DOCTYPE";
    return std::search (text, text + size, doctype, doctype + sizeof (doctype) - 1) == text + size;
}

enum class Opened
{
    absent,
    read,
    refused
};

#if JUCE_WINDOWS
Opened readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto path = fs::path (file.getFullPathName().toWideCharPointer());
    const auto linkStatus = fs::symlink_status (path, error);

    if (error || linkStatus.type() == fs::file_type::not_found)
        return error && error != std::errc::no_such_file_or_directory ? Opened::refused : Opened::absent;

    const auto status = fs::status (path, error);

    if (error || status.type() != fs::file_type::regular)
        return Opened::refused;

    const auto size = fs::file_size (path, error);

    if (error || (juce::int64) size > maximumFileBytes)
        return Opened::refused;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return Opened::refused;

    in.readIntoMemoryBlock (bytes, maximumFileBytes + 1);
    return (juce::int64) bytes.getSize() > maximumFileBytes ? Opened::refused : Opened::read;
}
#else
Opened readRegularFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info {};

    if (::lstat (path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Opened::absent : Opened::refused;

    // Whatever the path names, a link followed: only a regular file is ever opened.
    if (::stat (path, &info) != 0 || ! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maximumFileBytes)
        return Opened::refused;

    // Not blocking either should something else take the file's place meanwhile: what was opened
    // is looked at again before it is read.
    const int descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return Opened::refused;

    auto result = Opened::refused;

    if (::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maximumFileBytes)
    {
        // One byte more than the bound shows a file that grew meanwhile.
        bytes.setSize ((size_t) maximumFileBytes + 1);
        size_t total = 0;

        for (;;)
        {
            const auto got = ::read (descriptor, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
            {
                result = got == 0 ? Opened::read : Opened::refused;
                break;
            }

            total += (size_t) got;

            if (total == bytes.getSize())
                break;
        }

        bytes.setSize (total);
    }

    ::close (descriptor);
    return result;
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

    if (std::filesystem::exists (std::filesystem::symlink_status (std::filesystem::path (to.getFullPathName().toWideCharPointer()), error)))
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

    // A file system that cannot rename so: the test, then the rename (the caller holds the lock
    // that every instance takes before it touches the settings folder).
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Renamed::failed;
   #endif

    struct stat info {};

    if (::lstat (target, &info) == 0 || errno != ENOENT)
        return Renamed::targetTaken;

    return std::rename (source, target) == 0 ? Renamed::moved : Renamed::failed;
   #endif
}
} // namespace

Verdict check (const juce::File& file)
{
    juce::MemoryBlock bytes;

    switch (readRegularFile (file, bytes))
    {
        case Opened::absent: return Verdict::absent;
        case Opened::refused: return Verdict::refused;
        case Opened::read: break;
    }

    if (bytes.isEmpty() || startsWith (bytes, binaryMagic))
        return Verdict::readable;

    if (startsWith (bytes, compressedMagic))
        return expandedSize (bytes) <= maximumContentBytes ? Verdict::readable : Verdict::refused;

    return isAcceptableXml (bytes) ? Verdict::readable : Verdict::refused;
}

juce::File setAside (const juce::File& file)
{
    // Far more than anyone keeps; beyond that the file stays where it is.
    for (int number = 1; number <= 1000; ++number)
    {
        const auto target = file.getSiblingFile (file.getFileName() + ".set-aside-" + juce::String (number));

        switch (renameWithoutReplacing (file, target))
        {
            case Renamed::moved: return target;
            case Renamed::targetTaken: continue;
            case Renamed::failed: return {};
        }
    }

    return {};
}

//==============================================================================
ScopedLock::ScopedLock (const juce::File& settingsFile)
{
    // The lock below belongs to a file description of this instance's own, so the instances of
    // one process wait for each other too; but where the system emulates it with POSIX record
    // locks (NFS), which belong to the process, they would not: this mutex orders the instances
    // that share the module.
    static std::mutex instancesOfThisModule;
    inProcess = std::unique_lock<std::mutex> (instancesOfThisModule);

    const auto lockFile = settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock");
    settingsFile.getParentDirectory().createDirectory();

   #if JUCE_WINDOWS
    betweenProcesses = std::make_unique<juce::InterProcessLock> (
        "TAMREL-settings-" + juce::String::toHexString (lockFile.getFullPathName().toLowerCase().hashCode64()));

    if (! betweenProcesses->enter (lockWaitMilliseconds))
        betweenProcesses.reset();
   #else
    lockDescriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info {};

    if (lockDescriptor >= 0 && (::fstat (lockDescriptor, &info) != 0 || ! S_ISREG (info.st_mode)))
    {
        ::close (lockDescriptor);
        lockDescriptor = -1;
    }

    if (lockDescriptor < 0)
        return;

    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) lockWaitMilliseconds;

    for (;;)
    {
        if (::flock (lockDescriptor, LOCK_EX | LOCK_NB) == 0)
            return;

        const bool held = errno == EWOULDBLOCK || errno == EINTR;

        if (! held || juce::Time::getMillisecondCounter() >= giveUpAt)
            break;

        juce::Thread::sleep (2);
    }

    ::close (lockDescriptor);
    lockDescriptor = -1;
   #endif
}

ScopedLock::~ScopedLock()
{
   #if JUCE_WINDOWS
    if (betweenProcesses != nullptr)
        betweenProcesses->exit();
   #else
    // Closing the only description of the file releases its lock.
    if (lockDescriptor >= 0)
        ::close (lockDescriptor);
   #endif
}
} // namespace settingsfile

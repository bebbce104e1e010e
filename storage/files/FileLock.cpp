#include "storage/files/FileLock.h"

#include "storage/files/DurableWrite.h"
#include "storage/files/FileSystemCalls.h"

#if ! JUCE_WINDOWS
 #include <sys/file.h>
#endif

namespace storage
{
FileLock::FileLock (const juce::File& lockedFile)
{
    // The lock below belongs to a file description of this instance's own, so the instances of
    // one process exclude each other too; but where the system emulates it with POSIX record
    // locks (NFS), which belong to the process, they would not: this mutex orders the instances
    // that share the module.
    static std::mutex instancesOfThisModule;
    inProcess = std::unique_lock<std::mutex> (instancesOfThisModule, std::try_to_lock);

    if (! inProcess.owns_lock())
        return;

    const auto lockFile = lockedFile.getSiblingFile (lockedFile.getFileName() + ".lock");
    // A first start makes the folder here, durable in its parent as every folder the layer makes.
    createFolder (lockedFile.getParentDirectory());

   #if JUCE_WINDOWS
    betweenProcesses = std::make_unique<juce::InterProcessLock> (
        "TAMREL-settings-" + juce::String::toHexString (lockFile.getFullPathName().toLowerCase().hashCode64()));

    held = betweenProcesses->enter (0);

    if (! held)
        betweenProcesses.reset();
   #else
    lockDescriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info {};

    if (lockDescriptor >= 0 && (::fstat (lockDescriptor, &info) != 0 || ! S_ISREG (info.st_mode)))
    {
        ::close (lockDescriptor);
        lockDescriptor = -1;
    }

    // No lock file to be had: this process's instances are still kept apart.
    if (lockDescriptor < 0)
    {
        held = true;
        return;
    }

    for (;;)
    {
        if (::flock (lockDescriptor, LOCK_EX | LOCK_NB) == 0)
        {
            held = true;
            return;
        }

        if (errno != EINTR)
            break;
    }

    // A file system without such locks is gone without, as a folder without a lock file is.
    held = errno != EWOULDBLOCK;
    ::close (lockDescriptor);
    lockDescriptor = -1;

    if (held)
        return;
   #endif

    inProcess.unlock();
}

FileLock::~FileLock()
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
} // namespace storage

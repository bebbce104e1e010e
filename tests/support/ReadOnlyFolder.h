#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <unistd.h>

/** Makes a folder read-only for the code under test; as root, also acts as an unprivileged user,
    since root writes into read-only folders. */
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folderToProtect) : folder (folderToProtect)
    {
        if (::geteuid() == 0)
        {
            // The unprivileged user must still reach the folder and read its files.
            for (auto f = folder.getParentDirectory(); f != juce::File ("/") && f.exists(); f = f.getParentDirectory())
            {
                if (f == juce::File ("/tmp"))
                    break;

                ::chmod (f.getFullPathName().toRawUTF8(), 0755);
            }

            for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
                ::chmod (file.getFullPathName().toRawUTF8(), 0644);
        }

        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);

        if (::geteuid() == 0)
            switchedUser = ::seteuid (65534) == 0;
    }

    ~ReadOnlyFolder()
    {
        if (switchedUser)
            (void) ::seteuid (0);

        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }

    /** False when the folder cannot be protected here (root without a way to drop privileges). */
    bool isEffective() const { return ::geteuid() != 0 || switchedUser; }

private:
    juce::File folder;
    bool switchedUser = false;
};

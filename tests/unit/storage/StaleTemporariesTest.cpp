// What stopped writes left is removed only from the plug-in's own folders: the folder of the path
// the plug-in names (the user preset folder, the settings folder), never one that a link leads a
// write into, which is another program's.

#include "engine/processor/KestroveProcessor.h"
#include "presets/PresetFolders.h"
#include "settings/SettingsFile.h"
#include "unit/presets/PresetTestSupport.h"
#include "unit/settings/StoredFavourites.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Another program's folder, one for each case: a process lists a folder only now and then. */
juce::File foreignFolder (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere").getChildFile (name);
}

/** A file as a stopped write leaves it, hours old. */
void leaveOldTemporary (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("left", false, false, nullptr));
    timespec then {};
    ::clock_gettime (CLOCK_REALTIME, &then);
    then.tv_sec -= 3 * 60 * 60;
    const timespec times[2] = { then, then };
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
}

bool isLink (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

Preset* presetNamed (PresetManager& manager, const juce::String& name)
{
    for (auto* preset : manager.getPresets())
        if (preset->name == name)
            return preset;

    return nullptr;
}

/** A file of the plug-in's that is a link into the foreign folder, and how the plug-in writes it. */
struct LinkedFile
{
    const char* name;
    /** The path the plug-in names. */
    std::function<juce::File()> path;
    /** Lays out the file the link leads to. */
    std::function<void (const juce::File& target)> prepare;
    /** Writes it as a user does, through the link; true when written. */
    std::function<bool (KestroveProcessor&)> write;
};

/** The settings file first: the first instance of a home writes "appName" into a new settings
    file, which lists the settings folder for this process for a few minutes. */
std::vector<LinkedFile> linkedFiles()
{
    return {
        { "the settings file, a star stored",
          [] { return SettingsFile::defaultLocation(); },
          [] (const juce::File& target) { storedfavourites::writeSettings (target, storedfavourites::favouritesOf ("FACTORY/TECHNO\n")); },
          [] (KestroveProcessor& processor)
          {
              processor.prepareToPlay (44100.0, 64);
              auto& manager = *processor.presetManager;
              auto* zap = presetNamed (manager, "ZAP");

              if (zap == nullptr)
                  return false;

              zap->setFavourite (true);
              return manager.saveFavourites() == FavouritesSaveResult::written;
          } },
        { "a user preset saved over",
          [] { return getUserPresetFolder ("Presets").getChildFile ("Mine.kvtpx"); },
          [] (const juce::File& target)
          { ASSERT_TRUE (target.replaceWithText (presettest::presetDocument ({ { "KickTune", "40" } }), false, false, nullptr)); },
          [] (KestroveProcessor& processor)
          {
              auto& manager = *processor.presetManager;
              manager.rescanUserPresets();
              auto* mine = presetNamed (manager, "MINE");
              return mine != nullptr && manager.loadPreset (mine) && manager.savePreset ("MINE", { "Kick" }) == PresetSaveResult::saved;
          } },
    };
}
} // namespace

// A preset file or a settings file that is a link into another program's folder (a dotfile
// manager's, a synced folder) is written through it; that folder's hours-old ".tmp-" files are not
// the plug-in's and stay, while those in the plug-in's own folder go.
TEST (StaleTemporaries, AWriteThroughALinkSweepsOnlyThePluginsOwnFolder)
{
    for (const auto& linked : linkedFiles())
    {
        SCOPED_TRACE (linked.name);
        const auto foreign = foreignFolder (linked.name);
        ASSERT_TRUE (foreign.createDirectory());
        const auto target = foreign.getChildFile ("target");
        linked.prepare (target);
        const auto before = target.loadFileAsString();

        const auto path = linked.path();
        const auto ownFolder = path.getParentDirectory();
        ASSERT_TRUE (ownFolder.createDirectory());
        path.deleteFile();
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), path.getFullPathName().toRawUTF8()), 0);

        const juce::StringArray theirs { ".tmp-0a1b2c3d", ".tmp-1f2e3d4c" };

        for (const auto& name : theirs)
            leaveOldTemporary (foreign.getChildFile (name));

        leaveOldTemporary (ownFolder.getChildFile (".tmp-9a8b7c6d"));

        {
            KestroveProcessor processor;
            EXPECT_TRUE (linked.write (processor));
        }

        EXPECT_TRUE (isLink (path));
        EXPECT_NE (target.loadFileAsString(), before);

        for (const auto& name : theirs)
            EXPECT_TRUE (foreign.getChildFile (name).existsAsFile()) << name;

        EXPECT_FALSE (ownFolder.getChildFile (".tmp-9a8b7c6d").exists());
    }
}

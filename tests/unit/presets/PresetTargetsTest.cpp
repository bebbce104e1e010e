// Restores, saves and deletes reach the preset they name and no other: a restored project whose
// preset is not here loads none, a project's file that came after the list was made is found, and
// of the files directly in the product folder only the one of the exact name goes.

#include "PresetTestSupport.h"

#include "support/DirectoryListings.h"
#include "support/StateBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

using namespace presettest;

namespace
{
/** The plug-in's bytes of a state that names a preset (and its file, when given), with KickTune. */
juce::MemoryBlock stateNaming (const juce::String& presetName, const juce::String& presetFile, bool modified, int kickTune)
{
    return stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\"" + presetName
                          + "\" HasPresetBeenModified=\"" + (modified ? "1" : "0") + "\""
                          + (presetFile.isEmpty() ? juce::String() : " PresetFile=\"" + presetFile + "\"")
                          + "><PARAM id=\"KickTune\" value=\"" + juce::String (kickTune) + "\"/></Parameters>");
}

void restore (PluginProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

juce::File presetFileWithTune (const juce::File& file, int kickTune)
{
    return writeFile (file, presetDocument ({ { "KickTune", juce::String (kickTune) } }));
}

Preset* presetOfFile (PresetManager& manager, const juce::File& file)
{
    for (auto* preset : manager.getPresets())
        if (preset->type == presetTypeUser && preset->filePath == file.getFullPathName())
            return preset;

    return nullptr;
}
} // namespace

// The host restores a project whose preset this machine does not have (a shared project, an undo
// past a delete, a file that is gone while another lists under its name): no preset is loaded, so a
// later save has nothing to write over; the state keeps the project's name, file and flag; the
// preset that was loaded before is not touched.
TEST (PresetTargets, ARestoredProjectWhosePresetIsNotHereLoadsNone)
{
    const auto victim = presetFileWithTune (userPresetFolder().getChildFile ("Victim.kvtpx"), 84);
    const auto victimBefore = victim.loadFileAsString();

    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;

    const struct
    {
        const char* label;
        juce::String name, file;
        bool modified;
    } cases[] = {
        { "its name alone", "FRIEND", {}, false },
        { "its own file, modified", "FRIEND", "Presets/Friend.kvtpx", true },
        // Victim.kvtpx lists as VICTIM, but is not the project's file.
        { "a listed name, another file", "VICTIM", "Presets/VICTIM.kvtpx", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (manager.selectPresetByName ("DEFAULT", true));
        ASSERT_TRUE (manager.loadPreset (findPreset (manager, "VICTIM", presetTypeUser)));

        restore (processor, stateNaming (c.name, c.file, c.modified, 36));

        EXPECT_EQ (manager.getLoadedPreset(), nullptr);
        EXPECT_EQ (manager.getCurrentPreset().kind, CurrentPreset::Kind::notHere);
        EXPECT_EQ (manager.getCurrentPresetName(), c.name);
        EXPECT_EQ (manager.isModified(), c.modified);
        EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 36.0f);

        const auto saved = savedState (processor);
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getStringAttribute ("PresetName"), c.name);
        EXPECT_EQ (saved->getBoolAttribute ("HasPresetBeenModified"), c.modified);
        EXPECT_EQ (saved->getStringAttribute ("PresetFile"), c.file);

        // Nothing to delete, and nothing was written.
        EXPECT_EQ (manager.deletePreset (manager.getLoadedPreset()), PresetDeleteResult::notDeleted);
        EXPECT_EQ (victim.loadFileAsString(), victimBefore);
        EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    // A preset loaded afterwards is what the state names again.
    ASSERT_TRUE (manager.selectPresetByName ("DEEP", true));
    const auto saved = savedState (processor);
    EXPECT_EQ (saved->getStringAttribute ("PresetName"), "DEEP");
    EXPECT_FALSE (saved->hasAttribute ("PresetFile"));
}

// A project's reference that names no file this machine can have (in a sub-folder, a zero byte or a
// separator encoded, a byte outside ASCII, the folder alone) is kept as it was read: the state saved
// then names it again, and restoring that state loads none again, so that Victim.kvtpx, which lists
// under the project's name, never becomes current and nothing saves over it.
TEST (PresetTargets, AReferenceThatResolvesToNoFileHereIsKeptAsRead)
{
    const auto victim = presetFileWithTune (userPresetFolder().getChildFile ("Victim.kvtpx"), 70);
    const auto victimBefore = victim.loadFileAsString();

    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;

    const struct
    {
        const char* label;
        std::string reference;
        juce::String asRead;
    } cases[] = {
        { "a sub-folder", "Presets/sub/Victim.kvtpx", "Presets/sub/Victim.kvtpx" },
        { "a zero byte", "Presets/Victim%00.kvtpx", "Presets/Victim%00.kvtpx" },
        { "a separator", "Presets/%2E%2E%2FPresets%2FVictim.kvtpx", "Presets/%2E%2E%2FPresets%2FVictim.kvtpx" },
        { "a back slash", "Presets/Victim%5C.kvtpx", "Presets/Victim%5C.kvtpx" },
        { "UTF-8 outside ASCII", "Presets/Vict\xc3\xadm.kvtpx", juce::String::fromUTF8 ("Presets/Vict\xc3\xadm.kvtpx") },
        { "a byte that is not UTF-8", "Presets/Victim\x80.kvtpx", juce::String::fromUTF8 ("Presets/Victim\xc2\x80.kvtpx") },
        { "the folder alone", "Presets/", "Presets/" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (manager.loadPreset (findPreset (manager, "VICTIM", presetTypeUser)));

        restore (processor, stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\"VICTIM\" "
                                           "HasPresetBeenModified=\"0\" PresetFile=\""
                                           + c.reference + "\"><PARAM id=\"KickTune\" value=\"67\"/></Parameters>"));

        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (round);
            EXPECT_EQ (manager.getLoadedPreset(), nullptr);
            EXPECT_EQ (manager.getCurrentPreset().kind, CurrentPreset::Kind::notHere);

            const auto saved = savedState (processor);
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (saved->getStringAttribute ("PresetName"), "VICTIM");
            EXPECT_EQ (saved->getStringAttribute ("PresetFile"), c.asRead);

            // The saved state, restored as a reopened project is.
            juce::MemoryBlock bytes;
            juce::AudioProcessor::copyXmlToBinary (*saved, bytes);
            restore (processor, bytes);
        }

        EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 67.0f);
        EXPECT_EQ (manager.deletePreset (manager.getLoadedPreset()), PresetDeleteResult::notDeleted);
        EXPECT_EQ (victim.loadFileAsString(), victimBefore);
    }
}

// The list was made when the folder held Kick.kvtpx alone; KICK.kvtpx came after (another
// instance, a copy). A project saved on KICK.kvtpx goes on with that file: saving over writes it
// and deleting removes it, and Kick.kvtpx, which lists alike, stays as it was.
TEST (PresetTargets, AProjectsFileThatCameAfterTheListIsFound)
{
    const auto older = userPresetFolder().getChildFile ("Kick.kvtpx");
    const auto newer = userPresetFolder().getChildFile ("KICK.kvtpx");

    const struct
    {
        const char* label;
        std::function<bool (PresetManager&)> act;
        bool newerStays;
    } actions[] = {
        { "saving over", [] (PresetManager& manager) { return manager.savePreset ("KICK", {}) == PresetSaveResult::saved; }, true },
        { "deleting", [] (PresetManager& manager) { return manager.deletePreset (manager.getLoadedPreset()) == PresetDeleteResult::deleted; }, false },
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.label);
        userPresetFolder().deleteRecursively();
        presetFileWithTune (older, 40);
        const auto olderBefore = older.loadFileAsString();

        FixtureProcessor processor (factoryNamesArchive());
        auto& manager = *processor.presetManager;
        ASSERT_NE (findPreset (manager, "KICK", presetTypeUser), nullptr);

        presetFileWithTune (newer, 60);
        const auto newerBefore = newer.loadFileAsString();
        restore (processor, stateNaming ("KICK", "Presets/KICK.kvtpx", false, 60));

        ASSERT_NE (manager.getLoadedPreset(), nullptr);
        EXPECT_EQ (manager.getLoadedPreset()->filePath, newer.getFullPathName());

        setValue (processor, "KickTune", 70.0f);
        ASSERT_TRUE (action.act (manager));

        EXPECT_EQ (older.loadFileAsString(), olderBefore);
        EXPECT_EQ (newer.existsAsFile(), action.newerStays);

        if (action.newerStays)
        {
            EXPECT_NE (newer.loadFileAsString(), newerBefore);
        }
    }
}

// Two files directly in the product folder that list alike, Kick.kvtpx and KICK.kvtpx: saving over
// the one that is loaded moves that one into the presets folder, and the other stays. A save over,
// or a delete of, a preset of the presets folder leaves the product folder's file of its name,
// which the user never loaded: it lists again once the presets folder's file is gone.
TEST (PresetTargets, OfTheProductFolderOnlyTheFileTheUserLoadedGoes)
{
    const auto kick = productFolder().getChildFile ("Kick.kvtpx");
    const auto upperKick = productFolder().getChildFile ("KICK.kvtpx");

    for (const auto& [loaded, other] : { std::pair { kick, upperKick }, std::pair { upperKick, kick } })
    {
        SCOPED_TRACE (loaded.getFileName());
        productFolder().deleteRecursively();
        presetFileWithTune (kick, 50);
        presetFileWithTune (upperKick, 60);
        const auto otherBefore = other.loadFileAsString();

        FixtureProcessor processor (factoryNamesArchive());
        auto& manager = *processor.presetManager;
        ASSERT_TRUE (manager.loadPreset (presetOfFile (manager, loaded)));
        setValue (processor, "KickTune", 70.0f);
        ASSERT_EQ (manager.saveLoadedPreset ({}), PresetSaveResult::saved);

        EXPECT_EQ (other.loadFileAsString(), otherBefore);
        EXPECT_FALSE (loaded.exists());

        const auto moved = userPresetFolder().getChildFile (loaded.getFileName());
        ASSERT_NE (manager.getLoadedPreset(), nullptr);
        EXPECT_EQ (manager.getLoadedPreset()->filePath, moved.getFullPathName());
        EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 70.0f);
        EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);

        // The other lists alike, and is still listed: only a file of exactly its name hides it.
        EXPECT_NE (presetOfFile (manager, other), nullptr);
    }

    // Presets/Kick.kvtpx hides product/Kick.kvtpx, of its exact name; saving over it and deleting
    // it leave both product folder files as they were, and Kick.kvtpx lists again.
    productFolder().deleteRecursively();
    const auto presetsKick = presetFileWithTune (userPresetFolder().getChildFile ("Kick.kvtpx"), 40);
    presetFileWithTune (kick, 50);
    presetFileWithTune (upperKick, 60);
    const auto kickBefore = kick.loadFileAsString();
    const auto upperBefore = upperKick.loadFileAsString();

    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;
    ASSERT_EQ (presetOfFile (manager, kick), nullptr);
    ASSERT_TRUE (manager.loadPreset (presetOfFile (manager, presetsKick)));
    setValue (processor, "KickTune", 70.0f);
    ASSERT_EQ (manager.savePreset ("KICK", {}), PresetSaveResult::saved);
    EXPECT_EQ (kick.loadFileAsString(), kickBefore);

    ASSERT_EQ (manager.deletePreset (manager.getLoadedPreset()), PresetDeleteResult::deleted);
    EXPECT_FALSE (presetsKick.exists());
    EXPECT_EQ (kick.loadFileAsString(), kickBefore);
    EXPECT_EQ (upperKick.loadFileAsString(), upperBefore);
    ASSERT_NE (presetOfFile (manager, kick), nullptr);
    EXPECT_NE (presetOfFile (manager, upperKick), nullptr);

    ASSERT_TRUE (manager.loadPreset (presetOfFile (manager, kick)));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 50.0f);
}

// SAVE acts on the loaded file, never on one that lists alike: a file of the product folder and
// one of Presets that are twins (in case, Latin-1 against UTF-8, NFC against NFD, either way
// round). Whichever is loaded, SAVE writes its own file alone: one of Presets in place, one of the
// product folder moved into Presets under its own name as a new file. The other keeps its bytes.
TEST (PresetTargets, SaveWritesTheLoadedFileNeverItsTwin)
{
    const struct
    {
        const char* label;
        std::string productName, presetsName;
    } twins[] = {
        { "case", "KICK", "Kick" },
        { "case, the other way", "Kick", "KICK" },
        { "Latin-1 against UTF-8", "Caf\xe9", "Caf\xc3\xa9" },
        { "UTF-8 against Latin-1", "Caf\xc3\xa9", "Caf\xe9" },
        { "NFC against NFD", "Caf\xc3\xa9", "Cafe\xcc\x81" },
        { "NFD against NFC", "Cafe\xcc\x81", "Caf\xc3\xa9" },
    };

    const auto tuneOf = [] (const std::filesystem::path& path)
    {
        return juce::String (readBytes (path)).fromFirstOccurrenceOf ("<key>KickTune</key>", false, false).upToFirstOccurrenceOf ("</", false, false).trim();
    };

    for (const auto& twin : twins)
    {
        for (const bool productLoaded : { true, false })
        {
            SCOPED_TRACE (juce::String (twin.label) + (productLoaded ? ", the product folder's loaded" : ", the Presets one loaded"));
            productFolder().deleteRecursively();
            const auto product = rawPath (productFolder(), twin.productName + ".kvtpx");
            const auto inPresets = rawPath (userPresetFolder(), twin.presetsName + ".kvtpx");
            writeBytes (product, presetDocument ({ { "KickTune", "61" } }));
            writeBytes (inPresets, presetDocument ({ { "KickTune", "50" } }));
            const auto productBefore = readBytes (product), presetsBefore = readBytes (inPresets);

            FixtureProcessor processor (factoryNamesArchive());
            auto& manager = *processor.presetManager;
            const auto loadedPath = productLoaded ? product : inPresets;
            Preset* loaded = nullptr;

            for (auto* preset : manager.getPresets())
                if (preset->type == presetTypeUser && utf8Of (preset->filePath) == loadedPath.string())
                    loaded = preset;

            ASSERT_NE (loaded, nullptr);
            ASSERT_TRUE (manager.loadPreset (loaded));
            setValue (processor, "KickTune", 70.0f);
            ASSERT_EQ (manager.saveLoadedPreset ({}), PresetSaveResult::saved);

            const auto written = rawPath (userPresetFolder(), (productLoaded ? twin.productName : twin.presetsName) + ".kvtpx");
            EXPECT_EQ (tuneOf (written), "<real>70");
            ASSERT_NE (manager.getLoadedPreset(), nullptr);
            EXPECT_EQ (std::string (utf8Of (manager.getLoadedPreset()->filePath)), written.string());
            EXPECT_FALSE (manager.isModified());

            if (productLoaded)
            {
                EXPECT_FALSE (std::filesystem::exists (product));
                EXPECT_EQ (readBytes (inPresets), presetsBefore);
            }
            else
            {
                EXPECT_EQ (readBytes (product), productBefore);
            }
        }
    }
}

// A save over the loaded preset and its delete act on its file as it was loaded: once another
// instance saved over it, the file is kept as that one left it and the user is told; a second save
// (or delete) then acts on it as it is now. The move of a product-folder preset into the presets
// folder creates its file there and never replaces one that came meanwhile.
TEST (PresetTargets, SavesAndDeletesActOnlyOnTheFileAsItWasLoaded)
{
    const auto mine = presetFileWithTune (userPresetFolder().getChildFile ("Mine.kvtpx"), 40);
    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;

    const auto tuneOf = [] (const juce::File& file)
    {
        return file.loadFileAsString().fromFirstOccurrenceOf ("<key>KickTune</key>", false, false).upToFirstOccurrenceOf ("</", false, false).trim();
    };

    // Saving over.
    ASSERT_TRUE (manager.loadPreset (findPreset (manager, "MINE", presetTypeUser)));
    presetFileWithTune (mine, 90);
    setValue (processor, "KickTune", 70.0f);
    EXPECT_EQ (manager.saveLoadedPreset ({}), PresetSaveResult::fileChanged);
    EXPECT_EQ (tuneOf (mine), "<real>90");
    EXPECT_TRUE (manager.isModified());
    ASSERT_EQ (manager.saveLoadedPreset ({}), PresetSaveResult::saved);
    EXPECT_EQ (tuneOf (mine), "<real>70");

    // Deleting.
    presetFileWithTune (mine, 91);
    EXPECT_EQ (manager.deletePreset (manager.getLoadedPreset()), PresetDeleteResult::fileChanged);
    EXPECT_EQ (tuneOf (mine), "<real>91");
    EXPECT_EQ (manager.deletePreset (manager.getLoadedPreset()), PresetDeleteResult::deleted);
    EXPECT_FALSE (mine.exists());

    // The move into the presets folder.
    const auto snare = presetFileWithTune (productFolder().getChildFile ("Snare.kvtpx"), 54);
    manager.rescanUserPresets();
    ASSERT_TRUE (manager.loadPreset (presetOfFile (manager, snare)));
    const auto saved = presetFileWithTune (userPresetFolder().getChildFile ("Snare.kvtpx"), 99);
    setValue (processor, "KickTune", 71.0f);
    EXPECT_EQ (manager.saveLoadedPreset ({}), PresetSaveResult::movedNameTaken);
    EXPECT_EQ (tuneOf (snare), "<real>54");
    EXPECT_EQ (tuneOf (saved), "<real>99");
    EXPECT_NE (presetOfFile (manager, saved), nullptr);

    // Saving under the name of a preset that is not loaded, once the user was asked about
    // replacing it: its file as it was when asked. Another instance saved over it meanwhile, so
    // nothing is written; asked again, it is replaced.
    const auto theirs = presetFileWithTune (userPresetFolder().getChildFile ("Theirs.kvtpx"), 60);
    ASSERT_TRUE (manager.savingWouldReplace ("theirs"));
    presetFileWithTune (theirs, 61);
    setValue (processor, "KickTune", 72.0f);
    EXPECT_EQ (manager.savePreset ("theirs", {}), PresetSaveResult::fileChanged);
    EXPECT_EQ (tuneOf (theirs), "<real>61");
    ASSERT_TRUE (manager.savingWouldReplace ("theirs"));
    EXPECT_EQ (manager.savePreset ("theirs", {}), PresetSaveResult::saved);
    EXPECT_EQ (tuneOf (theirs), "<real>72");
}

// A restore of a project whose file is not here, and a browser's opening, list the folders again
// only when they changed since they were last listed, not each time; the file that came since is
// then listed, and the restore goes on with it.
TEST (PresetTargets, TheFoldersAreListedAgainOnlyWhenTheyChanged)
{
    const struct
    {
        const char* label;
        bool restores;
    } looks[] = { { "a restore", true }, { "a browser's opening", false } };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.label);
        userPresetFolder().deleteRecursively();
        presetFileWithTune (userPresetFolder().getChildFile ("Kick.kvtpx"), 40);

        // Folders whose times lie in the past, as a user's do: the clock that stamps them is coarse.
        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours (1);

        for (const auto& folder : { userPresetFolder(), productFolder() })
            std::filesystem::last_write_time (folder.getFullPathName().toStdString(), past);

        FixtureProcessor processor (factoryNamesArchive());
        auto& manager = *processor.presetManager;
        ASSERT_NE (findPreset (manager, "KICK", presetTypeUser), nullptr);

        const auto lookAgain = [&]
        {
            if (look.restores)
                restore (processor, stateNaming ("GONE", "Presets/Gone.kvtpx", false, 36));
            else
                manager.rescanUserPresetsIfChanged();
        };

        const directorylistings::Counter listings (userPresetFolder());

        for (int i = 0; i < 3; ++i)
            lookAgain();

        EXPECT_EQ (listings.count(), 0);

        const auto gone = presetFileWithTune (userPresetFolder().getChildFile ("Gone.kvtpx"), 45);
        lookAgain();
        EXPECT_EQ (listings.count(), 1);
        EXPECT_NE (findPreset (manager, "GONE", presetTypeUser), nullptr);

        if (look.restores)
        {
            ASSERT_NE (manager.getLoadedPreset(), nullptr);
            EXPECT_EQ (manager.getLoadedPreset()->filePath, gone.getFullPathName());
        }
    }
}

namespace
{
/** Sets a folder's times to the moment given, as its file system keeps them. */
void setFolderTime (const juce::File& folder, const timespec& moment)
{
    const timespec times[2] = { moment, moment };
    ASSERT_EQ (::utimensat (AT_FDCWD, folder.getFullPathName().toRawUTF8(), times, 0), 0);
}
} // namespace

// A folder on FAT (a USB stick, a card) keeps its time in steps of 2 seconds, and its size stays 0:
// another instance's save within the step that the listing's folder time stood in leaves the
// folder as it was listed. A listing made within a step of the folder's time does not vouch for
// it: the browser's next opening lists the folder again and shows the new file.
TEST (PresetTargets, ASaveWithinTheStepOfACoarseFolderClockIsSeen)
{
    const struct
    {
        const char* label;
        std::function<juce::File()> folder;
    } folders[] = { { "the user preset folder", [] { return userPresetFolder(); } }, { "the product folder", [] { return productFolder(); } } };

    for (const auto& where : folders)
    {
        SCOPED_TRACE (where.label);
        userPresetFolder().deleteRecursively();
        presetFileWithTune (userPresetFolder().getChildFile ("Kick.kvtpx"), 40);

        FixtureProcessor processor (factoryNamesArchive());
        auto& manager = *processor.presetManager;
        ASSERT_NE (findPreset (manager, "KICK", presetTypeUser), nullptr);

        // The folders' time, a second and a half before they are listed.
        timespec stepStart {};
        ::clock_gettime (CLOCK_REALTIME, &stepStart);
        stepStart.tv_sec -= stepStart.tv_nsec >= 500000000 ? 1 : 2;
        stepStart.tv_nsec = (stepStart.tv_nsec + 500000000) % 1000000000;

        for (const auto& folder : { userPresetFolder(), productFolder() })
            setFolderTime (folder, stepStart);

        manager.rescanUserPresets();

        // Another instance saves within the same step: the folder's time shows no change.
        presetFileWithTune (where.folder().getChildFile ("Theirs.kvtpx"), 45);
        setFolderTime (where.folder(), stepStart);

        EXPECT_TRUE (manager.rescanUserPresetsIfChanged());
        EXPECT_NE (findPreset (manager, "THEIRS", presetTypeUser), nullptr);
    }
}

// Restores, saves and deletes reach the preset they name and no other: a restored project whose
// preset is not here loads none, a project's file that came after the list was made is found, and
// of the files directly in the product folder only the one of the exact name goes.

#include "PresetTestSupport.h"

#include "support/StateBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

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
// past a delete): no preset is loaded, so a later save has nothing to write over; the state keeps
// the project's name, file and flag; the preset that was loaded before is not touched.
TEST (PresetTargets, ARestoredProjectWhosePresetIsNotHereLoadsNone)
{
    const auto victim = presetFileWithTune (userPresetFolder().getChildFile ("Victim.kvtpx"), 84);
    const auto victimBefore = victim.loadFileAsString();

    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;

    const struct
    {
        const char* label;
        juce::String file;
        bool modified;
    } cases[] = {
        { "its name alone", {}, false },
        { "its own file, modified", "Presets/Friend.kvtpx", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (manager.selectPresetByName ("DEFAULT", true));
        ASSERT_TRUE (manager.loadPreset (findPreset (manager, "VICTIM", presetTypeUser)));

        restore (processor, stateNaming ("FRIEND", c.file, c.modified, 36));

        EXPECT_EQ (manager.getLoadedPreset(), nullptr);
        EXPECT_EQ (manager.presetModified.load(), c.modified);
        EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 36.0f);

        const auto saved = savedState (processor);
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getStringAttribute ("PresetName"), "FRIEND");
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
// the one that is loaded moves that one into the presets folder, and the other stays; deleting a
// preset of the presets folder removes its own namesake in the product folder, not the other.
TEST (PresetTargets, OfTheProductFolderOnlyTheFileOfTheExactNameGoes)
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
        ASSERT_EQ (manager.savePreset ("KICK", {}), PresetSaveResult::saved);

        EXPECT_EQ (other.loadFileAsString(), otherBefore);
        EXPECT_FALSE (loaded.exists());

        const auto moved = userPresetFolder().getChildFile (loaded.getFileName());
        ASSERT_NE (manager.getLoadedPreset(), nullptr);
        EXPECT_EQ (manager.getLoadedPreset()->filePath, moved.getFullPathName());
        EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 70.0f);
        EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    // Presets/Kick.kvtpx hides both; deleting it takes product/Kick.kvtpx along, and KICK.kvtpx
    // stays (and is listed now).
    productFolder().deleteRecursively();
    presetFileWithTune (userPresetFolder().getChildFile ("Kick.kvtpx"), 40);
    presetFileWithTune (kick, 50);
    presetFileWithTune (upperKick, 60);
    const auto upperBefore = upperKick.loadFileAsString();

    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;
    ASSERT_EQ (manager.deletePreset (presetOfFile (manager, userPresetFolder().getChildFile ("Kick.kvtpx"))), PresetDeleteResult::deleted);

    EXPECT_FALSE (kick.exists());
    EXPECT_EQ (upperKick.loadFileAsString(), upperBefore);
    EXPECT_NE (presetOfFile (manager, upperKick), nullptr);
}

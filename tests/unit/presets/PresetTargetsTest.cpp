// Restores, saves and deletes reach the preset they name and no other: of the files directly in
// the product folder only the one of the exact name goes.

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace presettest;

namespace
{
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
    ASSERT_TRUE (manager.deletePreset (presetOfFile (manager, userPresetFolder().getChildFile ("Kick.kvtpx"))));

    EXPECT_FALSE (kick.exists());
    EXPECT_EQ (upperKick.loadFileAsString(), upperBefore);
    EXPECT_NE (presetOfFile (manager, upperKick), nullptr);
}

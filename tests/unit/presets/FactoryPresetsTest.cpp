#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace presettest;

TEST (FactoryPresets, ListIsDefaultThenTheThirtyFactoryPresetsInNameOrder)
{
    KestroveProcessor processor;
    auto& manager = *processor.presetManager;

    EXPECT_EQ (namesOf (manager.getPacks()), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "FACTORY" }));
    EXPECT_EQ (manager.getPacks()[3]->presetCount, 30u);
    EXPECT_EQ (manager.getUserPack()->displayName, "User Presets");
    EXPECT_EQ (manager.getUserPack()->description, "Your own amazing presets!");
    EXPECT_FALSE (manager.getUserPack()->image.isNull());

    EXPECT_EQ (namesOf (manager.getPresets()), defaultThenSortedFactoryNames());

    for (size_t i = 1; i < manager.getPresets().size(); ++i)
    {
        EXPECT_EQ (manager.getPresets()[i]->type, presetTypeArchive);
        EXPECT_EQ (manager.getPresets()[i]->pack, manager.getPacks()[3]);
        EXPECT_EQ (manager.getPresets()[i]->packNames, (std::vector<juce::String> { "ALL", "FACTORY" }));
    }
}

TEST (FactoryPresets, EveryPresetLoadsWithFiniteInRangeValues)
{
    KestroveProcessor processor;
    auto& manager = *processor.presetManager;
    auto* list = processor.getParameterList();

    const auto presets = manager.getPresets();

    for (auto* preset : std::vector<Preset*> (presets.begin() + 1, presets.end()))
    {
        SCOPED_TRACE (preset->name.toStdString());
        ASSERT_TRUE (manager.loadPreset (preset));
        EXPECT_FALSE (manager.presetModified.load());

        for (const auto* parameter : list->all)
        {
            const auto value = valueOf (processor, parameter->name);
            EXPECT_TRUE (std::isfinite (value)) << parameter->name;
            EXPECT_GE (value, parameter->minimum) << parameter->name;
            EXPECT_LE (value, parameter->maximum) << parameter->name;
        }
    }
}

TEST (FactoryPresets, TechnoLacksKickVolumeAndKeepsTheDefault)
{
    KestroveProcessor processor;
    auto& manager = *processor.presetManager;
    const auto defaultVolume = valueOf (processor, "KickVolume");

    ASSERT_TRUE (manager.selectPresetByName ("Distortion", true));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickVolume"), -8.0f);

    ASSERT_TRUE (manager.selectPresetByName ("Techno", true));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickVolume"), defaultVolume);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 36.91f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Groove"), 68.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Step12"), 48.901947f);

    ASSERT_TRUE (manager.selectPresetByName ("The Gater", true));
    EXPECT_FLOAT_EQ (valueOf (processor, "CompressorThreshold"), -30.0f);

    // Saving Techno as a user preset writes every key, "KickVolume" included.
    ASSERT_TRUE (manager.selectPresetByName ("Techno", true));
    ASSERT_EQ (manager.savePreset ("Techno Copy", {}), PresetSaveResult::saved);
    EXPECT_TRUE (userPresetFolder().getChildFile ("Techno Copy.kvtpx").loadFileAsString().contains ("<key>KickVolume</key>"));
}

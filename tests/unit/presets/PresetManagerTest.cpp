#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
juce::MemoryBlock technoArchive()
{
    // "Techno" has no "KickVolume"; "Punch" sets it.
    return buildArchive ({ folderEntry ("Presets/"), folderEntry ("Presets/Factory/"),
                           textEntry ("Presets/Factory/Techno.kvtpx",
                                      factoryDocument ({ { "CompressorThreshold", "-18" },
                                                         { "KickImpact", "-17.917908000000001" },
                                                         { "KickTune", "36.909999999999997" },
                                                         { "Step02", "48.901947" } })),
                           textEntry ("Presets/Factory/Punch.kvtpx",
                                      factoryDocument ({ { "KickTune", "50" }, { "KickVolume", "-8" } })),
                           textEntry ("Presets/Factory/Broken.kvtpx", "<plist><dict><key>KickTune</key>") });
}
} // namespace

TEST (PresetManager, NewProcessorHasDefaultLoadedAndTheStateCarriesItsNameAndFlag)
{
    KestroveProcessor processor;
    auto& manager = *processor.presetManager;

    ASSERT_FALSE (manager.presets.empty());
    EXPECT_EQ (manager.presets.front()->type, presetTypeDefault);
    EXPECT_EQ (manager.loadedPreset, manager.presets.front().get());
    EXPECT_EQ (manager.selectedPreset, manager.presets.front().get());
    EXPECT_FALSE (manager.presetModified.load());
    EXPECT_TRUE (manager.presetNameChanged.load());
    EXPECT_EQ (namesOf (manager.packs).front(), "ALL");

    auto state = savedState (processor);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_EQ (state->getStringAttribute ("HasPresetBeenModified"), "0");

    setValue (processor, "KickTune", 55.0f);
    EXPECT_TRUE (manager.presetModified.load());

    juce::MemoryBlock modified;
    processor.getStateInformation (modified);
    state = savedState (processor);
    EXPECT_EQ (state->getStringAttribute ("HasPresetBeenModified"), "1");

    KestroveProcessor restored;
    restored.setStateInformation (modified.getData(), (int) modified.getSize());
    EXPECT_TRUE (restored.presetManager->presetModified.load());
    ASSERT_NE (restored.presetManager->loadedPreset, nullptr);
    EXPECT_EQ (restored.presetManager->loadedPreset->name, "DEFAULT");
    EXPECT_FLOAT_EQ (valueOf (restored, "KickTune"), 55.0f);
    EXPECT_EQ (savedState (restored)->getStringAttribute ("HasPresetBeenModified"), "1");
}

TEST (PresetManager, LoadsArchiveAndFilePresetsOnTopOfDefault)
{
    writeFile (userPresetFolder().getChildFile ("Mine.kvtpx"),
               presetDocument ({ { "KickDecay", "450" }, { "GhostMode", "1" } }));

    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    const float defaultVolume = valueOf (processor, "KickVolume");
    const float defaultDecay = valueOf (processor, "KickDecay");

    // Values left over from an edit must not survive into a preset that lacks the key.
    setValue (processor, "KickVolume", -20.0f);
    processor.undoManager.beginNewTransaction();
    setValue (processor, "KickDecay", 700.0f);
    processor.getState(); // the tree, and so the undo history, takes parameter changes when flushed
    ASSERT_TRUE (processor.undoManager.canUndo());

    auto* techno = findPreset (manager, "TECHNO", presetTypeArchive);
    ASSERT_NE (techno, nullptr);
    EXPECT_TRUE (manager.loadPreset (techno));
    EXPECT_EQ (manager.loadedPreset, techno);
    EXPECT_FALSE (manager.presetModified.load());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 36.91f);
    EXPECT_FLOAT_EQ (valueOf (processor, "CompressorThreshold"), -18.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickImpact"), -17.917908f);
    EXPECT_FLOAT_EQ (valueOf (processor, "Step02"), 48.901947f);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickVolume"), defaultVolume);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickDecay"), defaultDecay);

    // Loading the loaded preset again neither reloads it nor clears the modified flag.
    setValue (processor, "KickTune", 60.0f);
    EXPECT_FALSE (manager.loadPreset (techno));
    EXPECT_TRUE (manager.presetModified.load());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 60.0f);

    auto* mine = findPreset (manager, "MINE", presetTypeUser);
    ASSERT_NE (mine, nullptr);
    EXPECT_TRUE (manager.loadPreset (mine));
    EXPECT_FALSE (manager.presetModified.load());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickDecay"), 450.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "GhostMode"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 37.0f);

    // An archive entry that does not parse does not load, and changes nothing.
    setValue (processor, "KickTune", 61.0f);
    EXPECT_FALSE (manager.loadPreset (findPreset (manager, "BROKEN", presetTypeArchive)));
    EXPECT_EQ (manager.loadedPreset, mine);
    EXPECT_EQ (manager.selectedPreset, mine);
    EXPECT_TRUE (manager.presetModified.load());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 61.0f);

    // Another preset and then the first again loads it anew.
    EXPECT_TRUE (manager.loadPreset (techno));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 36.91f);
    EXPECT_EQ (savedState (processor)->getStringAttribute ("PresetName"), "TECHNO");
}

TEST (PresetManager, SelectsByNameUpperCasedWithAndWithoutLoading)
{
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    EXPECT_TRUE (manager.selectPresetByName ("punch", true));
    EXPECT_EQ (manager.loadedPreset->name, "PUNCH");
    EXPECT_FLOAT_EQ (valueOf (processor, "KickVolume"), -8.0f);

    setValue (processor, "KickTune", 70.0f);
    EXPECT_TRUE (manager.selectPresetByName ("default", false));
    EXPECT_EQ (manager.loadedPreset, manager.presets.front().get());
    EXPECT_EQ (manager.selectedPreset, manager.presets.front().get());
    EXPECT_TRUE (manager.presetModified.load());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 70.0f);

    auto* before = manager.loadedPreset;
    EXPECT_FALSE (manager.selectPresetByName ("NO SUCH PRESET", true));
    EXPECT_EQ (manager.loadedPreset, before);

    // DEFAULT is now the loaded preset, so asking to load it changes nothing.
    EXPECT_TRUE (manager.selectPresetByName ("Default", true));
    EXPECT_TRUE (manager.presetModified.load());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 70.0f);
}

TEST (PresetManager, RestoredStateReselectsItsPresetWithoutLoadingIt)
{
    FixtureProcessor source (technoArchive());
    source.presetManager->selectPresetByName ("TECHNO", true);
    setValue (source, "KickTune", 80.0f);

    juce::MemoryBlock block;
    source.getStateInformation (block);

    FixtureProcessor target (technoArchive());
    target.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (target.presetManager->loadedPreset->name, "TECHNO");
    EXPECT_EQ (target.presetManager->currentPresetName, "TECHNO");
    EXPECT_TRUE (target.presetManager->presetModified.load());
    EXPECT_FLOAT_EQ (valueOf (target, "KickTune"), 80.0f);
}

TEST (PresetManager, FiltersByPackCategoryAndSearch)
{
    auto entries = std::vector<ArchiveEntry> { folderEntry ("Presets/"), folderEntry ("Presets/Factory/") };

    for (const auto& name : factoryFileNames())
        entries.push_back (textEntry ("Presets/Factory/" + name + ".kvtpx", factoryDocument ({})));

    entries.push_back (folderEntry ("Presets/Extra/"));
    entries.push_back (textEntry ("Presets/Extra/Lowkey.kvtpx", presetDocument ({}, { "bass" })));
    entries.push_back (textEntry ("Presets/Extra/Upkey.kvtpx", presetDocument ({}, { "Bass" })));
    entries.push_back (textEntry ("Presets/Extra/Both.kvtpx", presetDocument ({}, { "kick", "bass" })));

    ManagerFixture fixture (buildArchive (entries));
    auto& manager = fixture.manager;

    EXPECT_EQ (manager.getFilteredPresets(), viewOf (manager.presets));
    EXPECT_EQ (manager.presets.size(), 34u);

    manager.searchText = "oo";
    const std::vector<juce::String> withOo { "GROOVE", "GROOVYXTREM", "IS THAT TOO MUCH?" };
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), withOo);

    manager.searchText = "OO";
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), withOo);

    manager.searchText = {};
    PresetPack* extra = nullptr;

    for (const auto& pack : manager.packs)
        if (pack->name == "EXTRA")
            extra = pack.get();

    ASSERT_NE (extra, nullptr);
    manager.selectedPackName = &extra->name;
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), (std::vector<juce::String> { "BOTH", "LOWKEY", "UPKEY" }));

    // Categories compare exactly; the first selected category that the preset has lets it pass.
    manager.selectedPackName = nullptr;
    manager.selectedCategories = { "kick", "bass" };
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), (std::vector<juce::String> { "BOTH", "LOWKEY" }));

    manager.selectedCategories = {};
    manager.selectedPackName = &manager.userPack->name;
    EXPECT_TRUE (manager.getFilteredPresets().empty());

    manager.presets[3]->setFavourite (true);
    juce::String favourites ("FAVOURITES");
    manager.selectedPackName = &favourites;
    EXPECT_EQ (manager.getFilteredPresets(), (std::vector<Preset*> { manager.presets[3].get() }));
}

TEST (PresetManager, SortOrders)
{
    PresetPack all ("ALL", packKindAll), user ("USER", packKindUser), zeta ("ZETA", packKindMaker),
        alpha ("ALPHA", packKindPack), beta ("BETA", packKindPack), favourites ("FAVOURITES", packKindFavourites);
    std::vector<PresetPack*> packs { &beta, &favourites, &alpha, &zeta, &user, &all };
    std::sort (packs.begin(), packs.end(), comparePresetPacks);
    EXPECT_EQ (namesOf (packs), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "ZETA", "ALPHA", "BETA" }));

    Preset defaultPreset;
    Preset zed (0, "ZED", &alpha, {}, {}), abc (1, "ABC", &alpha, {}, {}), lower (2, "abc", &alpha, {}, {});
    Preset punctuation (3, "A B", &alpha, {}, {});
    std::vector<Preset*> presets { &lower, &zed, &defaultPreset, &abc, &punctuation };
    std::sort (presets.begin(), presets.end(), comparePresets);
    EXPECT_EQ (namesOf (presets), (std::vector<juce::String> { "DEFAULT", "A B", "ABC", "ZED", "abc" }));
    EXPECT_FALSE (comparePresets (&defaultPreset, &defaultPreset));
}

// The sort and the favourites' first reading happen on the preparing thread, once, before any
// block: the audio thread takes no part in them.
TEST (PresetManager, HousekeepingRunsOnceAtTheFirstPreparation)
{
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    EXPECT_TRUE (manager.needsFirstSort.load());
    EXPECT_FALSE (manager.hasReadFavourites());

    processor.prepareToPlay (44100.0, 64);
    EXPECT_FALSE (manager.needsFirstSort.load());
    EXPECT_TRUE (manager.presetListChanged.load());
    EXPECT_TRUE (manager.hasReadFavourites());
    EXPECT_TRUE (isSorted (manager.presets));

    manager.presetListChanged = false;
    juce::AudioBuffer<float> buffer (4, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    processor.prepareToPlay (48000.0, 64);
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (manager.presetListChanged.load());
}

TEST (PresetManager, RestoredStatesWithUnusableValuesOrEntitiesChangeNothingOfThem)
{
    KestroveProcessor processor;
    setValue (processor, "KickTune", 44.0f);
    setValue (processor, "KickDecay", 400.0f);

    const auto stateBlock = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        return block;
    };

    // A value that is not a finite number keeps the current value; the others apply.
    auto block = stateBlock ("<?xml version=\"1.0\"?><Parameters PresetName=\"DEFAULT\" HasPresetBeenModified=\"1\">"
                             "<PARAM id=\"KickTune\" value=\"nan\"/><PARAM id=\"KickDecay\" value=\"inf\"/>"
                             "<PARAM id=\"KickBody\" value=\"-9\"/></Parameters>");
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 44.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickDecay"), 400.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickBody"), -9.0f);

    // An internal DOCTYPE subset makes the whole state unusable.
    block = stateBlock ("<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"&a;\">]><Parameters PresetName=\"&a;\">"
                        "<PARAM id=\"KickBody\" value=\"-3\"/></Parameters>");
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickBody"), -9.0f);
    EXPECT_EQ (processor.presetManager->loadedPreset->name, "DEFAULT");
}

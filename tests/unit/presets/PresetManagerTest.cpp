#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <unistd.h>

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

    ASSERT_FALSE (manager.getPresets().empty());
    EXPECT_EQ (manager.getPresets().front()->type, presetTypeDefault);
    EXPECT_EQ (manager.getLoadedPreset(), manager.getPresets().front());
    EXPECT_FALSE (manager.isModified());
    EXPECT_TRUE (manager.takeChanges().nameChanged);
    EXPECT_EQ (namesOf (manager.getPacks()).front(), "ALL");

    auto state = savedState (processor);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_EQ (state->getStringAttribute ("HasPresetBeenModified"), "0");

    setValue (processor, "KickTune", 55.0f);
    EXPECT_TRUE (manager.isModified());

    juce::MemoryBlock modified;
    processor.getStateInformation (modified);
    state = savedState (processor);
    EXPECT_EQ (state->getStringAttribute ("HasPresetBeenModified"), "1");

    KestroveProcessor restored;
    restored.setStateInformation (modified.getData(), (int) modified.getSize());
    EXPECT_TRUE (restored.presetManager->isModified());
    ASSERT_NE (restored.presetManager->getLoadedPreset(), nullptr);
    EXPECT_EQ (restored.presetManager->getLoadedPreset()->name, "DEFAULT");
    EXPECT_FLOAT_EQ (valueOf (restored, "KickTune"), 55.0f);
    EXPECT_EQ (savedState (restored)->getStringAttribute ("HasPresetBeenModified"), "1");
}

// A change of the state marks the current preset modified and tells the editor, in the one change
// it takes, that the name must be shown again (with its "*"): set from any thread, by the host's
// automation or the manager's own mark, and taken once.
TEST (PresetManager, AModifiedMarkTellsTheEditorToShowTheNameAgain)
{
    const struct
    {
        const char* label;
        std::function<void (KestroveProcessor&)> modify;
    } changes[] = {
        { "marked", [] (KestroveProcessor& p) { p.presetManager->markModified(); } },
        { "a parameter set", [] (KestroveProcessor& p) { setValue (p, "KickTune", 55.0f); } },
        { "a parameter set on another thread", [] (KestroveProcessor& p) { std::thread ([&p] { setValue (p, "KickTune", 61.0f); }).join(); } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.label);
        KestroveProcessor processor;
        auto& manager = *processor.presetManager;
        manager.takeChanges();
        ASSERT_FALSE (manager.isModified());
        ASSERT_FALSE (manager.takeChanges().nameChanged);

        change.modify (processor);

        EXPECT_TRUE (manager.takeChanges().nameChanged);
        EXPECT_TRUE (manager.isModified());
        EXPECT_FALSE (manager.takeChanges().nameChanged);
    }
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
    processor.parameterState.copyState(); // the tree, and so the undo history, takes parameter changes when flushed
    ASSERT_TRUE (processor.undoManager.canUndo());

    auto* techno = findPreset (manager, "TECHNO", presetTypeArchive);
    ASSERT_NE (techno, nullptr);
    EXPECT_TRUE (manager.loadPreset (techno));
    EXPECT_EQ (manager.getLoadedPreset(), techno);
    EXPECT_FALSE (manager.isModified());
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
    EXPECT_TRUE (manager.isModified());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 60.0f);

    auto* mine = findPreset (manager, "MINE", presetTypeUser);
    ASSERT_NE (mine, nullptr);
    EXPECT_TRUE (manager.loadPreset (mine));
    EXPECT_FALSE (manager.isModified());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickDecay"), 450.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "GhostMode"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 37.0f);

    // An archive entry that does not parse does not load, and changes nothing.
    setValue (processor, "KickTune", 61.0f);
    EXPECT_FALSE (manager.loadPreset (findPreset (manager, "BROKEN", presetTypeArchive)));
    EXPECT_EQ (manager.getLoadedPreset(), mine);
    EXPECT_TRUE (manager.isModified());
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
    EXPECT_EQ (manager.getLoadedPreset()->name, "PUNCH");
    EXPECT_FLOAT_EQ (valueOf (processor, "KickVolume"), -8.0f);

    setValue (processor, "KickTune", 70.0f);
    EXPECT_TRUE (manager.selectPresetByName ("default", false));
    EXPECT_EQ (manager.getLoadedPreset(), manager.getPresets().front());
    EXPECT_TRUE (manager.isModified());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 70.0f);

    auto* before = manager.getLoadedPreset();
    EXPECT_FALSE (manager.selectPresetByName ("NO SUCH PRESET", true));
    EXPECT_EQ (manager.getLoadedPreset(), before);

    // DEFAULT is now the loaded preset, so asking to load it changes nothing.
    EXPECT_TRUE (manager.selectPresetByName ("Default", true));
    EXPECT_TRUE (manager.isModified());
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
    EXPECT_EQ (target.presetManager->getLoadedPreset()->name, "TECHNO");
    EXPECT_EQ (target.presetManager->getCurrentPresetName(), "TECHNO");
    EXPECT_TRUE (target.presetManager->isModified());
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

    EXPECT_EQ (manager.getFilteredPresets(), manager.getPresets());
    EXPECT_EQ (manager.getPresets().size(), 34u);

    manager.setSearchText ("oo");
    const std::vector<juce::String> withOo { "GROOVE", "GROOVYXTREM", "IS THAT TOO MUCH?" };
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), withOo);

    manager.setSearchText ("OO");
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), withOo);

    manager.setSearchText ({});
    PresetPack* extra = nullptr;

    for (const auto& pack : manager.getPacks())
        if (pack->name == "EXTRA")
            extra = pack;

    ASSERT_NE (extra, nullptr);
    manager.setSelectedPackName (extra->name);
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), (std::vector<juce::String> { "BOTH", "LOWKEY", "UPKEY" }));

    // Categories compare exactly; the first selected category that the preset has lets it pass.
    manager.setSelectedPackName ({});
    manager.setSelectedCategories ({ "kick", "bass" });
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), (std::vector<juce::String> { "BOTH", "LOWKEY" }));

    manager.setSelectedCategories ({});
    manager.setSelectedPackName (manager.getUserPack()->name);
    EXPECT_TRUE (manager.getFilteredPresets().empty());

    manager.getPresets()[3]->setFavourite (true);
    manager.setSelectedPackName ("FAVOURITES");
    EXPECT_EQ (manager.getFilteredPresets(), (std::vector<Preset*> { manager.getPresets()[3] }));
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
// block: the audio thread takes no part in them. A new instance lists no user preset and reads no
// favourites until its lists are asked for.
TEST (PresetManager, HousekeepingRunsOnceAtTheFirstPreparation)
{
    writeFile (userPresetFolder().getChildFile ("Mine.kvtpx"), presetDocument ({}));
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    EXPECT_TRUE (manager.needsFirstHousekeeping());

    processor.prepareToPlay (44100.0, 64);
    EXPECT_FALSE (manager.needsFirstHousekeeping());
    EXPECT_TRUE (manager.takeChanges().listChanged);
    EXPECT_FALSE (manager.hasReadFavourites());

    EXPECT_TRUE (isSorted (manager.getPresets()));
    EXPECT_NE (findPreset (manager, "MINE", presetTypeUser), nullptr);
    EXPECT_TRUE (manager.hasReadFavourites());

    manager.takeChanges();
    juce::AudioBuffer<float> buffer (4, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    processor.prepareToPlay (48000.0, 64);
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (manager.takeChanges().listChanged);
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
    EXPECT_EQ (processor.presetManager->getLoadedPreset()->name, "DEFAULT");
}

// One notion of a preset that cannot be read: the scan marks what it can see (an archive entry
// that does not parse), a load marks the rest (a file that does not parse, is beyond the size
// bound or is gone), and a load that succeeds clears the mark.
TEST (PresetManager, UnreadablePresetsAreMarkedUntilALoadSucceeds)
{
    const auto whole = presetDocument ({ { "KickTune", "48" } });
    const auto broken = writeFile (userPresetFolder().getChildFile ("Broken.kvtpx"), "<plist><dict><key>KickTune</key>");
    const auto huge = writeFile (userPresetFolder().getChildFile ("Huge.kvtpx"), whole);
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 50 * 1024 * 1024), 0);
    const auto gone = writeFile (userPresetFolder().getChildFile ("Gone.kvtpx"), whole);

    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    auto* brokenEntry = findPreset (manager, "BROKEN", presetTypeArchive);
    auto* brokenFile = findPreset (manager, "BROKEN", presetTypeUser);
    auto* hugeFile = findPreset (manager, "HUGE", presetTypeUser);
    auto* goneFile = findPreset (manager, "GONE", presetTypeUser);
    auto* techno = findPreset (manager, "TECHNO", presetTypeArchive);
    ASSERT_TRUE (brokenEntry != nullptr && brokenFile != nullptr && hugeFile != nullptr && goneFile != nullptr);

    // What the scan can tell: it reads the archive's entries, and only the folders' listings.
    EXPECT_TRUE (manager.isUnreadable (brokenEntry));
    EXPECT_FALSE (manager.isUnreadable (hugeFile));
    EXPECT_FALSE (manager.isUnreadable (brokenFile));
    EXPECT_FALSE (manager.isUnreadable (techno));
    EXPECT_FALSE (manager.isUnreadable (nullptr));

    // Every failed load marks its preset; the lists are to be shown again.
    gone.deleteFile();

    for (auto* preset : { brokenEntry, brokenFile, hugeFile, goneFile })
    {
        SCOPED_TRACE (preset->name);
        manager.takeChanges();
        EXPECT_FALSE (manager.loadPreset (preset));
        EXPECT_TRUE (manager.isUnreadable (preset));
        EXPECT_TRUE (preset->isUnreadable());
        EXPECT_EQ (manager.getLoadedPreset(), manager.getPresets().front());
    }

    // Mended outside the plug-in: the next load reads it whole and clears the mark.
    writeFile (broken, whole);
    manager.takeChanges();
    EXPECT_TRUE (manager.loadPreset (brokenFile));
    EXPECT_FALSE (manager.isUnreadable (brokenFile));
    EXPECT_TRUE (manager.takeChanges().listChanged);
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 48.0f);
}

// The editor holds plain pointers to the records: one whose file went away stays readable, is
// never loaded again, and is the same record once its file is back.
TEST (PresetManager, RecordsOutliveTheirPlaceInTheList)
{
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    ASSERT_EQ (manager.savePreset ("My Kick", { "Kick" }), PresetSaveResult::saved);
    auto* saved = manager.getLoadedPreset();
    ASSERT_NE (saved, nullptr);
    const auto file = juce::File (saved->filePath);
    const auto content = file.loadFileAsString();

    EXPECT_EQ (manager.deletePreset (saved), PresetDeleteResult::deleted);
    EXPECT_EQ (saved->name, "MY KICK");
    EXPECT_EQ (saved->getCategories(), (std::vector<juce::String> { "kick" }));
    EXPECT_FALSE (manager.loadPreset (saved));
    EXPECT_EQ (manager.getLoadedPreset(), nullptr);

    // Written back by another instance: listed again as the same record.
    writeFile (file, content);
    manager.rescanUserPresets();
    EXPECT_EQ (findPreset (manager, "MY KICK", presetTypeUser), saved);
    EXPECT_TRUE (manager.loadPreset (saved));
}

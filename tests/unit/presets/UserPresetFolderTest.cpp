/*
 * Exercises how the preset manager keeps user presets on disk. Each test builds a factory archive,
 * constructs a FixtureProcessor over it, and drives its presetManager through saves, deletes,
 * loads and name checks. The files are then compared with snapshot or fileNamesIn, and the list
 * with findPreset or listingOf. All of this works on the real product folder in the user's
 * documents and on the real settings file, so each test shares that disk state with the processors
 * it creates. The read-only cases rely on ReadOnlyFolder and skip themselves when it cannot take
 * effect.
 */
#include "PresetTestSupport.h"

#include "support/ReadOnlyFolder.h"

#include "engine/xml/XmlSafety.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace presettest;

namespace
{
// An archive with a single factory preset, so the manager lists only DEFAULT and TECHNO, as the
// refusal test expects from readOnlyPresetNames.
juce::MemoryBlock technoArchive()
{
    return buildArchive ({ folderEntry ("Presets/"), folderEntry ("Presets/Factory/"),
                           textEntry ("Presets/Factory/Techno.kvtpx", factoryDocument ({ { "KickTune", "36.91" } })) });
}

// Direct children only, folders included, so a folder named like a preset file still shows up.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());

    // A case-sensitive sort (the argument is ignoreCase), so "Twin.kvtpx" and "twin.kvtpx" count
    // as two names and the result does not depend on directory order.
    names.sort (false);
    return names;
}

bool sameToSixDigits (float a, float b)
{
    // A relative tolerance with a floor of 1. For 733.3333 it allows about 0.0037, while for
    // 0.0001234 the floor makes it an absolute 5e-6. That is the slack a value gets when written
    // as text with about six significant digits.
    return std::abs (a - b) <= 5.0e-6f * std::max (1.0f, std::max (std::abs (a), std::abs (b)));
}

} // namespace

// The first start needs no files already on disk.
TEST (UserPresetFolder, FirstStartCreatesTheFoldersAndListsDefaultAndTheFactoryPresets)
{
    // Requires the product folder not to exist yet; otherwise the test is not a first start.
    ASSERT_FALSE (productFolder().exists());

    // Constructing the processor alone must create the Presets folder; nothing is saved first.
    FixtureProcessor processor (factoryNamesArchive());
    EXPECT_TRUE (userPresetFolder().isDirectory());
    // 31 is DEFAULT plus the 30 factory presets.
    EXPECT_EQ (processor.presetManager->getPresets().size(), 31u);

    for (const auto& preset : processor.presetManager->getPresets())
        EXPECT_NE (preset->type, presetTypeUser);

    // With a subfolder name, getUserPresetFolder gives the Presets folder; with an empty name it
    // gives the product folder itself.
    EXPECT_EQ (getUserPresetFolder ("Presets"), userPresetFolder());
    EXPECT_EQ (getUserPresetFolder ({}), productFolder());
}

TEST (UserPresetFolder, SavedPresetIsAValidFileListedAndLoadsInANewProcessor)
{
    // The values cover a range of magnitudes, a negative one, a tiny one and on/off or stepped
    // parameters.
    std::vector<std::pair<juce::String, float>> values {
        { "KickTune", 41.234567f }, { "KickDecay", 512.5f }, { "Step05", 99.0f }, { "GhostMode", 1.0f },
        { "CompressorRelease", 733.3333f }, { "KickImpact", -17.917908f }, { "CompressorMakeUp", 0.0001234f },
    };

    {
        // The first processor lives only in this block, so the second one below has to find the
        // preset by scanning the folder.
        FixtureProcessor processor (factoryNamesArchive());
        auto& manager = *processor.presetManager;

        // Keep the values as the host parameters hold them (some snap to their host steps).
        for (auto& [id, value] : values)
        {
            setValue (processor, id, value);
            // Read back what the parameter actually holds, because a stepped parameter may not
            // keep the requested value.
            value = valueOf (processor, id);
        }

        // The category is given as "Kick" and is expected back in lower case, both from the file
        // and from the record.
        ASSERT_EQ (manager.savePreset ("My Kick", { "Kick" }), PresetSaveResult::saved);

        const auto file = userPresetFolder().getChildFile ("My Kick.kvtpx");
        ASSERT_TRUE (file.existsAsFile());
        const auto document = xmlsafety::parse (file.loadFileAsString());
        ASSERT_NE (document, nullptr);
        EXPECT_TRUE (document->hasTagName ("plist"));
        EXPECT_EQ (document->getStringAttribute ("version"), "1.0");
        // The header must be in the user form that presetDocument also writes: CRLF with a blank
        // line before plist.
        EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist"));
        EXPECT_EQ (manager.parser->readCategories (document.get()), (std::vector<juce::String> { "kick" }));

        // Listed in name order and now the loaded, unmodified preset.
        auto* saved = findPreset (manager, "MY KICK", presetTypeUser);
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->filePath, file.getFullPathName());
        // A user preset belongs to the ALL and USER packs.
        EXPECT_EQ (saved->packNames, (std::vector<juce::String> { "ALL", "USER" }));
        EXPECT_EQ (saved->getCategories(), (std::vector<juce::String> { "kick" }));
        EXPECT_EQ (manager.getLoadedPreset(), saved);
        EXPECT_FALSE (manager.isModified());
        // Inserting the new record must keep the list in comparePresets order.
        EXPECT_TRUE (isSorted (manager.getPresets()));
    }

    // A new processor reads the file from disk, as after a restart.
    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;
    auto* saved = findPreset (manager, "MY KICK", presetTypeUser);
    ASSERT_NE (saved, nullptr);
    // Loading the record must push its values into the host parameters.
    ASSERT_TRUE (manager.loadPreset (saved));

    for (const auto& [id, value] : values)
        EXPECT_PRED2 (sameToSixDigits, valueOf (processor, id), value) << id;
}

TEST (UserPresetFolder, SavingOverWritesTheSameFile)
{
    // Three saves under one name in different cases must end as one file and one record.
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    setValue (processor, "KickTune", 40.0f);
    ASSERT_EQ (manager.savePreset ("My Kick", {}), PresetSaveResult::saved);

    // The browser saves over a user preset under its upper-cased name; a typed name in another
    // case means the same preset.
    setValue (processor, "KickTune", 60.0f);
    ASSERT_EQ (manager.savePreset ("MY KICK", {}), PresetSaveResult::saved);
    setValue (processor, "KickTune", 70.0f);
    ASSERT_EQ (manager.savePreset ("my kick", {}), PresetSaveResult::saved);

    // The file keeps the case of the first save ("My Kick"), not that of the later typed names.
    EXPECT_EQ (fileNamesIn (userPresetFolder()), juce::StringArray ("My Kick.kvtpx"));
    // The last save, at 70, is what the file holds.
    EXPECT_TRUE (userPresetFolder().getChildFile ("My Kick.kvtpx").loadFileAsString().contains ("<real>70</real>"));

    int listed = 0;

    // Counts the records with that name; a duplicate would make this 2.
    for (const auto& preset : manager.getPresets())
        listed += preset->name == "MY KICK" ? 1 : 0;

    EXPECT_EQ (listed, 1);
    EXPECT_EQ (manager.getLoadedPreset()->name, "MY KICK");
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 70.0f);
}

TEST (UserPresetFolder, ASaveKnowsWhetherItWouldReplaceAUserPreset)
{
    // A preset directly in the product folder, written before the processor starts, is listed as a
    // user preset too.
    writeFile (productFolder().getChildFile ("Old.kvtpx"), presetDocument ({ { "KickTune", "21" } }));
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    ASSERT_EQ (manager.savePreset ("My Kick", {}), PresetSaveResult::saved);
    // Saved by another instance after this one listed the folder.
    writeFile (userPresetFolder().getChildFile ("Later.kvtpx"), presetDocument ({ { "KickTune", "22" } }));
    // Taken after both files exist, so any write by savingWouldReplace would show.
    const auto before = snapshot (productFolder());

    // Every case of an existing user preset counts, including Old in the product folder and Later,
    // which appeared after the listing. Factory, default, unused and empty names do not count.
    const std::pair<const char*, bool> names[] = {
        { "My Kick", true }, { "my kick", true }, { "MY KICK", true }, { "Old", true }, { "later", true },
        { "Techno", false }, { "Default", false }, { "My Kick 2", false }, { "", false },
    };

    for (const auto& [name, replaces] : names)
        EXPECT_EQ (manager.savingWouldReplace (name), replaces) << name;

    // Asking touches no file.
    EXPECT_EQ (snapshot (productFolder()), before);
}

TEST (UserPresetFolder, AFactoryOrDefaultNameIsRefused)
{
    // The plug-in state stores only the name: such a preset would reopen as the other one.
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    // Changing a parameter marks the loaded Default preset as modified, which must survive each
    // refusal.
    setValue (processor, "KickTune", 55.0f);
    const auto before = snapshot (productFolder());

    // Upper-cased names of the presets that cannot be saved over.
    EXPECT_EQ (manager.readOnlyPresetNames(), juce::StringArray ("DEFAULT", "TECHNO"));

    // Refused in any letter case.
    for (const auto* name : { "Techno", "TECHNO", "Default", "default" })
    {
        EXPECT_EQ (manager.savePreset (name, {}), PresetSaveResult::nameRefused) << name;
        EXPECT_EQ (snapshot (productFolder()), before) << name;
        // A refused save neither loads anything nor creates a record, so the loaded preset is
        // still the default one.
        EXPECT_EQ (manager.getLoadedPreset()->type, presetTypeDefault) << name;
        EXPECT_TRUE (manager.isModified());
    }

    // A name that merely starts with a factory name is accepted and becomes the loaded preset.
    ASSERT_EQ (manager.savePreset ("Techno 2", {}), PresetSaveResult::saved);
    EXPECT_EQ (manager.getLoadedPreset()->name, "TECHNO 2");
}

TEST (UserPresetFolder, DeletingRemovesTheFileTheLoadedPresetAndTheFavourite)
{
    FixtureProcessor processor (technoArchive());
    // Prepares and renders a block as a host would, so the processor has done its one-time
    // start-up work before favourites are used.
    runFirstBlock (processor);
    auto& manager = *processor.presetManager;

    ASSERT_EQ (manager.savePreset ("My Kick", {}), PresetSaveResult::saved);
    auto* saved = findPreset (manager, "MY KICK", presetTypeUser);
    saved->setFavourite (true);
    findPreset (manager, "TECHNO", presetTypeArchive)->setFavourite (true);
    // The stored form is one "FOLDER/NAME" line per favourite, with user presets under USER and
    // archive ones under FACTORY.
    manager.saveFavourites();
    ASSERT_EQ (storedFavourites(), "USER/MY KICK\nFACTORY/TECHNO\n");

    // One delete must remove the file, the record, the loaded state and the favourite line.
    EXPECT_EQ (manager.deletePreset (saved), PresetDeleteResult::deleted);
    EXPECT_FALSE (userPresetFolder().getChildFile ("My Kick.kvtpx").exists());
    EXPECT_EQ (findPreset (manager, "MY KICK", presetTypeUser), nullptr);
    EXPECT_EQ (manager.getLoadedPreset(), nullptr);
    EXPECT_EQ (storedFavourites(), "FACTORY/TECHNO\n");
    // With nothing loaded, the saved plug-in state names Default.
    EXPECT_EQ (savedState (processor)->getStringAttribute ("PresetName"), "Default");

    // The record is gone; a stale pointer is refused.
    EXPECT_EQ (manager.deletePreset (saved), PresetDeleteResult::notDeleted);
}

TEST (UserPresetFolder, DeleteAddressesTheFileByItsOwnName)
{
    // Files whose names differ from their upper-cased listed names, so the delete has to reach the
    // file by its own name.
    writeFile (userPresetFolder().getChildFile ("Mixed Case.kvtpx"), presetDocument ({}));
    writeFile (userPresetFolder().getChildFile ("Gone.kvtpx"), presetDocument ({}));
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    // The record is found as "MIXED CASE", but the file removed is "Mixed Case.kvtpx".
    EXPECT_EQ (manager.deletePreset (findPreset (manager, "MIXED CASE", presetTypeUser)), PresetDeleteResult::deleted);
    EXPECT_FALSE (userPresetFolder().getChildFile ("Mixed Case.kvtpx").exists());

    // A file removed outside the plug-in: false, and nothing changes.
    auto* gone = findPreset (manager, "GONE", presetTypeUser);
    // Removed behind the manager's back, so the record still points to a missing file.
    userPresetFolder().getChildFile ("Gone.kvtpx").deleteFile();
    // Loads TECHNO so the next check can see that a failed delete leaves the loaded preset alone.
    manager.selectPresetByName ("TECHNO", true);
    EXPECT_EQ (manager.deletePreset (gone), PresetDeleteResult::notDeleted);
    EXPECT_EQ (manager.getLoadedPreset()->name, "TECHNO");
    // The failed delete keeps the stale record in the list.
    EXPECT_EQ (findPreset (manager, "GONE", presetTypeUser), gone);
}

TEST (UserPresetFolder, OnlyUserPresetsAreDeleted)
{
    // User files named like the factory and default presets must not make those records deletable.
    writeFile (userPresetFolder().getChildFile ("TECHNO.kvtpx"), presetDocument ({}));
    writeFile (userPresetFolder().getChildFile ("DEFAULT.kvtpx"), presetDocument ({}));
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    const auto before = snapshot (productFolder());

    EXPECT_EQ (manager.deletePreset (findPreset (manager, "TECHNO", presetTypeArchive)), PresetDeleteResult::notDeleted);
    EXPECT_EQ (manager.deletePreset (findPreset (manager, "DEFAULT", presetTypeDefault)), PresetDeleteResult::notDeleted);
    // A null record is refused rather than dereferenced into a file.
    EXPECT_EQ (manager.deletePreset (nullptr), PresetDeleteResult::notDeleted);
    EXPECT_EQ (snapshot (productFolder()), before);
    EXPECT_NE (manager.getLoadedPreset(), nullptr);
}

TEST (UserPresetFolder, RefusedNamesLeaveTheFoldersAsTheyWere)
{
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    // A user preset is loaded, so the check at 650 has a real record to compare.
    ASSERT_EQ (manager.savePreset ("Keep", {}), PresetSaveResult::saved);
    // Makes the state modified, so a save would have something to write if it got through.
    setValue (processor, "KickTune", 66.0f);

    // Names a save must refuse: empty or blank names, dot names, path separators and drive forms,
    // reserved punctuation, control and invisible characters, a trailing dot or space, and
    // reserved device names with or without an extension.
    const juce::String refused[] = {
        "", "   ", ".", "..", "a/b", "../escape", "a\\b", "C:kick", "a*b", "what?", "say \"hi\"", "a<b", "a>b", "a|b",
        "tab\there", "line\nbreak", juce::String::charToString (0x7f), "dot.", "space ", "CON", "con", "Con.txt",
        "nul.kvtpx", "AUX ", "prn", "COM1", "com9.x", "LPT1", "lpt9", "c1" + juce::String::charToString (0x85),
        "gnp." + juce::String::charToString (0x202e) + "kick", "a" + juce::String::charToString (0x2066) + "b",
    };

    const auto before = snapshot (productFolder());
    const auto presetsBefore = namesOf (manager.getPresets());
    auto* loadedBefore = manager.getLoadedPreset();

    for (const auto& name : refused)
    {
        EXPECT_EQ (manager.savePreset (name, {}), PresetSaveResult::nameRefused) << name;
        // A refused name resolves to no file at all, not to some sanitised path.
        EXPECT_EQ (manager.getUserPresetFile (name), juce::File()) << name;
        EXPECT_EQ (snapshot (productFolder()), before) << name;
        EXPECT_EQ (namesOf (manager.getPresets()), presetsBefore) << name;
        EXPECT_EQ (manager.getLoadedPreset(), loadedBefore) << name;
    }

    // Names that only look like the refused ones are fine, and keep their exact text.
    for (const auto* name : { "COM0", "CONSOLE", "LPT10", " leading", "A.B", "Über Kick" })
    {
        // Built from UTF-8 so "Über" reaches the manager as one character, not as raw bytes.
        ASSERT_EQ (manager.savePreset (juce::CharPointer_UTF8 (name), {}), PresetSaveResult::saved) << name;
        // The file name keeps the exact typed text, leading space included.
        EXPECT_TRUE (userPresetFolder().getChildFile (juce::String (juce::CharPointer_UTF8 (name)) + ".kvtpx").existsAsFile());
        EXPECT_EQ (manager.getLoadedPreset()->name, juce::String (juce::CharPointer_UTF8 (name)).toUpperCase());
    }
}

TEST (UserPresetFolder, AFailedWriteReportsFalseAndLosesNothing)
{
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    // Saves at 45, the value that must still be in the file at the end.
    setValue (processor, "KickTune", 45.0f);
    ASSERT_EQ (manager.savePreset ("My Kick", {}), PresetSaveResult::saved);

    // The target is taken by a folder: the write cannot land, so the product-folder namesake
    // must stay too.
    writeFile (productFolder().getChildFile ("Blocked.kvtpx"), presetDocument ({ { "KickTune", "33" } }));
    // Creates the folder "Blocked.kvtpx" with a file inside, which the save must not replace.
    writeFile (userPresetFolder().getChildFile ("Blocked.kvtpx/inside.txt"), "the user's");
    // Rescans so the manager sees the new product-folder file.
    manager.rescanUserPresets();

    auto before = snapshot (productFolder());
    EXPECT_EQ (manager.savePreset ("Blocked", {}), PresetSaveResult::cannotWrite);
    // Neither the product-folder file nor the blocking folder may change.
    EXPECT_EQ (snapshot (productFolder()), before);

    // A read-only preset folder: neither a new preset nor saving over an old one gets through.
    setValue (processor, "KickTune", 90.0f);
    before = snapshot (productFolder());
    auto* loadedBefore = manager.getLoadedPreset();
    {
        // Read-only only within this block; the folder is writable again when it ends.
        ReadOnlyFolder readOnly (userPresetFolder());

        // Some environments cannot make the folder read-only for this process, so the test is
        // skipped there instead of failing.
        if (! readOnly.isEffective())
            GTEST_SKIP() << "cannot drop privileges to make a folder read-only";

        // The folder is still there and readable: only writing fails.
        ASSERT_EQ (getUserPresetFolder ("Presets"), userPresetFolder());
        // The name still resolves to a path, so it is the write itself that has to fail.
        ASSERT_TRUE (manager.getUserPresetFile ("Another") != juce::File());

        EXPECT_EQ (manager.savePreset ("My Kick", {}), PresetSaveResult::cannotWrite);
        EXPECT_EQ (manager.savePreset ("Another", {}), PresetSaveResult::cannotWrite);
        // Deleting needs a writable folder too.
        EXPECT_EQ (manager.deletePreset (findPreset (manager, "MY KICK", presetTypeUser)), PresetDeleteResult::notDeleted);
    }

    EXPECT_EQ (snapshot (productFolder()), before);
    EXPECT_EQ (manager.getLoadedPreset(), loadedBefore);
    EXPECT_NE (findPreset (manager, "MY KICK", presetTypeUser), nullptr);
    // The file still holds the 45 written before the read-only block.
    EXPECT_TRUE (userPresetFolder().getChildFile ("My Kick.kvtpx").loadFileAsString().contains ("<real>45</real>"));
}

// A file directly in the product folder lists unless the presets folder has a file of exactly its
// name (where a save moved it); one that merely lists alike (Twin.kvtpx and twin.kvtpx) is another
// preset, and both list.
TEST (UserPresetFolder, ProductFolderFilesAreListedUnlessPresetsHasAFileOfTheirName)
{
    // Old exists only in the product folder.
    writeFile (productFolder().getChildFile ("Old.kvtpx"), presetDocument ({ { "KickTune", "21" } }));
    // Twin and twin differ only in case, so they are two files and two records.
    writeFile (productFolder().getChildFile ("Twin.kvtpx"), presetDocument ({ { "KickTune", "22" } }));
    writeFile (userPresetFolder().getChildFile ("twin.kvtpx"), presetDocument ({ { "KickTune", "23" } }));
    // Same exists under exactly the same name in both folders, so only the Presets copy lists.
    writeFile (productFolder().getChildFile ("Same.kvtpx"), presetDocument ({ { "KickTune", "24" } }));
    writeFile (userPresetFolder().getChildFile ("Same.kvtpx"), presetDocument ({ { "KickTune", "25" } }));
    // Not a preset extension: never listed, and never touched by deletes.
    writeFile (productFolder().getChildFile ("notes.txt"), "not a preset");

    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    // A product-folder file lists as a user preset whose path points into the product folder.
    auto* old = findPreset (manager, "OLD", presetTypeUser);
    ASSERT_NE (old, nullptr);
    EXPECT_EQ (old->filePath, productFolder().getChildFile ("Old.kvtpx").getFullPathName());

    // Collects the paths of every record with that listed name, in list order.
    const auto pathsNamed = [&manager] (const juce::String& name)
    {
        juce::StringArray paths;

        for (const auto& preset : manager.getPresets())
            if (preset->name == name)
                paths.add (preset->filePath);

        return paths;
    };

    // The expected order puts the Presets-folder file first.
    EXPECT_EQ (pathsNamed ("TWIN"), juce::StringArray (userPresetFolder().getChildFile ("twin.kvtpx").getFullPathName(),
                                                      productFolder().getChildFile ("Twin.kvtpx").getFullPathName()));
    EXPECT_EQ (pathsNamed ("SAME"), juce::StringArray (userPresetFolder().getChildFile ("Same.kvtpx").getFullPathName()));

    EXPECT_TRUE (manager.loadPreset (old));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 21.0f);

    // Deleting looks in the presets folder: the product-folder file alone is not deleted.
    const auto before = snapshot (productFolder());
    // Deleting only looks in Presets, so a record whose file sits in the product folder is not
    // deleted.
    EXPECT_EQ (manager.deletePreset (old), PresetDeleteResult::notDeleted);
    EXPECT_EQ (snapshot (productFolder()), before);

    // Saving a preset of that name moves it into the presets folder.
    ASSERT_EQ (manager.savePreset ("Old", {}), PresetSaveResult::saved);
    // Saving under the name moves the file: the product-folder copy is gone and its record now
    // points into Presets.
    EXPECT_FALSE (productFolder().getChildFile ("Old.kvtpx").exists());
    EXPECT_TRUE (userPresetFolder().getChildFile ("Old.kvtpx").existsAsFile());
    EXPECT_EQ (findPreset (manager, "OLD", presetTypeUser)->filePath,
               userPresetFolder().getChildFile ("Old.kvtpx").getFullPathName());

    // Deleting twin.kvtpx leaves Twin.kvtpx of the product folder, which lists alike but is
    // another file; deleting Same.kvtpx leaves the product folder's file of exactly its name, which
    // was never loaded, and lists it again.
    const auto presetOfFile = [&manager] (const juce::File& file)
    {
        for (const auto& preset : manager.getPresets())
            if (preset->filePath == file.getFullPathName())
                return preset;

        // The cast gives both returns the same Preset* type, so the lambda's return type can be
        // deduced.
        return static_cast<Preset*> (nullptr);
    };

    EXPECT_EQ (manager.deletePreset (presetOfFile (userPresetFolder().getChildFile ("twin.kvtpx"))), PresetDeleteResult::deleted);
    EXPECT_EQ (manager.deletePreset (presetOfFile (userPresetFolder().getChildFile ("Same.kvtpx"))), PresetDeleteResult::deleted);
    // After the delete, only the product-folder Twin remains under that name.
    EXPECT_EQ (pathsNamed ("TWIN"), juce::StringArray (productFolder().getChildFile ("Twin.kvtpx").getFullPathName()));
    // With the Presets copy gone, the product-folder Same, hidden until now, lists again.
    EXPECT_EQ (pathsNamed ("SAME"), juce::StringArray (productFolder().getChildFile ("Same.kvtpx").getFullPathName()));
    EXPECT_TRUE (productFolder().getChildFile ("notes.txt").exists());
}

TEST (UserPresetFolder, FileNamesGivePresetNames)
{
    // Each file name with the listed name expected from it: the extension removed and the rest
    // upper-cased.
    const struct
    {
        const char* file;
        const char* name;
    } cases[] = {
        { "My Kick.kvtpx", "MY KICK" }, { "A.B.kvtpx", "A.B" }, { ".kvtpx", ".KVTPX" }, { "hip hop.kvtpx", "HIP HOP" },
        { "Bäss Kïck.kvtpx", "BÄSS KÏCK" }, { "Straße.kvtpx", "STRAßE" }, { "Ёлка.kvtpx", "ЁЛКА" },
    };

    // A name of only ".kvtpx" keeps that text, an inner dot stays, ß stays as it is, and Cyrillic
    // is upper-cased.
    for (const auto& c : cases)
        EXPECT_EQ (presetNameOfFile (userPresetFolder().getChildFile (juce::CharPointer_UTF8 (c.file))),
                   juce::String (juce::CharPointer_UTF8 (c.name)))
            << c.file;
}

TEST (UserPresetFolder, ANonAsciiNameIsFoundAsItIsListed)
{
    // The file name on disk and the upper-cased name the list shows for it.
    const juce::String fileName (juce::CharPointer_UTF8 ("Bäss Kïck.kvtpx"));
    const juce::String listed (juce::CharPointer_UTF8 ("BÄSS KÏCK"));
    writeFile (userPresetFolder().getChildFile (fileName), presetDocument ({ { "KickTune", "40" } }));
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    auto* preset = findPreset (manager, listed, presetTypeUser);
    ASSERT_NE (preset, nullptr);

    // Searching, selecting by a typed name and a name stored by an older version.
    manager.setSearchText (juce::CharPointer_UTF8 ("kïck"));
    EXPECT_EQ (manager.getFilteredPresets(), (std::vector<Preset*> { preset }));
    manager.setSearchText ({});

    // Both an all-lower form and a mixed form, as an older version may have stored it, must select
    // the preset.
    for (const auto* name : { "bäss kïck", "BäSS KïCK" })
    {
        // Loads another preset first, so each successful select is a visible change.
        manager.selectPresetByName ("TECHNO", true);
        EXPECT_TRUE (manager.selectPresetByName (juce::CharPointer_UTF8 (name), true)) << name;
        EXPECT_EQ (manager.getLoadedPreset(), preset) << name;
    }

    // Saving over it writes its own file, and no second one.
    setValue (processor, "KickTune", 50.0f);
    // Saving under the listed upper-case name must write to the existing file, not create a second
    // one.
    ASSERT_EQ (manager.savePreset (listed, {}), PresetSaveResult::saved);
    EXPECT_EQ (fileNamesIn (userPresetFolder()), juce::StringArray (fileName));
    EXPECT_TRUE (userPresetFolder().getChildFile (fileName).loadFileAsString().contains ("<real>50</real>"));
}

// A preset copied in from another machine may carry a name that this one would refuse for a new
// preset: saving over it writes its own file, and a save that cannot land marks nothing as saved.
TEST (UserPresetFolder, SavingOverAPresetWhoseNameANewOneCouldNotHave)
{
    // Each of these is a name isValidPresetName refuses.
    const char* fileNames[] = { "Kick?", "Trail ", "Dots.", "a:b", "CON", "say \"hi\"" };

    // Each file carries the category "Old", which the save over it must keep.
    for (const auto* fileName : fileNames)
        writeFile (userPresetFolder().getChildFile (juce::String (fileName) + ".kvtpx"),
                   presetDocument ({ { "KickTune", "33" } }, { "Old" }));

    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    const auto namesBefore = fileNamesIn (userPresetFolder());

    for (const auto* fileName : fileNames)
    {
        const auto name = juce::String (fileName).toUpperCase();
        SCOPED_TRACE (name);
        auto* preset = findPreset (manager, name, presetTypeUser);
        ASSERT_NE (preset, nullptr);
        // Confirms the name is one a new preset could not take.
        ASSERT_FALSE (isValidPresetName (name));
        ASSERT_TRUE (manager.loadPreset (preset));

        setValue (processor, "KickTune", 61.0f);
        ASSERT_TRUE (manager.isModified());
        // For an existing preset, getUserPresetFile gives its own file even though the name is
        // refused.
        EXPECT_EQ (manager.getUserPresetFile (name), juce::File (preset->filePath));
        // The preset's categories are passed back so the file keeps them.
        EXPECT_EQ (manager.savePreset (name, manager.getCategories (preset)), PresetSaveResult::saved);

        const auto text = juce::File (preset->filePath).loadFileAsString();
        EXPECT_TRUE (text.contains ("<real>61</real>"));
        // The category comes back in lower case.
        EXPECT_TRUE (text.contains ("<string>old</string>"));
        EXPECT_EQ (manager.getLoadedPreset(), preset);
        EXPECT_FALSE (manager.isModified());
    }

    // Saving over the six presets creates and renames no file.
    EXPECT_EQ (fileNamesIn (userPresetFolder()), namesBefore);

    // A new preset still may not take such a name.
    EXPECT_EQ (manager.savePreset ("Other?", {}), PresetSaveResult::nameRefused);

    // Where the write cannot land, the preset stays modified and its file as it was.
    auto* kick = findPreset (manager, "KICK?", presetTypeUser);
    // A preset with a name refused for new presets is loaded and then modified.
    ASSERT_TRUE (manager.loadPreset (kick));
    setValue (processor, "KickTune", 72.0f);
    const auto before = snapshot (productFolder());
    {
        ReadOnlyFolder readOnly (userPresetFolder());

        if (! readOnly.isEffective())
            GTEST_SKIP() << "cannot drop privileges to make a folder read-only";

        // The save is refused at the write, not at the name.
        EXPECT_EQ (manager.savePreset ("KICK?", {}), PresetSaveResult::cannotWrite);
    }

    EXPECT_EQ (snapshot (productFolder()), before);
    // A save that did not land leaves the preset modified and still loaded.
    EXPECT_TRUE (manager.isModified());
    EXPECT_EQ (manager.getLoadedPreset(), kick);
}

namespace
{
/** What a list shows of every preset, in order: name, kind, file, favourite, categories. */
std::vector<juce::String> listingOf (PresetManager& manager)
{
    // One text row per record, so two listings can be compared as plain vectors.
    std::vector<juce::String> rows;

    for (auto* preset : manager.getPresets())
    {
        juce::StringArray categories;

        for (const auto& category : manager.getCategories (preset))
            categories.add (category);

        // Row format: name|type|path|* for a favourite|categories joined by commas.
        rows.push_back (preset->name + "|" + juce::String (preset->type) + "|" + preset->filePath + "|"
                        + (preset->favourite ? "*" : "") + "|" + categories.joinIntoString (","));
    }

    return rows;
}

/** The list a new instance, which lists the folders whole, shows now. */
std::vector<juce::String> listingOfANewInstance (const juce::MemoryBlock& archive)
{
    // A second processor reading the same folders and settings gives the listing a full scan
    // produces.
    FixtureProcessor fresh (archive);
    return listingOf (*fresh.presetManager);
}
} // namespace

// Saves and deletes update the list instead of reading every file again; what they show must be
// what a full scan shows, also of files that other programs added, changed, renamed or removed,
// and of favourites that another instance stored.
TEST (UserPresetFolder, AfterSavesDeletesAndOutsideChangesTheListIsWhatAFullScanGives)
{
    // The same archive for the processor under test and for every fresh instance.
    const auto archive = technoArchive();
    const auto inPresets = [] (const char* name) { return userPresetFolder().getChildFile (name); };
    // A user preset that exists before the start, so the first comparison covers a scanned file.
    writeFile (inPresets ("Old One.kvtpx"), presetDocument ({ { "KickTune", "40" } }, { "Kick" }));

    FixtureProcessor processor (archive);
    auto& manager = *processor.presetManager;
    runFirstBlock (processor);
    // Right after start-up both must already agree.
    ASSERT_EQ (listingOf (manager), listingOfANewInstance (archive));

    // Each step makes an outside change, then calls an operation on the manager.
    const struct
    {
        const char* name;
        std::function<void()> outside;
        std::function<void()> operation;
    } steps[] = {
        { "a new preset", [] {}, [&] { manager.savePreset ("Alpha", { "Kick" }); } },
        { "a file added outside, then a save",
          [&] { writeFile (inPresets ("Outside.kvtpx"), presetDocument ({}, { "Bass" })); },
          [&] { manager.savePreset ("Beta", {}); } },
        { "a file removed and one rewritten outside, then a save over",
          [&]
          {
              // Alpha, saved by the manager, is removed, and Old One is rewritten with another
              // value and other categories.
              inPresets ("Alpha.kvtpx").deleteFile();
              writeFile (inPresets ("Old One.kvtpx"), presetDocument ({ { "KickTune", "41.5" } }, { "Snare", "Hat" }));
          },
          [&] { manager.savePreset ("BETA", { "Sub" }); } },
        { "favourites marked here",
          [&]
          {
              // Favourites set through the records and stored.
              findPreset (manager, "OUTSIDE", presetTypeUser)->setFavourite (true);
              findPreset (manager, "TECHNO", presetTypeArchive)->setFavourite (true);
              manager.saveFavourites();
          },
          [&] { manager.deletePreset (findPreset (manager, "BETA", presetTypeUser)); } },
        { "a rename and a product-folder file outside, then a delete",
          [&]
          {
              // A rename and a new product-folder file, both unknown to the manager.
              inPresets ("Outside.kvtpx").moveFileTo (inPresets ("Renamed.kvtpx"));
              writeFile (productFolder().getChildFile ("Root.kvtpx"), presetDocument ({}, { "Root" }));
          },
          [&] { manager.deletePreset (findPreset (manager, "OLD ONE", presetTypeUser)); } },
        { "another instance's favourites and a namesake of the product-folder file",
          [&]
          {
              // Favourites written straight to the settings file as another instance would; the
              // next operation must still show them.
              storeFavourites ("USER/RENAMED\nUSER/ROOT\nFACTORY/PUNCH\n");
              // root.kvtpx differs in case from the product folder's Root.kvtpx, so both are
              // expected to list.
              writeFile (inPresets ("root.kvtpx"), presetDocument ({}, { "Shadow" }));
          },
          [&] { manager.savePreset ("Gamma", {}); } },
        { "the user folder emptied outside, then a save",
          [&]
          {
              // Deletes only files, leaving folders in place.
              for (const auto& file : userPresetFolder().findChildFiles (juce::File::findFiles, false, "*"))
                  file.deleteFile();
          },
          [&] { manager.savePreset ("Last", {}); } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.outside();
        // The outside change always comes first, so the operation has to pick up changes it did
        // not make itself.
        step.operation();
        // After each step, the updated list must equal a fresh full scan.
        EXPECT_EQ (listingOf (manager), listingOfANewInstance (archive));
    }

    // The files the steps left, as a check that they did what they say.
    EXPECT_EQ (fileNamesIn (userPresetFolder()), juce::StringArray ("Last.kvtpx"));
}

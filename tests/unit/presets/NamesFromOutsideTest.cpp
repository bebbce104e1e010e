// Names that come from outside as bytes that are not UTF-8: preset files (as a ZIP made on Windows
// unpacks them), the project's stored preset name, the favourites text, archive entries and pack
// information. Each is read as textFromOutside reads it; the files stay reachable by their own
// paths.

#include "PresetTestSupport.h"

#include "engine/text/TextFromOutside.h"
#include "presets/PresetNames.h"
#include "support/InvalidUtf8.h"
#include "support/StateBytes.h"
#include "support/JuceAssertions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace presettest;

namespace
{
namespace fs = std::filesystem;

/** A juce::String holding the bytes as they are, as JUCE keeps what it reads from outside. */
juce::String rawString (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.c_str()), juce::CharPointer_UTF8 (bytes.c_str() + bytes.size()));
}

bool wellFormed (const juce::String& text)
{
    return isWellFormedUtf8 (text.toRawUTF8(), std::strlen (text.toRawUTF8()));
}

size_t presetFilesIn (const juce::File& folder)
{
    size_t count = 0;

    for (const auto& entry : fs::directory_iterator (folder.getFullPathName().toStdString()))
        count += entry.path().extension() == ".kvtpx" ? 1 : 0;

    return count;
}

/** The name a file of the case lists under. */
juce::String listedName (const invalidutf8::Case& c)
{
    return upperCasePresetName (juce::String (juce::CharPointer_UTF8 (c.read)));
}

juce::MemoryBlock technoArchive()
{
    return buildArchive ({ folderEntry ("Presets/"), folderEntry ("Presets/Factory/"),
                           textEntry ("Presets/Factory/Techno.kvtpx", factoryDocument ({ { "KickTune", "36.91" } })) });
}

/** A user preset folder with a file per case, each with its own "KickTune" (30 + its index). */
void writeCaseFiles()
{
    int index = 0;

    for (const auto& c : invalidutf8::cases())
        writeBytes (rawPath (userPresetFolder(), c.bytes + ".kvtpx"),
                    presetDocument ({ { "KickTune", juce::String (30 + index++) } }));
}

/** The plug-in's bytes of a state that names a preset and holds no parameter. */
juce::MemoryBlock stateNaming (const std::string& presetName)
{
    return stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\"" + presetName
                          + "\" HasPresetBeenModified=\"0\"/>");
}
} // namespace

TEST (NamesFromOutside, UserPresetFilesListLoadSaveOverStarAndDeleteByTheirOwnPaths)
{
    writeCaseFiles();
    const auto& cases = invalidutf8::cases();

    {
        FixtureProcessor processor (technoArchive());
        runFirstBlock (processor);
        auto& manager = *processor.presetManager;

        // One row per file, none alike, each named as its bytes read.
        std::set<juce::String> listed;

        for (const auto* preset : manager.getPresets())
        {
            if (preset->type != presetTypeUser)
                continue;

            EXPECT_TRUE (wellFormed (preset->name));
            listed.insert (preset->name);
        }

        std::set<juce::String> expected;

        for (const auto& c : cases)
            expected.insert (listedName (c));

        EXPECT_EQ (listed, expected);
        ASSERT_EQ (expected.size(), cases.size());

        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto& c = cases[i];
            SCOPED_TRACE (c.label);
            auto* preset = findPreset (manager, listedName (c), presetTypeUser);
            ASSERT_NE (preset, nullptr);

            // Loads its own file.
            ASSERT_TRUE (manager.loadPreset (preset));
            EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 30.0f + (float) i);

            // Saving over writes that file, and no other.
            setValue (processor, "KickTune", 60.0f + (float) i);
            ASSERT_EQ (manager.savePreset (manager.getLoadedPreset()->name, {}), PresetSaveResult::saved);
            EXPECT_NE (readBytes (rawPath (userPresetFolder(), c.bytes + ".kvtpx")).find ("<real>" + std::to_string (60 + i) + "</real>"),
                       std::string::npos);
            EXPECT_EQ (presetFilesIn (userPresetFolder()), cases.size());
            EXPECT_EQ (manager.getLoadedPreset()->name, listedName (c));
            EXPECT_FALSE (manager.isModified());
        }

        // Nothing was written anywhere else (an overlong "../" read by JUCE's own path functions
        // would have led one level up).
        EXPECT_EQ (presetFilesIn (productFolder()), 0u);

        // Starred as the browser's star does, then stored.
        for (const auto& c : cases)
            findPreset (manager, listedName (c), presetTypeUser)->setFavourite (true);

        manager.saveFavourites();
        const auto stored = storedFavourites();
        EXPECT_TRUE (wellFormed (stored));

        for (const auto& c : cases)
            EXPECT_TRUE (stored.contains ("USER/" + listedName (c) + "\n")) << c.label;
    }

    // The stored favourites name them as they are listed, and mark them again.
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto* preset = findPreset (manager, listedName (c), presetTypeUser);
        ASSERT_NE (preset, nullptr);
        EXPECT_TRUE (preset->favourite.load());

        // Deleting removes its own file.
        ASSERT_EQ (manager.deletePreset (preset), PresetDeleteResult::deleted);
        EXPECT_FALSE (fs::exists (rawPath (userPresetFolder(), c.bytes + ".kvtpx")));
        EXPECT_EQ (findPreset (manager, listedName (c), presetTypeUser), nullptr);
    }

    EXPECT_EQ (presetFilesIn (userPresetFolder()), 0u);
}

// A project's stored preset name that is not a factory preset's has the user presets listed;
// one that JUCE lets through (an overlong form, an encoded surrogate) finds the file of the same
// bytes.
TEST (NamesFromOutside, ARestoredStateFindsTheUserPresetOfItsName)
{
    writeCaseFiles();
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    const struct
    {
        const char* stored;
        const char* loaded;
    } cases[] = {
        { "MY OWN KICK", nullptr },                           // no such preset: none is loaded
        { "\xc0\xaf", "\xc3\x80\xc2\xaf" },
        { "\xed\xa0\x80", "\xc3\x8d\xc2\xa0\xc2\x80" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        const auto state = stateNaming (c.stored);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        if (c.loaded == nullptr)
        {
            // Not here: the header and the state keep the project's name.
            EXPECT_EQ (manager.getCurrentPresetName(), textFromOutside (c.stored, std::strlen (c.stored)));
            EXPECT_EQ (manager.getLoadedPreset(), nullptr);
            continue;
        }

        ASSERT_NE (manager.getLoadedPreset(), nullptr);
        EXPECT_EQ (manager.getLoadedPreset()->name, juce::String (juce::CharPointer_UTF8 (c.loaded)));
        EXPECT_EQ (manager.getCurrentPresetName(), manager.getLoadedPreset()->name);
    }
}

// The favourites text from the settings file is read as its bytes read; a lead byte at its very
// end is one of them.
TEST (NamesFromOutside, AFavouritesTextThatIsNotUtf8MarksThePresetsItNames)
{
    writeCaseFiles();
    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;

    manager.setFavourites (rawString ("USER/CAF\xc9\nFACTORY/TECHNO\nUSER/A\xc3"));

    std::set<juce::String> favourites;

    for (const auto* preset : manager.getPresets())
        if (preset->favourite.load())
            favourites.insert (preset->name);

    EXPECT_EQ (favourites, (std::set<juce::String> { juce::CharPointer_UTF8 ("CAF\xc3\x89"), "TECHNO",
                                                     juce::CharPointer_UTF8 ("A\xc3\x83") }));
}

// Archive entry names and pack information as bytes that are not UTF-8 (JUCE keeps a ZIP entry's
// name as the archive holds it).
TEST (NamesFromOutside, ArchiveEntriesAndPackInformationAreReadAsTheirBytesRead)
{
    const auto packInfo = rawString ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict>"
                                     "<key>PackName</key><string>M\xfcnchen</string>"
                                     "<key>PackDescription</key><string>Drums \xff</string>"
                                     "<key>WebURL</key><string>https://example.com/caf\xe9</string>"
                                     "</dict></plist>\n");

    const juceassertions::ExpectJuceInputChecks expected;
    ManagerFixture f (buildArchive ({ folderEntry ("Presets/"), folderEntry (rawString ("Presets/Caf\xe9/")),
                                      textEntry (rawString ("Presets/Caf\xe9/R\xe9sum\xe9.kvtpx"),
                                                 factoryDocument ({ { "KickTune", "44" } })),
                                      textEntry (rawString ("Presets/Caf\xe9/packInfo.plist"), packInfo),
                                      textEntry (rawString ("Presets/Caf\xe9/Notes \xc3"), "not a preset") }));

    const auto packs = f.manager.getPacks();
    ASSERT_EQ (packs.size(), 4u);
    const auto* pack = packs.back();
    EXPECT_EQ (pack->name, juce::String (juce::CharPointer_UTF8 ("CAF\xc3\x89")));
    EXPECT_EQ (pack->displayName, juce::String (juce::CharPointer_UTF8 ("M\xc3\xbcnchen")));
    EXPECT_EQ (pack->description, juce::String (juce::CharPointer_UTF8 ("Drums \xc3\xbf")));
    EXPECT_EQ (pack->presetCount, 1u);

    auto* preset = findPreset (f.manager, juce::CharPointer_UTF8 ("R\xc3\x89SUM\xc3\x89"), presetTypeArchive);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->pack, pack);
    ASSERT_TRUE (f.manager.loadPreset (preset));
    EXPECT_DOUBLE_EQ (f.stateValue ("KickTune"), 44.0);
}

// Files whose names differ on disk but list alike (the same letters, in UTF-8 and in Latin-1, or in
// another case): each is saved over through its own file, the one the user has loaded.
TEST (NamesFromOutside, FilesThatListAlikeAreEachSavedOverThroughTheirOwnFile)
{
    const std::string names[] = { "Caf\xe9", "Caf\xc3\xa9", "CAF\xc3\x89" };
    int tune = 30;

    for (const auto& name : names)
        writeBytes (rawPath (userPresetFolder(), name + ".kvtpx"), presetDocument ({ { "KickTune", juce::String (tune++) } }));

    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    const juce::String listed (juce::CharPointer_UTF8 ("CAF\xc3\x89"));
    std::vector<Preset*> alike;

    for (auto* preset : manager.getPresets())
        if (preset->name == listed)
            alike.push_back (preset);

    ASSERT_EQ (alike.size(), std::size (names));

    for (size_t i = 0; i < alike.size(); ++i)
    {
        // The record may be replaced by a save's rescan: it is found again by its path.
        const auto path = alike[i]->filePath;
        auto* preset = alike[i];

        for (auto* p : manager.getPresets())
            if (p->filePath.toStdString() == path.toStdString())
                preset = p;

        ASSERT_TRUE (manager.loadPreset (preset));
        setValue (processor, "KickTune", 70.0f + (float) i);
        ASSERT_EQ (manager.savePreset (listed, {}), PresetSaveResult::saved);

        const auto written = readBytes (fs::path (path.toStdString()));
        EXPECT_NE (written.find ("<real>" + std::to_string (70 + i) + "</real>"), std::string::npos) << i;
        EXPECT_EQ (manager.getLoadedPreset()->filePath.toStdString(), path.toStdString());
    }

    // Each file holds its own save: none was written twice.
    std::set<std::string> contents;

    for (const auto& name : names)
        contents.insert (readBytes (rawPath (userPresetFolder(), name + ".kvtpx")));

    EXPECT_EQ (contents.size(), std::size (names));
}

// JUCE compares strings by what its iterator reads, which takes a lone continuation byte for the
// end of the text: to it, "X\x80" "AB" and "X\x80" "CB" are one name. A file that went away and
// another that came are told apart by their bytes.
TEST (NamesFromOutside, AFileThatCameIsNotTakenForOneThatWent)
{
    const auto gone = rawPath (userPresetFolder(), "X\x80" "AB.kvtpx");
    const auto came = rawPath (userPresetFolder(), "X\x80" "CB.kvtpx");
    const juce::String goneName (juce::CharPointer_UTF8 ("X\xc2\x80" "AB")), cameName (juce::CharPointer_UTF8 ("X\xc2\x80" "CB"));
    writeBytes (gone, presetDocument ({ { "KickTune", "40" } }));

    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    ASSERT_NE (findPreset (manager, goneName, presetTypeUser), nullptr);

    fs::remove (gone);
    writeBytes (came, presetDocument ({ { "KickTune", "50" } }));
    manager.rescanUserPresets();

    EXPECT_EQ (findPreset (manager, goneName, presetTypeUser), nullptr);
    auto* preset = findPreset (manager, cameName, presetTypeUser);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->filePath.toStdString(), came.string());
    ASSERT_TRUE (manager.loadPreset (preset));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 50.0f);

    // Saving over it loads what was written to its own file.
    setValue (processor, "KickTune", 60.0f);
    ASSERT_EQ (manager.savePreset (cameName, {}), PresetSaveResult::saved);
    EXPECT_EQ (manager.getLoadedPreset()->filePath.toStdString(), came.string());
    EXPECT_FALSE (fs::exists (gone));
}

namespace
{
juce::MemoryBlock stateOf (PluginProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** The loaded preset's path, as its bytes. */
std::string loadedPath (PresetManager& manager)
{
    const auto* preset = manager.getLoadedPreset();
    return preset != nullptr ? preset->filePath.toStdString() : std::string();
}
} // namespace

// A project saved with a user preset loaded reopens with that preset's own file, byte for byte,
// whatever its name: every name of the table, files that list alike (in case, in bytes that are
// not UTF-8), and a file directly in the product folder.
TEST (NamesFromOutside, ARestoredStateGoesOnWithTheFileItWasSavedWith)
{
    writeCaseFiles();
    std::vector<fs::path> files;

    for (const auto& c : invalidutf8::cases())
        files.push_back (rawPath (userPresetFolder(), c.bytes + ".kvtpx"));

    for (const std::string name : { "Kick", "KICK", "Caf\xc3\xa9", "caf\xc9", "Old" })
    {
        files.push_back (rawPath (name == "Old" ? productFolder() : userPresetFolder(), name + ".kvtpx"));
        writeBytes (files.back(), presetDocument ({ { "KickTune", "77" } }));
    }

    FixtureProcessor source (technoArchive());
    FixtureProcessor destination (technoArchive());

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.string());
        Preset* preset = nullptr;

        for (auto* p : source.presetManager->getPresets())
            if (p->type == presetTypeUser && p->filePath.toStdString() == file.string())
                preset = p;

        ASSERT_NE (preset, nullptr);
        ASSERT_TRUE (source.presetManager->loadPreset (preset));

        // DEFAULT in between: the restore must select, not merely keep, the file.
        destination.presetManager->selectPresetByName ("DEFAULT", true);
        const auto state = stateOf (source);
        destination.setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (loadedPath (*destination.presetManager), file.string());
        EXPECT_EQ (destination.presetManager->getCurrentPresetName(), preset->name);

        // And a save of the reopened project names it again.
        const auto again = savedState (destination);
        ASSERT_NE (again, nullptr);
        EXPECT_EQ (again->getStringAttribute ("PresetFile"), savedState (source)->getStringAttribute ("PresetFile"));
    }
}

// What older versions stored (the name alone) selects the first preset of the name. A project that
// names a file goes on with that file or with none: a file that is gone, another name's file, or a
// file reference that is no such thing loads none, so that no other preset is saved over or
// deleted under the project's name.
TEST (NamesFromOutside, ARestoredStateSelectsByNameOnlyWithoutAFile)
{
    for (const std::string name : { "Kick", "KICK" })
        writeBytes (rawPath (userPresetFolder(), name + ".kvtpx"), presetDocument ({ { "KickTune", "70" } }));

    FixtureProcessor processor (technoArchive());
    auto& manager = *processor.presetManager;
    // The restore by name takes the first; the references below name the other file.
    const auto firstKick = findPreset (manager, "KICK", presetTypeUser)->filePath.toStdString();
    const std::string other = fs::path (firstKick).stem() == "Kick" ? "KICK" : "Kick";

    const auto stateWithFile = [] (const std::string& name, const std::string& file)
    {
        return stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\"" + name
                              + "\" HasPresetBeenModified=\"0\"" + (file.empty() ? "" : " PresetFile=\"" + file + "\"") + "/>");
    };

    const struct
    {
        const char* label;
        juce::MemoryBlock state;
        std::string loaded;
    } cases[] = {
        { "no file", stateWithFile ("KICK", ""), firstKick },
        { "a file that is gone", stateWithFile ("KICK", "Presets/kick.kvtpx"), {} },
        { "another name's file", stateWithFile ("KICK", "Presets/Techno.kvtpx"), {} },
        { "the file of another name", stateWithFile ("TECHNO", "Presets/" + other + ".kvtpx"), {} },
        { "a path above the folder", stateWithFile ("KICK", "Presets/../Presets/" + other + ".kvtpx"), {} },
        { "a cut escape", stateWithFile ("KICK", "Presets/" + other + ".kvtpx%4"), {} },
        { "a zero byte", stateWithFile ("KICK", "Presets/" + other + "%00.kvtpx"), {} },
        { "an empty name", stateWithFile ("KICK", "Presets/"), {} },
        // The control: the reference itself selects the other file.
        { "the other file", stateWithFile ("KICK", "Presets/" + other + ".kvtpx"), rawPath (userPresetFolder(), other + ".kvtpx").string() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        manager.selectPresetByName ("DEFAULT", true);
        processor.setStateInformation (c.state.getData(), (int) c.state.getSize());

        if (c.loaded.empty())
        {
            EXPECT_EQ (manager.getLoadedPreset(), nullptr);
            EXPECT_EQ (manager.getCurrentPreset().kind, CurrentPreset::Kind::notHere);
        }
        else
        {
            EXPECT_EQ (loadedPath (manager), c.loaded);
        }
    }
}

// The real bundle in the command-line test host's editor, with real X clicks: a project the host
// restores into a running instance goes on with the preset it names, or with none, never with
// another; saving over a preset of the product folder moves only the file that was loaded, and a
// save or delete of a user preset leaves the product folder's files, even one of its exact name.
//
// Where the editor is clicked (790 x 330): the browser (394,16); in it the USER pack (147,77),
// the preset rows (485,51, then 26 px a row), SAVE (112,311), DELETE (492,311), DONE (682,311) and
// a question's answer (318,196); TUNE on the page (94,90).

#include "HostCommandSupport.h"
#include "HostTestSupport.h"
#include "PluginState.h"

#include "support/StateBytes.h"

#include <filesystem>
#include <string>
#include <tuple>

namespace
{
namespace fs = std::filesystem;
using namespace hosttest;

/** A host's state (as --save-state writes it) whose plug-in state names a preset, its file when
    given, and holds a "KickTune". */
juce::File hostStateFile (const juce::File& folder, const std::string& presetName, const std::string& presetFile, int kickTune)
{
    const auto bytes = stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\"" + presetName
                                      + "\" HasPresetBeenModified=\"0\""
                                      + (presetFile.empty() ? std::string() : " PresetFile=\"" + presetFile + "\"")
                                      + "><PARAM id=\"KickTune\" value=\"" + std::to_string (kickTune) + "\"/></Parameters>");
    const auto hostState = testhost::state::hostStateWithComponentState (bytes.getData(), bytes.getSize());
    const auto file = folder.getNonexistentChildFile ("host-state", ".bin", false);
    file.replaceWithData (hostState.getData(), hostState.getSize());
    return file;
}

juce::String picture (const char* name)
{
    return juce::File (KESTROVE_HOST_ARTEFACT_DIR).getChildFile (name).getFullPathName();
}

/** The editor command on the bundle with these options, in the home; its output. */
std::string runEditor (const HomeWithPresets& home, const char* pictureName, const juce::StringArray& options)
{
    juce::StringArray arguments { "editor", hosttest::bundle().getFullPathName(), picture (pictureName) };
    arguments.addArray (options);

    std::string output;
    EXPECT_EQ (runCommand (home.command (arguments, true), output), 0) << output;
    expectNoReports (output);
    return output;
}

size_t filesIn (const fs::path& folder)
{
    size_t count = 0;

    for (const auto& entry : fs::directory_iterator (folder))
        count += entry.is_regular_file() ? 1 : 0;

    return count;
}
} // namespace

// VICTIM is loaded from the browser; the host then restores a project whose preset this machine
// does not have: FRIEND, or VICTIM saved on a file VICTIM.kvtpx that is not here (Victim.kvtpx
// lists alike, but is another file). TUNE changed, SAVE and DELETE each confirmed: nothing is
// touched. Victim.kvtpx stays as it was, and the state goes on naming the project's preset.
TEST (ProjectPresets, ARestoredProjectWhosePresetIsNotHereTouchesNoOtherPreset)
{
    const struct
    {
        const char* name;
        const char* file;
    } projects[] = { { "FRIEND", "" }, { "VICTIM", "Presets/VICTIM.kvtpx" } };

    for (const auto& project : projects)
    {
        SCOPED_TRACE (project.name);
        const HomeWithPresets home ({ "Victim" }, 70);
        const auto victim = home.presetFolder() / "Victim.kvtpx";
        const auto victimBefore = readBytes (victim);
        const auto projectState = hostStateFile (home.getFolder(), project.name, project.file, 67);
        const auto saved = home.getFolder().getChildFile ("saved.bin");
        const auto changed = home.getFolder().getChildFile ("changed.bin");

        const auto output = runEditor (home, "host-restore-not-here.png",
                                       { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                                         "--set-state", projectState.getFullPathName(), "--wait", "500",
                                         "--save-state", saved.getFullPathName(), "--click", "682,311", "--click", "94,90",
                                         "--save-state", changed.getFullPathName(), "--click", "394,16", "--wait", "500",
                                         "--click", "112,311", "--wait", "500", "--click", "318,196", "--wait", "500",
                                         "--click", "492,311", "--wait", "500", "--click", "318,196", "--wait", "500" });

        EXPECT_NE (output.find ("preset: " + std::string (project.name) + ", modified: yes\n"), std::string::npos) << output;
        EXPECT_EQ (kickTuneOfSavedState (saved), 67.0);
        EXPECT_NE (kickTuneOfSavedState (changed), 67.0);
        EXPECT_EQ (readBytes (victim), victimBefore);
        EXPECT_EQ (filesIn (home.presetFolder()), 1u);
    }
}

// The instance lists a folder that holds Kick.kvtpx alone; KICK.kvtpx comes after, and the host
// restores a project saved on it. A change on TUNE, then SAVE (or DELETE) confirmed: KICK.kvtpx
// takes it (or goes), and Kick.kvtpx, which lists alike, stays as it was.
TEST (ProjectPresets, AProjectsFileThatCameAfterTheListIsTheOneSavedOverOrDeleted)
{
    const struct
    {
        const char* label;
        const char* button;
        bool newerStays;
    } actions[] = { { "SAVE", "112,311", true }, { "DELETE", "492,311", false } };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.label);
        const HomeWithPresets home ({ "Kick" }, 40);
        const auto older = home.presetFolder() / "Kick.kvtpx";
        const auto olderBefore = readBytes (older);
        const auto source = home.getFolder().getChildFile ("came-later.kvtpx");
        writePresetFile (source.getFullPathName().toStdString(), 60);
        const auto project = hostStateFile (home.getFolder(), "KICK", "Presets/KICK.kvtpx", 60);

        runEditor (home, "host-project-file-came-later.png",
                   { "--add-preset", source.getFullPathName(), "KICK.kvtpx", "--set-state", project.getFullPathName(),
                     "--wait", "300", "--click", "94,90", "--click", "394,16", "--wait", "500", "--click", action.button,
                     "--wait", "500", "--click", "318,196" });

        const auto newer = home.presetFolder() / "KICK.kvtpx";
        EXPECT_EQ (readBytes (older), olderBefore);
        EXPECT_EQ (fs::exists (newer), action.newerStays);

        if (action.newerStays)
        {
            EXPECT_NE (readBytes (newer), readBytes (source.getFullPathName().toStdString()));
        }
    }
}

// Kick.kvtpx (KickTune 50) and KICK.kvtpx (60) directly in the product folder, nothing of the name
// in Presets: one loaded from the USER pack, TUNE changed, SAVE confirmed. The one loaded moves
// into Presets with the change, and the other stays in the product folder as it was.
TEST (ProjectPresets, SavingOverAProductFolderPresetKeepsTheFileThatListsAlike)
{
    for (const int row : { 0, 1 })
    {
        SCOPED_TRACE (row);
        const HomeWithPresets home (std::vector<std::string> {});
        const fs::path files[] = { home.productFolder() / "Kick.kvtpx", home.productFolder() / "KICK.kvtpx" };
        writePresetFile (files[0], 50);
        writePresetFile (files[1], 60);
        const std::string before[] = { readBytes (files[0]), readBytes (files[1]) };
        const auto state = home.getFolder().getChildFile ("loaded.bin");

        runEditor (home, "host-save-over-product-folder.png",
                   { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485," + juce::String (51 + 26 * row),
                     "--wait", "500", "--save-state", state.getFullPathName(), "--click", "682,311", "--click", "94,90",
                     "--click", "394,16", "--wait", "500", "--click", "112,311", "--wait", "500", "--click", "318,196" });

        // Which of the two the row loaded shows in its value.
        const auto tune = kickTuneOfSavedState (state);
        ASSERT_TRUE (tune == 50.0 || tune == 60.0) << tune;
        const size_t loaded = tune == 50.0 ? 0 : 1, other = 1 - loaded;

        EXPECT_EQ (readBytes (files[other]), before[other]);
        EXPECT_FALSE (fs::exists (files[loaded]));
        const auto moved = home.presetFolder() / files[loaded].filename();
        EXPECT_TRUE (fs::exists (moved));
        EXPECT_EQ (filesIn (home.presetFolder()), 1u);
    }
}

// Kick.kvtpx (KickTune 50) and KICK.kvtpx (60) directly in the product folder; one is saved over
// (moved into Presets with TUNE changed). Both still list: the USER pack's two rows load the moved
// one, changed, and the other one as it was.
TEST (ProjectPresets, AfterSavingOverOneOfTwoProductFolderTwinsBothList)
{
    const HomeWithPresets home (std::vector<std::string> {});
    writePresetFile (home.productFolder() / "Kick.kvtpx", 50);
    writePresetFile (home.productFolder() / "KICK.kvtpx", 60);
    const auto rowStates = std::vector<juce::File> { home.getFolder().getChildFile ("row0.bin"), home.getFolder().getChildFile ("row1.bin") };

    runEditor (home, "host-product-folder-twins-listed.png",
               { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                 "--click", "682,311", "--click", "94,90", "--click", "394,16", "--wait", "500", "--click", "112,311",
                 "--wait", "500", "--click", "318,196", "--wait", "500",
                 "--click", "147,77", "--wait", "300", "--click", "485,51", "--wait", "500", "--save-state", rowStates[0].getFullPathName(),
                 "--click", "485,77", "--wait", "500", "--save-state", rowStates[1].getFullPathName() });

    const auto moved = fs::exists (home.presetFolder() / "Kick.kvtpx") ? home.presetFolder() / "Kick.kvtpx" : home.presetFolder() / "KICK.kvtpx";
    const auto stayed = home.productFolder() / (moved.filename() == "Kick.kvtpx" ? "KICK.kvtpx" : "Kick.kvtpx");
    ASSERT_TRUE (fs::exists (moved));
    ASSERT_TRUE (fs::exists (stayed));

    const auto stayedTune = moved.filename() == "Kick.kvtpx" ? 60.0 : 50.0;
    const double tunes[] = { kickTuneOfSavedState (rowStates[0]), kickTuneOfSavedState (rowStates[1]) };
    EXPECT_NE (tunes[0], tunes[1]);
    EXPECT_TRUE (tunes[0] == stayedTune || tunes[1] == stayedTune) << tunes[0] << " " << tunes[1];
}

// Snare.kvtpx (54) directly in the product folder is loaded; another instance then saves
// Presets/Snare.kvtpx (99). TUNE changed, SAVE confirmed: the move into Presets would replace that
// file, so nothing is written, and both files stay as they were.
TEST (ProjectPresets, SavingOverAProductFolderPresetReplacesNoFileThatCameMeanwhile)
{
    const HomeWithPresets home (std::vector<std::string> {});
    writePresetFile (home.productFolder() / "Snare.kvtpx", 54);
    const auto rootBefore = readBytes (home.productFolder() / "Snare.kvtpx");
    const auto source = home.getFolder().getChildFile ("another-instance.kvtpx");
    writePresetFile (source.getFullPathName().toStdString(), 99);

    runEditor (home, "host-save-over-product-folder-name-taken.png",
               { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                 "--click", "682,311", "--add-preset", source.getFullPathName(), "Snare.kvtpx", "--click", "94,90",
                 "--click", "394,16", "--wait", "500", "--click", "112,311", "--wait", "500", "--click", "318,196", "--wait", "500" });

    EXPECT_EQ (readBytes (home.productFolder() / "Snare.kvtpx"), rootBefore);
    EXPECT_EQ (readBytes (home.presetFolder() / "Snare.kvtpx"), readBytes (source.getFullPathName().toStdString()));
}

// Presets holds Alpha.kvtpx (40), the product folder Alpha.kvtpx (45): one ALPHA row lists, the
// Presets file. Loaded, TUNE changed, SAVE confirmed, then DELETE confirmed: the product folder's
// file, which the user never loaded, stays as it was through both, lists again once the Presets
// file is gone, and loads its own 45. The same with files of one exact name in upper case.
TEST (ProjectPresets, SavingOverOrDeletingAPresetsFileKeepsTheProductFolderFileOfItsName)
{
    for (const char* name : { "Alpha", "KICK" })
    {
        SCOPED_TRACE (name);
        const HomeWithPresets home (std::vector<std::string> {});
        const auto presetsFile = home.presetFolder() / (std::string (name) + ".kvtpx");
        const auto rootFile = home.productFolder() / (std::string (name) + ".kvtpx");
        writePresetFile (presetsFile, 40);
        writePresetFile (rootFile, 45);
        const auto rootBefore = readBytes (rootFile);
        const auto afterSave = home.getFolder().getChildFile ("after-save.bin");
        const auto listedAgain = home.getFolder().getChildFile ("listed-again.bin");

        runEditor (home, "host-save-delete-with-product-folder-namesake.png",
                   { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                     "--click", "682,311", "--click", "94,90", "--click", "394,16", "--wait", "500", "--click", "112,311",
                     "--wait", "500", "--click", "318,196", "--wait", "500", "--save-state", afterSave.getFullPathName(),
                     "--click", "492,311", "--wait", "500", "--click", "318,196", "--wait", "500",
                     "--click", "147,77", "--wait", "300", "--click", "485,51", "--wait", "500",
                     "--save-state", listedAgain.getFullPathName() });

        // The save wrote the Presets file, then the delete removed it.
        const auto saved = kickTuneOfSavedState (afterSave);
        EXPECT_NE (saved, 40.0);
        EXPECT_NE (saved, 45.0);
        EXPECT_FALSE (fs::exists (presetsFile));
        EXPECT_EQ (readBytes (rootFile), rootBefore);
        EXPECT_EQ (kickTuneOfSavedState (listedAgain), 45.0);
    }
}

// A project names a file that no machine's folders can hold (in a sub-folder, a zero byte or a
// separator encoded, a byte outside ASCII, the folder alone), under the name of Victim.kvtpx: none is
// loaded, the state saved then keeps the reference as it was read, and restoring that state (the
// project reopened) loads none again. SAVE confirmed after each writes nothing over Victim.kvtpx.
TEST (ProjectPresets, AReferenceThatResolvesToNoFileHereIsKeptAcrossReopenings)
{
    const std::string references[] = { "Presets/sub/Victim.kvtpx", "Presets/Victim%00.kvtpx", "Presets/Victim%2F.kvtpx",
                                       "Presets/Vict\xc3\xadm.kvtpx", "Presets/" };
    const HomeWithPresets home ({ "Victim" }, 70);
    const auto victim = home.presetFolder() / "Victim.kvtpx";
    const auto victimBefore = readBytes (victim);
    juce::StringArray options { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                                "--click", "682,311" };
    std::vector<juce::File> reopened;

    for (size_t i = 0; i < std::size (references); ++i)
    {
        const auto project = hostStateFile (home.getFolder(), "VICTIM", references[i], 67);
        const auto saved = home.getFolder().getChildFile ("saved-" + juce::String ((int) i) + ".bin");
        reopened.push_back (home.getFolder().getChildFile ("reopened-" + juce::String ((int) i) + ".bin"));
        options.addArray ({ "--set-state", project.getFullPathName(), "--wait", "300", "--save-state", saved.getFullPathName(),
                            "--set-state", saved.getFullPathName(), "--wait", "300", "--click", "94,90", "--click", "394,16",
                            "--wait", "500", "--click", "112,311", "--wait", "500", "--click", "318,196", "--wait", "500",
                            "--click", "682,311", "--save-state", reopened.back().getFullPathName() });
    }

    runEditor (home, "host-unresolved-reference.png", options);

    for (size_t i = 0; i < std::size (references); ++i)
    {
        SCOPED_TRACE (references[i]);
        const auto xml = xmlOfSavedState (reopened[i]);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("PresetName"), "VICTIM");
        EXPECT_EQ (xml->getStringAttribute ("PresetFile"), juce::String::fromUTF8 (references[i].c_str()));
        EXPECT_NE (kickTuneOfSavedState (reopened[i]), 70.0);
    }

    EXPECT_EQ (readBytes (victim), victimBefore);
    EXPECT_EQ (filesIn (home.presetFolder()), 1u);
}

// Presets/Kick.kvtpx hides Kick.kvtpx of the product folder, which has its exact name; kick.kvtpx
// there lists alike and is another preset, listed after it. Deleting Presets/Kick.kvtpx (the USER
// pack's first row, DELETE confirmed) leaves both product folder files as they were.
TEST (ProjectPresets, DeletingAUserPresetKeepsTheProductFolderFiles)
{
    const HomeWithPresets home ({ "Kick" }, 40);
    writePresetFile (home.productFolder() / "Kick.kvtpx", 50);
    writePresetFile (home.productFolder() / "kick.kvtpx", 60);
    const auto namesakeBefore = readBytes (home.productFolder() / "Kick.kvtpx");
    const auto twinBefore = readBytes (home.productFolder() / "kick.kvtpx");

    runEditor (home, "host-delete-with-product-folder-twins.png",
               { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                 "--click", "492,311", "--wait", "500", "--click", "318,196" });

    EXPECT_FALSE (fs::exists (home.presetFolder() / "Kick.kvtpx"));
    EXPECT_EQ (readBytes (home.productFolder() / "Kick.kvtpx"), namesakeBefore);
    EXPECT_EQ (readBytes (home.productFolder() / "kick.kvtpx"), twinBefore);
}

namespace
{
/** How a plug-in state names a file of the product folder ("KICK.kvtpx") or of Presets
    ("Presets/KICK.kvtpx"): each byte outside printable ASCII, and '%', as '%' and two hex digits. */
std::string referenceTo (const std::string& fileName, bool inPresets)
{
    std::string reference = inPresets ? "Presets/" : "";

    for (const auto byte : fileName)
    {
        const auto c = (unsigned char) byte;

        if (c > 0x20 && c < 0x7f && c != '%')
            reference += (char) c;
        else
            reference += juce::String::formatted ("%%%02X", (int) c).toStdString();
    }

    return reference;
}

/** A name's preset name as the list shows it (upper case), in UTF-8. */
std::string listedName (const std::string& fileName)
{
    if (juce::CharPointer_UTF8::isValidString (fileName.c_str(), (int) fileName.size()))
        return juce::String::fromUTF8 (fileName.c_str(), (int) fileName.size()).toUpperCase().toStdString();

    // Each byte as its Latin-1 character.
    juce::String decoded;

    for (const auto byte : fileName)
        decoded += juce::String::charToString ((juce::juce_wchar) (unsigned char) byte);

    return decoded.toUpperCase().toStdString();
}

/** Two files that list alike, or nearly: one directly in the product folder, one in Presets. */
struct Twins
{
    const char* what;
    std::string productName, presetsName;
};

const Twins twinRows[] = {
    { "case", "KICK", "Kick" },
    { "case_the_other_way", "Kick", "KICK" },
    { "latin1_against_utf8", "Caf\xe9", "Caf\xc3\xa9" },
    { "utf8_against_latin1", "Caf\xc3\xa9", "Caf\xe9" },
    { "nfc_against_nfd", "Caf\xc3\xa9", "Cafe\xcc\x81" },
    { "nfd_against_nfc", "Cafe\xcc\x81", "Caf\xc3\xa9" },
};

void PrintTo (const Twins& twins, std::ostream* out)
{
    *out << twins.what;
}

class SaveOverTwins : public ::testing::TestWithParam<std::tuple<Twins, bool>>
{
};

std::string twinsName (const ::testing::TestParamInfo<std::tuple<Twins, bool>>& info)
{
    return std::string (std::get<0> (info.param).what) + (std::get<1> (info.param) ? "_product_folder_file_loaded" : "_presets_file_loaded");
}
} // namespace

// Twins: a file of the product folder (KickTune 61) and one of Presets (50) that list alike, or
// nearly (in case, as Latin-1 against UTF-8, NFC against NFD), one of them loaded by the project the
// host reopens, TUNE changed, SAVE confirmed. SAVE acts on the loaded file alone: one of Presets
// takes the change in place; one of the product folder moves into Presets under its own file's
// name, as a new file. Every file the user did not load keeps its bytes, and the saved state names
// the file written.
TEST_P (SaveOverTwins, SaveWritesTheLoadedFileAlone)
{
    const auto& [twins, productLoaded] = GetParam();
    const HomeWithPresets home (std::vector<std::string> {});
    const auto productFile = home.productFolder() / (twins.productName + ".kvtpx");
    const auto presetsFile = home.presetFolder() / (twins.presetsName + ".kvtpx");
    writePresetFile (productFile, 61);
    writePresetFile (presetsFile, 50);
    const auto productBefore = readBytes (productFile), presetsBefore = readBytes (presetsFile);

    const auto& loadedName = productLoaded ? twins.productName : twins.presetsName;
    const auto project = hostStateFile (home.getFolder(), listedName (loadedName), referenceTo (loadedName + ".kvtpx", ! productLoaded),
                                        productLoaded ? 61 : 50);
    const auto saved = home.getFolder().getChildFile ("saved.bin");

    runEditor (home, "host-save-over-twins.png",
               { "--restore-state", project.getFullPathName(), "--click", "94,90", "--click", "394,16", "--wait", "500",
                 "--click", "112,311", "--wait", "500", "--click", "318,196", "--wait", "500", "--save-state", saved.getFullPathName() });

    const auto written = home.presetFolder() / (loadedName + ".kvtpx");
    const auto tune = kickTuneOfSavedState (saved);
    EXPECT_NE (tune, 61.0);
    EXPECT_NE (tune, 50.0);
    ASSERT_TRUE (fs::exists (written));

    if (productLoaded)
    {
        EXPECT_FALSE (fs::exists (productFile));
        EXPECT_EQ (readBytes (presetsFile), presetsBefore);
        EXPECT_EQ (filesIn (home.presetFolder()), 2u);
    }
    else
    {
        EXPECT_EQ (readBytes (productFile), productBefore);
        EXPECT_EQ (filesIn (home.presetFolder()), 1u);
    }

    EXPECT_NE (readBytes (written), productLoaded ? productBefore : presetsBefore);

    const auto xml = xmlOfSavedState (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetFile"), juce::String (referenceTo (loadedName + ".kvtpx", true)));
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "0");
}

INSTANTIATE_TEST_SUITE_P (Twins, SaveOverTwins, ::testing::Combine (::testing::ValuesIn (twinRows), ::testing::Bool()), twinsName);

// KICK.kvtpx (KickTune 61) in the product folder and Presets/Kick.kvtpx (50): two KICK rows. The
// product folder's (the first row of the USER pack: its path sorts first) is loaded, TUNE changed,
// SAVE confirmed: it moves to Presets/KICK.kvtpx, which is then the loaded preset, and
// Presets/Kick.kvtpx keeps its 50.
TEST (ProjectPresets, SavingTheLoadedProductFolderPresetLeavesItsTwinInPresets)
{
    const HomeWithPresets home (std::vector<std::string> {});
    writePresetFile (home.productFolder() / "KICK.kvtpx", 61);
    writePresetFile (home.presetFolder() / "Kick.kvtpx", 50);
    const auto twinBefore = readBytes (home.presetFolder() / "Kick.kvtpx");
    const auto loaded = home.getFolder().getChildFile ("loaded.bin");
    const auto saved = home.getFolder().getChildFile ("saved.bin");

    runEditor (home, "host-save-product-folder-twin.png",
               { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                 "--save-state", loaded.getFullPathName(), "--click", "682,311", "--click", "94,90", "--click", "394,16",
                 "--wait", "500", "--click", "112,311", "--wait", "500", "--click", "318,196", "--wait", "500",
                 "--save-state", saved.getFullPathName() });

    ASSERT_EQ (kickTuneOfSavedState (loaded), 61.0);
    EXPECT_EQ (readBytes (home.presetFolder() / "Kick.kvtpx"), twinBefore);
    EXPECT_FALSE (fs::exists (home.productFolder() / "KICK.kvtpx"));
    ASSERT_TRUE (fs::exists (home.presetFolder() / "KICK.kvtpx"));

    const auto xml = xmlOfSavedState (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "KICK");
    EXPECT_EQ (xml->getStringAttribute ("PresetFile"), "Presets/KICK.kvtpx");
    EXPECT_NE (kickTuneOfSavedState (saved), 61.0);
}

// Tom.kvtpx (44) of the product folder is loaded; another program then writes it anew (45). TUNE
// changed, SAVE confirmed: the preset moves into Presets with the change, the product folder's file
// stays as that program left it, and the browser says so (a notice hides SAVE AS's blue).
TEST (ProjectPresets, AMovedPresetsOlderFileThatChangedStaysAndIsTold)
{
    const HomeWithPresets home (std::vector<std::string> {});
    writePresetFile (home.productFolder() / "Tom.kvtpx", 44);
    const auto source = home.getFolder().getChildFile ("another-program.kvtpx");
    writePresetFile (source.getFullPathName().toStdString(), 45);

    const auto output = runEditor (home, "host-moved-preset-older-file-changed.png",
                                   { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                                     "--click", "682,311", "--add-preset", source.getFullPathName(), "../Tom.kvtpx", "--click", "94,90",
                                     "--click", "394,16", "--wait", "500", "--click", "112,311", "--wait", "500", "--click", "318,196",
                                     "--wait", "500", "--probe", "210,300,180,22", "00b8f8" });

    EXPECT_NE (output.find ("probe 210,300,180,22 00b8f8: 0 pixels\n"), std::string::npos) << output;
    EXPECT_EQ (readBytes (home.productFolder() / "Tom.kvtpx"), readBytes (source.getFullPathName().toStdString()));
    ASSERT_TRUE (fs::exists (home.presetFolder() / "Tom.kvtpx"));
    EXPECT_NE (readBytes (home.presetFolder() / "Tom.kvtpx"), readBytes (source.getFullPathName().toStdString()));
}

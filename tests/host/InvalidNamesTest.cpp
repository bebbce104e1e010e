// The real bundle in the command-line test host over a user preset folder whose file names are not
// UTF-8 (as a ZIP made on Windows unpacks them): the host builds the editor, whose lists hold the
// user presets, and restores a project naming a user preset, each in a process of its own that
// must end well. And files that list under one name, saved over after the project is reopened.

#include "HostCommandSupport.h"
#include "HostTestSupport.h"
#include "PluginState.h"

#include "support/InvalidUtf8.h"
#include "support/StateBytes.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;
using namespace hosttest;

/** The names of every case of the table. */
std::vector<std::string> invalidNames()
{
    std::vector<std::string> names;

    for (const auto& c : invalidutf8::cases())
        names.push_back (c.bytes);

    return names;
}

/** A plug-in state that names a preset, with the body given (no parameter by default). */
juce::File stateFileNaming (const juce::File& folder, const std::string& presetName, const std::string& body)
{
    const auto state = stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\""
                                      + presetName + "\" HasPresetBeenModified=\"0\"" + (body.empty() ? "/>" : ">" + body + "</Parameters>"));
    const auto file = folder.getChildFile ("state.bin");
    file.replaceWithData (state.getData(), state.getSize());
    return file;
}

struct Run
{
    const char* name;
    /** The test host's command and arguments, after the bundle. */
    std::vector<std::string> arguments;
    /** What the preset name becomes in the state it prints; empty for no restore. */
    std::string restoredName;
    /** Needs a display: the editor. */
    bool editor = false;
    /** What its output must say. */
    std::vector<const char*> expected;
    /** The restored state's elements. */
    std::string restoredBody = {};
};

const Run runs[] = {
    // The browser opened with a real click on the preset name, so that its rows are drawn too.
    { "Editor", { "editor", "<bundle>", "<picture>", "--click", "394,16", "--wait", "500" }, {}, true,
      { "preset: DEFAULT, modified: no" } },
    // A name no preset has: the user presets are listed to look for it, and the state keeps it.
    { "RestoreOfAnotherName", { "restore", "<bundle>", "<state>" }, "MY OWN KICK", false, { "PresetName=\"MY OWN KICK\"" } },
    // An overlong form, which JUCE lets through in a state, finds the file of the same bytes.
    { "RestoreOfAnOverlongName", { "restore", "<bundle>", "<state>" }, "\xc0\xaf", false, { "PresetName=\"&#192;&#175;\"" } },
    // A Latin-1 name, which JUCE does not let through: the state is read by the one rule, its
    // values restored, and the name finds its file.
    { "RestoreOfALatin1Name", { "restore", "<bundle>", "<state>" }, "Caf\xe9", false,
      { "PresetName=\"CAF&#201;\" HasPresetBeenModified=\"0\" PresetFile=\"Presets/Caf%E9.kvtpx\"",
        "<PARAM id=\"KickTune\" value=\"55.0\"/>" },
      "<PARAM id=\"KickTune\" value=\"55\"/>" },
};

class InvalidUserPresetNames : public ::testing::TestWithParam<Run>
{
};

std::string runName (const ::testing::TestParamInfo<Run>& info)
{
    return info.param.name;
}

void PrintTo (const Run& run, std::ostream* out)
{
    *out << run.name;
}
} // namespace

TEST_P (InvalidUserPresetNames, TheHostLoadsTheBundleAndEndsWell)
{
    const auto& r = GetParam();
    const HomeWithPresets home (invalidNames());
    juce::StringArray arguments;

    for (const auto& argument : r.arguments)
    {
        if (argument == "<bundle>")
            arguments.add (hosttest::bundle().getFullPathName());
        else if (argument == "<picture>")
            arguments.add (juce::File (KESTROVE_HOST_ARTEFACT_DIR).getChildFile ("host-editor-invalid-names.png").getFullPathName());
        else if (argument == "<state>")
            arguments.add (stateFileNaming (home.getFolder(), r.restoredName, r.restoredBody).getFullPathName());
        else
            arguments.add (argument);
    }

    std::string output;
    const auto exitCode = runCommand (home.command (arguments, r.editor), output);

    EXPECT_EQ (exitCode, 0) << output;

    for (const auto* expected : r.expected)
        EXPECT_NE (output.find (expected), std::string::npos) << expected << "\n" << output;

    expectNoReports (output);
}

INSTANTIATE_TEST_SUITE_P (Runs, InvalidUserPresetNames, ::testing::ValuesIn (runs), runName);

//==============================================================================
namespace
{
/** Files whose names differ on disk but list under one name. */
struct Family
{
    const char* name;
    std::vector<std::string> files;
    /** The name they list under (UTF-8). */
    const char* listed;
};

const Family families[] = {
    { "InCase", { "Kick", "KICK" }, "KICK" },
    { "InBytesThatAreNotUtf8", { "Caf\xe9", "Caf\xc3\xa9", "caf\xc9" }, "CAF\xc3\x89" },
};

class FilesThatListAlike : public ::testing::TestWithParam<Family>
{
};

std::string familyName (const ::testing::TestParamInfo<Family>& info)
{
    return info.param.name;
}

void PrintTo (const Family& family, std::ostream* out)
{
    *out << family.name;
}
} // namespace

// A user preset loaded from the browser, the project saved with it, then reopened in a new instance:
// SAVE and its confirmation write the file the project was saved with, and no other, for each of
// the files that list alike. The browser (394,16), the USER pack (147,77) and a row of it (485,51,
// then 26 px a row), the state saved; then, in a new process, the state restored, a click on TUNE
// (94,90), the browser, SAVE (112,311) and its confirmation (318,196).
TEST_P (FilesThatListAlike, AReopenedProjectSavesOverTheFileItWasSavedWith)
{
    const auto& family = GetParam();
    const auto bundle = hosttest::bundle().getFullPathName();
    const auto picture = juce::File (KESTROVE_HOST_ARTEFACT_DIR).getChildFile ("host-save-over-alike.png").getFullPathName();

    for (size_t row = 0; row < family.files.size(); ++row)
    {
        SCOPED_TRACE (row);
        // KickTune 40, 50, 60 ...: which file a state holds shows in its value.
        const HomeWithPresets home (family.files, 40, 10);
        const auto state = home.getFolder().getChildFile ("project-state.bin");

        std::vector<std::string> before;

        for (const auto& name : family.files)
            before.push_back (readBytes (home.presetFolder() / (name + ".kvtpx")));

        std::string output;
        const auto rowY = juce::String (51 + 26 * (int) row);
        ASSERT_EQ (runCommand (home.command ({ "editor", bundle, picture, "--click", "394,16", "--wait", "500", "--click", "147,77",
                                        "--click", "485," + rowY, "--wait", "500", "--save-state", state.getFullPathName() },
                                      true),
                        output),
                   0)
            << output;
        expectNoReports (output);

        const auto tune = kickTuneOfSavedState (state);
        const auto loaded = (size_t) std::lround ((tune - 40.0) / 10.0);
        ASSERT_LT (loaded, family.files.size()) << tune << "\n" << output;

        output.clear();
        ASSERT_EQ (runCommand (home.command ({ "editor", bundle, picture, "--restore-state", state.getFullPathName(), "--click", "94,90",
                                        "--click", "394,16", "--wait", "500", "--click", "112,311", "--wait", "500",
                                        "--click", "318,196" },
                                      true),
                        output),
                   0)
            << output;
        expectNoReports (output);
        EXPECT_NE (output.find (std::string ("preset: ") + family.listed + ", modified: no\n"), std::string::npos) << output;

        for (size_t i = 0; i < family.files.size(); ++i)
        {
            const auto after = readBytes (home.presetFolder() / (family.files[i] + ".kvtpx"));

            if (i == loaded)
                EXPECT_NE (after, before[i]) << "the file the project was saved with, " << family.files[i];
            else
                EXPECT_EQ (after, before[i]) << "another file, " << family.files[i];
        }

        EXPECT_EQ ((size_t) std::distance (fs::directory_iterator (home.presetFolder()), fs::directory_iterator()),
                   family.files.size());
    }
}

INSTANTIATE_TEST_SUITE_P (Families, FilesThatListAlike, ::testing::ValuesIn (families), familyName);

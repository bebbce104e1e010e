// The real bundle in the command-line test host over a user preset folder whose file names are not
// UTF-8 (as a ZIP made on Windows unpacks them): the host builds the editor, whose lists hold the
// user presets, and restores a project naming a user preset, each in a process of its own that
// must end well.

#include "HostTestSupport.h"

#include "support/InvalidUtf8.h"
#include "support/StateBytes.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

/** A home folder of its own for one run of the command-line host, deleted afterwards, holding a
    user preset file for every name of the table. */
class HomeWithInvalidNames
{
public:
    HomeWithInvalidNames()
        : folder (hosttest::temporaryHome().getNonexistentChildFile ("invalid-names-home", {}, false))
    {
        const auto presets = fs::path (folder.getFullPathName().toStdString()) / "Documents" / "TAMREL" / "TAMREL Kestrove" / "Presets";
        fs::create_directories (presets);
        int tune = 30;

        for (const auto& c : invalidutf8::cases())
        {
            std::ofstream out (presets / (c.bytes + ".kvtpx"), std::ios::binary);
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                << "\t<key>KickTune</key>\n\t<real>" << tune++ << "</real>\n</dict>\n</plist>\n";
        }
    }

    ~HomeWithInvalidNames() { folder.deleteRecursively(); }

    juce::File getFolder() const { return folder; }

    /** The command line that runs the test host with this home, on a display of its own when asked. */
    juce::StringArray command (const juce::StringArray& hostArguments, bool withDisplay) const
    {
        const auto home = folder.getFullPathName();
        juce::StringArray command { "/usr/bin/env", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                    "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache",
                                    "KESTROVE_WEBSITE=" };

        if (withDisplay)
            command.add (KESTROVE_WITH_DISPLAY);

        command.addArray ({ KESTROVE_HOST_CLI, "--real-home" });

        if (withDisplay)
            command.add ("--keep-display");

        command.addArray (hostArguments);
        return command;
    }

private:
    juce::File folder;
};

/** Runs a command, keeping what it writes as bytes; the exit code, or -1 when it did not end. */
int run (const juce::StringArray& command, std::string& output)
{
    juce::ChildProcess child;

    if (! child.start (command))
        return -1;

    char buffer[4096];

    for (;;)
    {
        const auto read = child.readProcessOutput (buffer, (int) sizeof (buffer));

        if (read <= 0)
            break;

        output.append (buffer, (size_t) read);
    }

    return child.waitForProcessToFinish (240000) ? (int) child.getExitCode() : -1;
}

/** A plug-in state that names a preset and holds no parameter. */
juce::File stateFileNaming (const juce::File& folder, const std::string& presetName)
{
    const auto state = stateWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters PresetName=\""
                                      + presetName + "\" HasPresetBeenModified=\"0\"/>");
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
    const char* expected;
};

const Run runs[] = {
    // The browser opened with a real click on the preset name, so that its rows are drawn too.
    { "Editor", { "editor", "<bundle>", "<picture>", "--click", "394,16", "--wait", "500" }, {}, true,
      "preset: DEFAULT, modified: no" },
    // A name no preset has: the user presets are listed to look for it.
    { "RestoreOfAnotherName", { "restore", "<bundle>", "<state>" }, "MY OWN KICK", false, "PresetName=\"DEFAULT\"" },
    // An overlong form, which JUCE lets through in a state, finds the file of the same bytes.
    { "RestoreOfAnOverlongName", { "restore", "<bundle>", "<state>" }, "\xc0\xaf", false, "PresetName=\"&#192;&#175;\"" },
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
    const HomeWithInvalidNames home;
    juce::StringArray arguments;

    for (const auto& argument : r.arguments)
    {
        if (argument == "<bundle>")
            arguments.add (hosttest::bundle().getFullPathName());
        else if (argument == "<picture>")
            arguments.add (juce::File (KESTROVE_HOST_ARTEFACT_DIR).getChildFile ("host-editor-invalid-names.png").getFullPathName());
        else if (argument == "<state>")
            arguments.add (stateFileNaming (home.getFolder(), r.restoredName).getFullPathName());
        else
            arguments.add (argument);
    }

    std::string output;
    const auto exitCode = run (home.command (arguments, r.editor), output);

    EXPECT_EQ (exitCode, 0) << output;
    EXPECT_NE (output.find (r.expected), std::string::npos) << output;

    for (const auto* report : { "JUCE Assertion failure", "AddressSanitizer", "runtime error:", "LeakSanitizer" })
        EXPECT_EQ (output.find (report), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P (Runs, InvalidUserPresetNames, ::testing::ValuesIn (runs), runName);

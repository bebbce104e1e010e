/*
 * Sets up a home folder of its own holding user preset files, builds the command line that runs
 * the command-line test host under that home, runs it as a child process while collecting its
 * output, and reads back the state the host saved. A HomeWithPresets has to outlive the commands
 * built from it, because its destructor deletes the folder. A test typically builds the home,
 * calls command(), passes the result to runCommand, checks the output with expectNoReports and
 * then reads a saved file with kickTuneOfSavedState or xmlOfSavedState.
 */
#include "HostCommandSupport.h"

#include "HostTestSupport.h"
#include "PluginState.h"

#include <fstream>
#include <iterator>
#include <limits>

namespace hosttest
{
namespace fs = std::filesystem;

// The folder is a not-yet-existing child of the temporary home based on "command-home". Each name
// is used as it stands plus ".kvtpx", and tunes count up from firstTune: with the defaults, names
// {"A", "B"} get KickTune 30 and 31.
HomeWithPresets::HomeWithPresets (const std::vector<std::string>& names, int firstTune, int tuneStep)
    : folder (temporaryHome().getNonexistentChildFile ("command-home", {}, false))
{
    fs::create_directories (presetFolder());
    int tune = firstTune;

    for (const auto& name : names)
    {
        writePresetFile (presetFolder() / (name + ".kvtpx"), tune);
        tune += tuneStep;
    }
}

// This removes the presets and anything the host wrote under this home.
HomeWithPresets::~HomeWithPresets()
{
    folder.deleteRecursively();
}

fs::path HomeWithPresets::productFolder() const
{
    return fs::path (folder.getFullPathName().toStdString()) / "Documents" / "TAMREL" / "TAMREL Kestrove";
}

fs::path HomeWithPresets::presetFolder() const
{
    return productFolder() / "Presets";
}

juce::StringArray HomeWithPresets::command (const juce::StringArray& hostArguments, bool withDisplay) const
{
    const auto home = folder.getFullPathName();
    // HOME and the three XDG folders all point into this folder, so the host reads and writes
    // nowhere else. KESTROVE_WEBSITE is passed as an empty value.
    juce::StringArray command { "/usr/bin/env", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache",
                                "KESTROVE_WEBSITE=" };

    // The order is: environment, then the display wrapper, then the host, "--real-home",
    // "--keep-display", and finally the caller's arguments.
    if (withDisplay)
        command.add (KESTROVE_WITH_DISPLAY);

    command.addArray ({ KESTROVE_HOST_CLI, "--real-home" });

    if (withDisplay)
        command.add ("--keep-display");

    command.addArray (hostArguments);
    return command;
}

void writePresetFile (const fs::path& path, int kickTune)
{
    fs::create_directories (path.parent_path());
    std::ofstream out (path, std::ios::binary);
    // The file is a plist dict with the single key KickTune. For example, kickTune 31 is written
    // as <real>31</real>.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "\t<key>KickTune</key>\n\t<real>" << kickTune << "</real>\n</dict>\n</plist>\n";
}

std::string readBytes (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    // A file that cannot be opened gives a failed stream, which reads as an empty string.
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

int runCommand (const juce::StringArray& command, std::string& output)
{
    juce::ChildProcess child;

    if (! child.start (command))
        return -1;

    char buffer[4096];

    for (;;)
    {
        // Reading goes on until readProcessOutput returns zero or less. The bytes are appended
        // raw, so binary output survives.
        const auto read = child.readProcessOutput (buffer, (int) sizeof (buffer));

        if (read <= 0)
            break;

        output.append (buffer, (size_t) read);
    }

    // The process gets up to 240000 ms (four minutes) to finish. A timeout gives -1, just as a
    // failed start does.
    return child.waitForProcessToFinish (240000) ? (int) child.getExitCode() : -1;
}

void expectNoReports (const std::string& output)
{
    // Each of the four report markers is searched for separately, and the whole output goes into
    // the failure message.
    for (const auto* report : { "JUCE Assertion failure", "AddressSanitizer", "runtime error:", "LeakSanitizer" })
        EXPECT_EQ (output.find (report), std::string::npos) << output;
}

std::unique_ptr<juce::XmlElement> xmlOfSavedState (const juce::File& file)
{
    juce::MemoryBlock hostState;

    if (! file.loadFileAsData (hostState))
        return {};

    // The host's saved state is unwrapped to the processor's bytes and then parsed as XML.
    return testhost::state::xmlFromProcessorBytes (testhost::state::processorBytesFromHostState (hostState));
}

double kickTuneOfSavedState (const juce::File& file)
{
    // The result is NaN when the file is missing or unparsable, or when it has no KickTune child.
    if (const auto xml = xmlOfSavedState (file))
        if (const auto* param = xml->getChildByAttribute ("id", "KickTune"))
            return param->getDoubleAttribute ("value");

    return std::numeric_limits<double>::quiet_NaN();
}
} // namespace hosttest

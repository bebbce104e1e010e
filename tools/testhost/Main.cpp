// kestrove_host: loads a VST3 bundle through JUCE's own hosting and drives it like a DAW. Each
// sub-command lives in a file of its own in commands/.

#include "HostEnvironment.h"
#include "commands/Commands.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>
#include <optional>
#include <utility>

namespace
{
using namespace testhost::commands;

// Writes the sub-commands and global flags to stderr; main calls it when there are no arguments or
// a command reports exitUsage.
void printUsage()
{
    std::cerr <<
        "usage: kestrove_host [--real-home] [--keep-display] <command> ...\n"
        "\n"
        "  info <bundle> [--json]                  name, vendor, version, buses, MIDI, parameters\n"
        "  render <bundle> <scenario.json> <outdir> renders outdir/main.wav and outdir/output2.wav\n"
        "  state <bundle> [scenario.json]          prints the processor's state after the scenario's settings\n"
        "  state-roundtrip <bundle> [scenario.json] saves a state, restores it into a new instance, compares\n"
        "  restore <bundle> <bytes-file>            hands the file's bytes to the processor as its state, prints the state after\n"
        "  layouts <bundle>                        which bus layouts the plug-in accepts\n"
        "  midi-mapping <bundle> <bus> <channel> <controller> [...]\n"
        "                                          the edit controller's IMidiMapping answers, asked\n"
        "                                          without JUCE's hosting\n"
        "  bench <bundle> <scenario.json> [runs] [--baseline <bundle>]\n"
        "                                          times renders of the scenario (real-time factor); with a\n"
        "                                          baseline (an empty plug-in), also the plug-in's own share\n"
        "  editor <bundle> <out.png> [options]     opens the editor in a window (needs --keep-display and X),\n"
        "                                          writes what the screen shows; options, applied in order:\n"
        "      --size WxH        resize the editor    --click X,Y  left click (xdotool)\n"
        "      --right-click X,Y right click          --reopen     close and open it again\n"
        "      --press X,Y       press and drag 10 px up, holding the button\n"
        "      --close           close the editor     --release    let go of the button\n"
        "      --drag-corner WxH drag the editor's resize corner to where it would be WxH, in steps (xdotool)\n"
        "      --second-instance a second instance with its editor below the first; what follows acts on it\n"
        "      --on N            what follows acts on instance N (1 or 2)\n"
        "      --remove-instance the only instance goes, as a DAW removes it   --new-instance  one in its place\n"
        "      --type TEXT       type TEXT (xdotool)  --key NAME   press a key by its X keysym name\n"
        "                                                          (Tab, Return, shift+Tab)\n"
        "      --user-preset FILE NAME  FILE copied into the user presets as NAME before the plug-in starts\n"
        "      --restore-state FILE     the state in FILE (as --save-state wrote it) restored before the editor opens\n"
        "      --save-state FILE        write the state a DAW would save with its project now into FILE\n"
        "      --set-state FILE         the state in FILE (as --save-state wrote it) restored now\n"
        "      --add-preset FILE NAME   FILE copied into the user presets as NAME now\n"
        "      --read-only-presets      the user preset folder read-only from then on\n"
        "      --wait MS                let the editor run for MS milliseconds\n"
        "      --probe X,Y,W,H RRGGBB   print how many pixels of the area are near the colour now\n"
        "      --keep-picture NAME      keep what the screen shows now of the editor as NAME\n"
        "      --compare-picture NAME   print how many pixels differ between NAME and what it shows now\n"
        "      --lock-settings          hold the settings file's lock from before the plug-in starts\n"
        "      --unlock-settings        let go of it     --settings   print what the settings file holds now\n"
        "  editor-stress <bundle> [count]          opens and closes the editor count times (200) while\n"
        "                                          another thread plays audio and automates parameters"
        "\n"
        "  --real-home     use the real HOME (by default a temporary one, deleted afterwards)\n"
        "  --keep-display  keep DISPLAY (by default the host runs without a display)\n";
}

using Command = std::function<int (const juce::StringArray&)>;

// Maps each sub-command name to its handler. Every handler takes the arguments after the command
// name and returns the process exit code. A name that matches none of the entries runs nothing.
const std::pair<const char*, Command> commands[] = {
    { "info", runInfo },
    { "render", runRender },
    { "state", runState },
    { "state-roundtrip", runStateRoundtrip },
    { "restore", runRestore },
    { "layouts", runLayouts },
    { "midi-mapping", runMidiMapping },
    { "bench", runBench },
    { "editor", runEditor },
    { "editor-stress", runEditorStress },
};
} // namespace

// Strips the global flags, prepares HOME and the display, then runs one sub-command inside a JUCE
// GUI initialiser. The process exits with that command's result, with exitUsage when no command
// matched, or with exitFailure when an exception escaped.
int main (int argc, char* argv[])
{
    juce::StringArray args;

    // Arguments are read as UTF-8 so that paths with non-ASCII characters survive.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    // The global flags are matched wherever they appear, even after the command name, and are then
    // removed before the command sees its arguments.
    const auto realHome = args.contains ("--real-home");
    const auto keepDisplay = args.contains ("--keep-display");
    args.removeString ("--real-home");
    args.removeString ("--keep-display");

    // Set up before JUCE starts: the plug-in finds its folders and the display from the environment.
    std::optional<testhost::ScopedTemporaryHome> temporaryHome;

    // The temporary HOME lives in this optional until main returns, so it outlasts the JUCE
    // initialiser and every command.
    if (! realHome)
        temporaryHome.emplace ("kestrove-host");

    testhost::prepareProcessForHosting (keepDisplay);

    // This check runs after the flags are removed, so a command line holding only global flags
    // also prints the usage.
    if (args.isEmpty())
    {
        printUsage();
        return exitUsage;
    }

    const auto command = args[0];
    args.remove (0);

    // Stays exitUsage when no name in the table matches, which later prints the usage.
    int result = exitUsage;

    try
    {
        // JUCE is started only here, after the environment is set, and is shut down when this
        // scope ends, before the catch below runs.
        juce::ScopedJuceInitialiser_GUI juce;

        // Every entry is compared, but the names are distinct, so at most one handler runs.
        for (const auto& [name, run] : commands)
            if (command == name)
                result = run (args);
    }
    catch (const std::exception& e)
    {
        // Any std::exception from a command, or from starting JUCE, ends the process with
        // exitFailure and skips the usage text.
        std::cerr << "error: " << e.what() << "\n";
        return exitFailure;
    }

    // A command can also return exitUsage itself, for example when its arguments are wrong, and
    // the usage is printed then as well.
    if (result == exitUsage)
        printUsage();

    return result;
}

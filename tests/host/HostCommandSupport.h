#pragma once

// What the tests share that run the command-line test host in a process of its own, each with a
// home folder of its own.

#include <juce_core/juce_core.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hosttest
{
/** A home folder of its own for runs of the command-line host, deleted afterwards, holding a user
    preset file for each name (their bytes as they are), each with its own "KickTune": firstTune,
    firstTune + tuneStep, ... */
class HomeWithPresets
{
public:
    explicit HomeWithPresets (const std::vector<std::string>& names, int firstTune = 30, int tuneStep = 1);
    ~HomeWithPresets();

    HomeWithPresets (const HomeWithPresets&) = delete;
    HomeWithPresets& operator= (const HomeWithPresets&) = delete;

    juce::File getFolder() const { return folder; }

    /** Documents / maker / product: the product folder. */
    std::filesystem::path productFolder() const;
    /** The product folder / "Presets": the user preset folder. */
    std::filesystem::path presetFolder() const;

    /** The command line that runs the test host with this home, on a display of its own when asked. */
    juce::StringArray command (const juce::StringArray& hostArguments, bool withDisplay) const;

private:
    juce::File folder;
};

/** Writes a preset file holding a "KickTune", making its folders. */
void writePresetFile (const std::filesystem::path& path, int kickTune);

/** A file's bytes; empty when it cannot be read. */
std::string readBytes (const std::filesystem::path& path);

/** Runs a command, keeping what it writes as bytes; the exit code, or -1 when it did not end. */
int runCommand (const juce::StringArray& command, std::string& output);

/** Fails the test when the output holds an assertion's or a sanitizer's report. */
void expectNoReports (const std::string& output);

/** "KickTune" of the state a host saved (as --save-state writes it); NaN when there is none. */
double kickTuneOfSavedState (const juce::File& file);

/** The plug-in state a host saved (as --save-state writes it); null when there is none. */
std::unique_ptr<juce::XmlElement> xmlOfSavedState (const juce::File& file);
} // namespace hosttest

#pragma once

#include <juce_core/juce_core.h>

/** The sub-commands of kestrove_host, one file each. Each takes the arguments after its name and
    returns the process's exit code; exitUsage makes main print the usage.
*/
namespace testhost::commands
{
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

int runInfo (const juce::StringArray& args);
int runRender (const juce::StringArray& args);
int runState (const juce::StringArray& args);
int runStateRoundtrip (const juce::StringArray& args);
int runRestore (const juce::StringArray& args);
int runLayouts (const juce::StringArray& args);
int runMidiMapping (const juce::StringArray& args);
int runBench (juce::StringArray args);
int runEditor (const juce::StringArray& args);
int runEditorStress (const juce::StringArray& args);
} // namespace testhost::commands

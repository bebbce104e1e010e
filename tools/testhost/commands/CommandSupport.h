#pragma once

#include "HostedPlugin.h"
#include "PluginHost.h"
#include "Scenario.h"

#include <memory>
#include <optional>

/** What the sub-commands share: opening the bundle, reading scenarios, reporting errors. */
namespace testhost::commands
{
/** Prints "error: <message>" on the error stream. */
void reportError (const juce::String& message);

/** A command-line path, relative to the working folder. */
juce::File argumentFile (const juce::String& argument);

/** Creates an instance from the host; null, with the reason reported, when it cannot. */
std::unique_ptr<HostedPlugin> createOrReport (const PluginHost& host);

/** A bundle's host and one instance from it. The host is always there; the instance is null
    when the bundle could not be used (the reason has been reported). The instance goes first.
*/
struct OpenedPlugin
{
    std::unique_ptr<PluginHost> host;
    std::unique_ptr<HostedPlugin> plugin;
};

/** Scans the bundle named by a command-line argument and creates one instance, not prepared. */
OpenedPlugin openPlugin (const juce::String& bundleArgument);

/** Reads a scenario named by a command-line argument; false, with the reason reported, when it
    cannot.
*/
bool loadScenarioOrReport (const juce::String& argument, Scenario& scenario);

/** The start of the commands that take <bundle> [scenario.json]: reads the scenario when one is
    named, then opens the bundle. False, with the reason reported and nothing opened, when the
    scenario cannot be read; the instance may still be null (reported too).
*/
bool openWithScenario (const juce::StringArray& args, std::optional<Scenario>& scenario, OpenedPlugin& opened);

/** Applies the scenario's settings and plays one short block, so the processor has taken them. */
bool settle (HostedPlugin& plugin, const std::optional<Scenario>& scenario);

/** openWithScenario, then settle the instance with the scenario; false (reported) when any step
    fails. */
bool openSettled (const juce::StringArray& args, OpenedPlugin& opened);

/** Prints the processor's state bytes: their size, then the XML or the first bytes in hex. */
void printProcessorState (const juce::MemoryBlock& bytes);

/** A bus layout as "Stereo (2 ch)" or "disabled". */
juce::String layoutText (const juce::AudioChannelSet& set);
} // namespace testhost::commands

/*
 * Shared steps of the sub-commands: resolving command-line paths, opening a bundle's host and one
 * instance, reading a scenario, settling an instance with it, and printing state and layouts.
 * Failures are printed by reportError, and callers get null or false. openSettled runs
 * openWithScenario, checks the instance for null, then runs settle, and the && stops at the first
 * step that fails.
 */
#include "CommandSupport.h"

#include "PluginState.h"

#include <algorithm>
#include <iostream>

namespace testhost::commands
{
void reportError (const juce::String& message)
{
    std::cerr << "error: " << message << "\n";
}

juce::File argumentFile (const juce::String& argument)
{
    // A relative argument resolves against the working folder, while an absolute one is returned
    // as that path.
    return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
}

std::unique_ptr<HostedPlugin> createOrReport (const PluginHost& host)
{
    // An unusable host reports its own error, and no instance is requested.
    if (! host.isValid())
    {
        reportError (host.getError());
        return nullptr;
    }

    juce::String error;
    auto plugin = host.createPlugin (error);

    if (plugin == nullptr)
        reportError (error);

    return plugin;
}

OpenedPlugin openPlugin (const juce::String& bundleArgument)
{
    OpenedPlugin opened;
    opened.host = std::make_unique<PluginHost> (argumentFile (bundleArgument));
    opened.plugin = createOrReport (*opened.host);
    return opened;
}

bool loadScenarioOrReport (const juce::String& argument, Scenario& scenario)
{
    if (auto error = loadScenario (argumentFile (argument), scenario); error.isNotEmpty())
    {
        reportError (error);
        return false;
    }

    return true;
}

bool openWithScenario (const juce::StringArray& args, std::optional<Scenario>& scenario, OpenedPlugin& opened)
{
    // args[0] is the bundle. The scenario is read first so that a bad scenario leaves nothing
    // opened. True still comes back when the instance is null, so callers check opened.plugin.
    if (args.size() > 1)
    {
        Scenario named;

        if (! loadScenarioOrReport (args[1], named))
            return false;

        scenario = std::move (named);
    }

    opened = openPlugin (args[0]);
    return true;
}

bool settle (HostedPlugin& plugin, const std::optional<Scenario>& scenario)
{
    if (scenario)
    {
        if (auto error = applyScenarioSettings (plugin, *scenario); error.isNotEmpty())
        {
            reportError (error);
            return false;
        }
    }

    // Without a scenario the sample rate is 48000 Hz. The silent render lets the processor take
    // the settings before release.
    plugin.prepare (scenario ? scenario->sampleRate : 48000.0, 64);
    plugin.renderSilence (64, 64);
    plugin.release();
    return true;
}

bool openSettled (const juce::StringArray& args, OpenedPlugin& opened)
{
    std::optional<Scenario> scenario;
    return openWithScenario (args, scenario, opened) && opened.plugin != nullptr && settle (*opened.plugin, scenario);
}

void printProcessorState (const juce::MemoryBlock& bytes)
{
    std::cout << "processor state: " << bytes.getSize() << " bytes\n";

    if (auto xml = state::xmlFromProcessorBytes (bytes))
        std::cout << xml->toString() << "\n";
    else if (bytes.getSize() > 0)
        std::cout << "(not binary XML) " << juce::String::toHexString (bytes.getData(), (int) std::min<size_t> (bytes.getSize(), 64)) << "\n";
}

juce::String layoutText (const juce::AudioChannelSet& set)
{
    if (set.isDisabled())
        return "disabled";

    return set.getDescription() + " (" + juce::String (set.size()) + " ch)";
}
} // namespace testhost::commands

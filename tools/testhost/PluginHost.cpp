/*
 * Turns a bundle folder into a plug-in description once, at construction, and then creates
 * instances from that description on request. Any failure is kept as an error string instead of
 * being thrown; isValid() depends on that string, and both creation calls check it first.
 */
#include "PluginHost.h"

#include "HostedPlugin.h"

namespace testhost
{
PluginHost::PluginHost (const juce::File& bundleFolder)
    : bundle (bundleFolder)
{
    // The format manager takes ownership of the VST3 format. It is registered before the existence
    // check, so the manager is set up even for a bundle that is missing.
    formats.addFormat (new juce::VST3PluginFormat());

    if (! bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return;
    }

    juce::OwnedArray<juce::PluginDescription> found;

    // When the bundle holds several plug-in types, only the first found is kept.
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return;
    }

    description = *found.getFirst();
}

PluginHost::~PluginHost() = default;

std::unique_ptr<juce::AudioPluginInstance> PluginHost::createInstance (juce::String& errorMessage,
                                                                       double sampleRate,
                                                                       int blockSize) const
{
    if (! isValid())
    {
        errorMessage = error;
        return nullptr;
    }

    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, errorMessage);

    // JUCE can fail without giving a reason; this ensures a caller always gets a non-empty message
    // with a null result.
    if (instance == nullptr && errorMessage.isEmpty())
        errorMessage = "the plug-in could not be created";

    return instance;
}

std::unique_ptr<HostedPlugin> PluginHost::createPlugin (juce::String& errorMessage) const
{
    // Uses the default rate of 44100 Hz and block size of 512. When creation fails, errorMessage
    // already holds the reason.
    if (auto instance = createInstance (errorMessage))
        return std::make_unique<HostedPlugin> (std::move (instance));

    return nullptr;
}
} // namespace testhost

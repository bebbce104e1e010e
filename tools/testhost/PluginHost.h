#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace testhost
{
class HostedPlugin;

/** Finds the plug-in in a VST3 bundle through JUCE's own VST3 hosting and creates instances of it.

    Create and use it on the message thread (the thread that started JUCE), as VST3 requires.
*/
class PluginHost
{
public:
    /** Scans the bundle (a ".vst3" folder); see isValid() and getError(). */
    explicit PluginHost (const juce::File& bundle);

    /** Releases the format manager; every instance must have gone before. */
    ~PluginHost();

    /** Whether the bundle held a plug-in that JUCE can host. */
    bool isValid() const noexcept { return error.isEmpty(); }

    /** Why the bundle could not be used (empty when it can). */
    const juce::String& getError() const noexcept { return error; }

    /** The description JUCE read from the bundle: name, vendor, version, category, ... */
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** The bundle folder. */
    const juce::File& getBundle() const noexcept { return bundle; }

    /** Creates a new instance wrapped for driving it like a DAW; null (and the reason in
        errorMessage) when it cannot. The instance is not prepared.
    */
    std::unique_ptr<HostedPlugin> createPlugin (juce::String& errorMessage) const;

    /** Creates a bare JUCE instance, for checks that want nothing between them and JUCE. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::String& errorMessage,
                                                               double sampleRate = 44100.0,
                                                               int blockSize = 512) const;

    PluginHost (const PluginHost&) = delete;
    PluginHost& operator= (const PluginHost&) = delete;

private:
    juce::File bundle;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    juce::String error;
};
} // namespace testhost

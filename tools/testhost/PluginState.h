#pragma once

#include <juce_core/juce_core.h>

namespace testhost
{
/** Helpers for the state bytes a JUCE host keeps for a VST3 plug-in.

    JUCE's VST3 host stores a plug-in as the binary XML "VST3PluginState" holding the
    component's state ("IComponent") and the edit controller's ("IEditController"), each in
    base64. A JUCE-built plug-in's component state is the processor's own bytes (what its
    getStateInformation wrote) followed by the VST3 client's private data: 8 zero bytes, a value
    tree holding "Bypass", its size as 64 bits and the text "JUCEPrivateData".
*/
namespace state
{
/** A component state cut into the processor's bytes and the client's private data. */
struct ComponentState
{
    /** What the processor's getStateInformation wrote. */
    juce::MemoryBlock processorBytes;

    /** The client's private value tree (empty when there is none). */
    juce::MemoryBlock privateData;

    /** Whether the private-data trailer was found. */
    bool hasPrivateData = false;
};

/** The component state ("IComponent") inside a host state; empty when there is none. */
juce::MemoryBlock componentStateFromHostState (const juce::MemoryBlock& hostState);

/** Cuts a component state into the processor's bytes and the client's private data. */
ComponentState splitComponentState (const juce::MemoryBlock& componentState);

/** The processor's own bytes inside a host state (component state without the trailer). */
juce::MemoryBlock processorBytesFromHostState (const juce::MemoryBlock& hostState);

/** A host state whose component state is exactly the given bytes, with no controller state and
    no private data: restoring it hands those bytes to the processor's setStateInformation.
*/
juce::MemoryBlock hostStateWithComponentState (const void* data, size_t size);

/** The "Bypass" value of the client's private data, or -1 when it holds none. */
int bypassFromPrivateData (const juce::MemoryBlock& privateData);

/** Decodes processor bytes in JUCE's binary XML form ("VC2!", 32-bit little-endian length,
    UTF-8 text, zero byte); null when they are not in that form or do not parse.
*/
std::unique_ptr<juce::XmlElement> xmlFromProcessorBytes (const juce::MemoryBlock& processorBytes);

/** Encodes an XML element in JUCE's binary XML form, as a processor stores its state. */
juce::MemoryBlock processorBytesFromXml (const juce::XmlElement& xml);
} // namespace state
} // namespace testhost

/*
 * Reads and writes the layers of the state that JUCE's VST3 host saves. The outer host state is
 * binary XML holding base64 chunks. The component chunk is the processor's bytes followed by an
 * optional private-data trailer, and the processor bytes may themselves be binary XML. Each
 * function peels or builds a single layer. Every reader returns an empty or null result on
 * malformed input instead of failing.
 */
#include "PluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace testhost::state
{
namespace
{
constexpr const char* privateDataMagic = "JUCEPrivateData";
// The length of privateDataMagic without its terminating zero; the trailer stores the text without
// one.
constexpr size_t privateDataMagicSize = 15;

// Null when the bytes are not binary XML or the root element is not VST3PluginState.
std::unique_ptr<juce::XmlElement> hostStateXml (const juce::MemoryBlock& hostState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || ! xml->hasTagName ("VST3PluginState"))
        return nullptr;

    return xml;
}
} // namespace

// An empty block when the host state, or its IComponent child, is missing or unreadable.
juce::MemoryBlock componentStateFromHostState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;

    if (auto xml = hostStateXml (hostState))
        if (auto* chunk = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (chunk->getAllSubText());

    return component;
}

// Trailer layout, from the end: the magic text (15 bytes), a 64-bit little-endian private size,
// the private data, then 8 bytes. Example: size 100 and privateSize 40 give a trailer of 40+15+16
// = 71 bytes. The processor bytes are 0..29 and the private data 37..77.
ComponentState splitComponentState (const juce::MemoryBlock& componentState)
{
    ComponentState result;
    // Without a valid trailer, the whole block counts as processor bytes and hasPrivateData stays
    // false.
    result.processorBytes = componentState;

    const auto size = componentState.getSize();
    const auto* bytes = static_cast<const char*> (componentState.getData());

    // At least 31 bytes are needed, for the magic text and both 64-bit fields, before the magic
    // text can be compared.
    if (size < privateDataMagicSize + 2 * sizeof (juce::uint64)
        || std::memcmp (bytes + size - privateDataMagicSize, privateDataMagic, privateDataMagicSize) != 0)
        return result;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + size - privateDataMagicSize - sizeof (juce::uint64), sizeof (privateSize));
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

    const auto trailer = privateSize + privateDataMagicSize + 2 * sizeof (juce::uint64);

    // Comparing privateSize first rejects sizes so large that the sum forming trailer would wrap
    // around and look small.
    if (privateSize > size || trailer > size)
        return result;

    const auto processorSize = (size_t) (size - trailer);
    result.processorBytes = juce::MemoryBlock (bytes, processorSize);
    result.privateData = juce::MemoryBlock (bytes + processorSize + sizeof (juce::uint64), (size_t) privateSize);
    result.hasPrivateData = true;
    return result;
}

// Empty when the host state holds no component state.
juce::MemoryBlock processorBytesFromHostState (const juce::MemoryBlock& hostState)
{
    return splitComponentState (componentStateFromHostState (hostState)).processorBytes;
}

// The new host state holds only an IComponent chunk. There is no controller chunk and no
// private-data trailer is appended, so the bytes reach the processor unchanged.
juce::MemoryBlock hostStateWithComponentState (const void* data, size_t size)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    return hostState;
}

// Returns 1 or 0 for the Bypass property. It returns -1 when the data is not a readable value tree
// or has no Bypass property.
int bypassFromPrivateData (const juce::MemoryBlock& privateData)
{
    const auto tree = juce::ValueTree::readFromData (privateData.getData(), privateData.getSize());

    if (! tree.isValid() || ! tree.hasProperty ("Bypass"))
        return -1;

    return static_cast<bool> (tree.getProperty ("Bypass")) ? 1 : 0;
}

std::unique_ptr<juce::XmlElement> xmlFromProcessorBytes (const juce::MemoryBlock& processorBytes)
{
    return juce::AudioProcessor::getXmlFromBinary (processorBytes.getData(), (int) processorBytes.getSize());
}

juce::MemoryBlock processorBytesFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (xml, bytes);
    return bytes;
}
} // namespace testhost::state

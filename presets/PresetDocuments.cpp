/*
 * Reads a preset or pack information file once with a bounded read and parses exactly those bytes;
 * also turns a document back into the bytes written to its file, in JUCE's default text format.
 */
#include "presets/PresetDocuments.h"

#include "engine/xml/XmlSafety.h"
#include "storage/files/BoundedRead.h"

std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file, storage::FileIdentity* identity)
{
    // The bytes checked are the ones parsed.
    juce::MemoryBlock data;
    storage::FileIdentity read;

    // A read that fails or is refused leaves the identity invalid, which both tells the caller and
    // skips parsing.
    if (storage::readRegularFile (file, (juce::int64) xmlsafety::maximumTextBytes, data, &read) != storage::ReadOutcome::read)
        read = {};

    if (identity != nullptr)
        *identity = read;

    return read.isValid() ? xmlsafety::parseData (data.getData(), data.getSize()) : nullptr;
}

juce::MemoryBlock presetDocumentBytes (const juce::XmlElement& document)
{
    juce::MemoryOutputStream out;
    document.writeTo (out, {});
    return out.getMemoryBlock();
}

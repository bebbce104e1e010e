#pragma once

#include "storage/files/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <memory>

/** The document element of a preset or pack information file, or null when it is not a regular
    file, is larger than the XML reader's bound (found without reading it), cannot be read or is not
    well-formed. The file is opened once, without blocking; the identity, when asked for, is that
    of the file read (invalid when there was none to read). */
std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file, storage::FileIdentity* identity = nullptr);

/** The bytes of a preset document as it is written to its file. */
juce::MemoryBlock presetDocumentBytes (const juce::XmlElement& document);

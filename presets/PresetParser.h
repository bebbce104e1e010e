#pragma once

#include "presets/PresetRecords.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

class ParameterList;

/**
    Reads and writes preset documents: XML property lists whose root holds one dictionary of
    alternating "key" elements (parameter IDs) and values ("real", "integer" or "string").

    The reading functions take a document element parsed by xmlsafety::parse, never a document
    that could open files of its own.
*/
class PresetParser
{
public:
    PresetParser() = default;
    virtual ~PresetParser() = default;

    /** The base state with the document's values applied; a missing or unusable document leaves
        the base unchanged. Values that are not finite numbers count as absent. */
    virtual ParsedPreset readPreset (juce::ValueTree base, const juce::XmlElement* document, ParameterList* list);

    /** A new "plist" document for a parameter state. */
    virtual std::unique_ptr<juce::XmlElement> writePreset (juce::ValueTree state, ParameterList* list,
                                                           std::vector<juce::String> categories);

    /** Called by the writer before the parameters, to add a product's own entries. */
    virtual void addExtraEntries (juce::XmlElement* dictionary);

    /** The pack name, description, web address and maker mark of a pack information document. */
    virtual PackInfo readPackInfo (const juce::XmlElement* document);

    /** Called on the copy of the parameter tree about to be stored in the plug-in state. */
    virtual void onSaveState (juce::ValueTree&) {}

    /** Called with the restored plug-in state after the parameter tree was replaced. */
    virtual void onRestoreState (const juce::XmlElement&) {}

    /** The categories of a preset document, in file order and case. */
    std::vector<juce::String> readCategories (const juce::XmlElement* document);

    /** Keys whose "string" values go into ParsedPreset::stringValues. */
    std::vector<juce::String> stringKeys;
};

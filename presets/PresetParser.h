#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Reads and writes preset documents (stub: the preset subsystem replaces it). */
class PresetParser
{
public:
    virtual ~PresetParser() = default;

    /** Called on the copy of the parameter tree about to be stored in the plug-in state. */
    virtual void onSaveState (juce::ValueTree&) {}

    /** Called with the restored plug-in state after the parameter tree was replaced. */
    virtual void onRestoreState (const juce::XmlElement&) {}
};

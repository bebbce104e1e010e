#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Preset;
class PresetObject;

/** What the preset browser asks for (implemented by the header, which forwards to the editor). */
class PresetBrowserDelegate
{
public:
    virtual ~PresetBrowserDelegate() = default;

    virtual void packSelected (PresetObject* pack) = 0;
    virtual void presetSelected (Preset* preset) = 0;
    virtual void saveCurrentPreset() = 0;
    virtual void savePresetAs (juce::String name, std::vector<juce::String> categories) = 0;
    /** Whether saving under that name would write over a preset the user already has. */
    virtual bool wouldReplacePreset (juce::String name) = 0;
    virtual void deleteCurrentPreset() = 0;
    virtual void categoriesChanged (std::vector<juce::String> categories) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    virtual void favouritesChanged() = 0;
};

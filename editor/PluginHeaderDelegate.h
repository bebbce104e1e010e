/*
 * An abstract interface of pure virtual callbacks through which the header passes user actions to
 * its implementer: browsing, filtering, saving and editing presets, plus undo and redo.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Preset;
class PresetObject;

/** What the header asks of the editor. */
class PluginHeaderDelegate
{
public:
    virtual ~PluginHeaderDelegate() = default;

    virtual void packSelected (PresetObject* pack) = 0;
    virtual void presetSelected (Preset* preset) = 0;
    virtual void savePreset (Preset* preset) = 0;
    /* The name and categories are taken by value, so saving a new preset needs no existing Preset
       object. */
    virtual void savePresetAs (juce::String name, std::vector<juce::String> categories) = 0;
    virtual void deletePreset (Preset* preset) = 0;
    virtual void categoriesChanged (std::vector<juce::String> categories) = 0;
    virtual void searchTextChanged (juce::String text) = 0;
    virtual void favouritesChanged() = 0;
    virtual void randomiseParameters() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void presetBrowserOpened() = 0;
};

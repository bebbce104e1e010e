#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

class ParameterList;

/** How the preset manager reaches the processor. */
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;

    /** Applies a state as the new parameter state; the tree is replaced before this returns. */
    virtual void presetLoaded (juce::ValueTree state) = 0;

    /** Changes the favourites text in the settings file: edit gets the text stored now and returns
        the text to store, with no other instance (of this process or another) reading or writing
        the file in between. Returns the text stored afterwards (the earlier one when the file
        cannot be written), or nothing without a settings file. */
    virtual std::optional<juce::String> saveFavourites (const std::function<juce::String (const juce::String& stored)>& edit) = 0;

    /** Reads the stored favourites text and hands it to PresetManager::setFavourites. */
    virtual void loadFavourites() = 0;

    /** The engine's parameter list. */
    virtual ParameterList* getParameterList() = 0;

    /** A copy of the current parameter state. */
    virtual juce::ValueTree getState() = 0;
};

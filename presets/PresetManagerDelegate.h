#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ParameterList;

/** How the preset manager reaches the processor. */
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;

    /** Applies a state as the new parameter state; the tree is replaced before this returns. */
    virtual void presetLoaded (juce::ValueTree state) = 0;

    /** Keeps the favourites text in the settings file. */
    virtual void saveFavourites (juce::String text) = 0;

    /** Reads the stored favourites text and hands it to PresetManager::setFavourites. */
    virtual void loadFavourites() = 0;

    /** The engine's parameter list. */
    virtual ParameterList* getParameterList() = 0;

    /** A copy of the current parameter state. */
    virtual juce::ValueTree getState() = 0;
};

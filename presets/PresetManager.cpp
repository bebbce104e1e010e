#include "presets/PresetManager.h"

PresetManager::PresetManager (std::string, EmbeddedResource, std::string, PresetParser* parserToOwn)
    : parser (parserToOwn)
{
}

PresetManager::~PresetManager()
{
    delete parser;
}

void PresetManager::initialise (PresetManagerDelegate* newDelegate, DSPKernel*, juce::ValueTree state)
{
    delegate = newDelegate;
    defaultState = state;
    selectPresetByName ("Default", true);
}

bool PresetManager::selectPresetByName (juce::String presetName, bool load)
{
    if (presetName.toUpperCase() != defaultPreset.name)
        return false;

    if (load && loadedPreset != &defaultPreset && delegate != nullptr)
    {
        delegate->presetLoaded (defaultState.createCopy());
        presetModified = false;
        presetNameChanged = true;
    }

    loadedPreset = selectedPreset = &defaultPreset;
    return true;
}

void PresetManager::runFirstBlockHousekeeping()
{
    if (! needsFirstSort.load())
        return;

    if (delegate != nullptr)
        delegate->loadFavourites();

    needsFirstSort = false;
    presetListChanged = true;
}

void PresetManager::saveFavourites()
{
    if (delegate != nullptr)
        delegate->saveFavourites ({});
}

void PresetManager::setFavourites (juce::String)
{
    favouritesRead = true;
}

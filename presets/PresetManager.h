#pragma once

#include "presets/PresetManagerDelegate.h"
#include "presets/PresetParser.h"

#include "resources/Resources.h"

#include <atomic>
#include <string>

class DSPKernel;

/** Stand-in record: the preset subsystem replaces it. */
struct Preset
{
    juce::String name;
};

/** Stand-in: the preset subsystem replaces it, keeping this interface. */
class PresetManager
{
public:
    PresetManager (std::string extension, EmbeddedResource archive, std::string startupName, PresetParser* parserToOwn);
    virtual ~PresetManager();

    void initialise (PresetManagerDelegate* newDelegate, DSPKernel* kernel, juce::ValueTree state);

    bool selectPresetByName (juce::String presetName, bool load);

    /** Sorts the list and loads the favourites once, on the message thread. */
    void runFirstBlockHousekeeping();

    void saveFavourites();
    void setFavourites (juce::String text);

    /** True once this instance has read the favourites from the settings file. */
    bool hasReadFavourites() const noexcept { return favouritesRead; }

    std::atomic<bool> presetModified { false };
    std::atomic<bool> presetNameChanged { true };
    std::atomic<bool> presetListChanged { false };
    std::atomic<bool> needsFirstSort { true };

    juce::String currentPresetName;
    Preset* loadedPreset = nullptr;
    Preset* selectedPreset = nullptr;
    PresetParser* parser = nullptr;

private:
    PresetManagerDelegate* delegate = nullptr;
    juce::ValueTree defaultState;
    Preset defaultPreset { "DEFAULT" };
    bool favouritesRead = false;
};

#pragma once

#include "presets/PresetManager.h"
#include "settings/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

/** Settings files and favourites as the storage tests lay them out and read them back. */
namespace storedfavourites
{
/** A settings file as JUCE writes it, in a storage format of its own (the settings file's by
    default). */
inline void writeSettings (const juce::File& file, juce::PropertiesFile::StorageFormat format, const juce::StringPairArray& values)
{
    file.getParentDirectory().createDirectory();
    auto options = SettingsFile::juceOptions();
    options.storageFormat = format;
    juce::PropertiesFile settings (file, options);

    for (const auto& key : values.getAllKeys())
        settings.setValue (key, values[key]);

    settings.save();
}

inline void writeSettings (const juce::File& file, const juce::StringPairArray& values)
{
    writeSettings (file, SettingsFile::juceOptions().storageFormat, values);
}

/** A settings file's values that hold these favourites. */
inline juce::StringPairArray favouritesOf (const juce::String& text)
{
    juce::StringPairArray values;
    values.set ("appName", JucePlugin_Name);
    values.set ("favorites", text);
    return values;
}

/** The names of the presets a manager holds starred, in its order. */
inline juce::StringArray starred (PresetManager& manager)
{
    juce::StringArray names;

    for (auto* preset : manager.getPresets())
        if (preset->favourite)
            names.add (preset->name);

    return names;
}
} // namespace storedfavourites

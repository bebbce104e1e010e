#pragma once

// Home folders with many user presets and favourites for the preset benchmarks: each is made once
// per process, inside the benchmark's own temporary home, and pointed at for as long as a
// ScopedPresetHome lives.

#include "engine/processor/KestroveProcessor.h"

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

namespace presetbench
{
constexpr int manyPresets = 10000;

/** HOME and the XDG folders point at a folder while this lives; the previous ones come back. */
class ScopedPresetHome
{
public:
    explicit ScopedPresetHome (const juce::File& folder)
    {
        for (const auto* name : variables)
        {
            const char* value = std::getenv (name);
            saved[name] = value != nullptr ? value : "";
        }

        set (folder);
    }

    ~ScopedPresetHome()
    {
        for (const auto& [name, value] : saved)
            ::setenv (name.c_str(), value.c_str(), 1);
    }

    ScopedPresetHome (const ScopedPresetHome&) = delete;
    ScopedPresetHome& operator= (const ScopedPresetHome&) = delete;

private:
    static void set (const juce::File& folder)
    {
        const auto path = folder.getFullPathName().toStdString();
        ::setenv ("HOME", path.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (path + "/.local/share").c_str(), 1);
        ::setenv ("XDG_CACHE_HOME", (path + "/.cache").c_str(), 1);
    }

    static constexpr const char* variables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" };
    std::map<std::string, std::string> saved;
};

/** The name of the user preset number i. */
inline juce::String presetName (int i)
{
    return "Preset " + juce::String (i).paddedLeft ('0', 5);
}

/** A home with that many user presets (each a whole preset file), the first favourites of them
    marked as favourites, and that many junk lines after them in the favourites text. */
inline juce::File presetHome (int presets, int favourites, int junkLines)
{
    // Made inside the benchmark's own temporary home, which goes with the process.
    static const juce::File base (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-homes"));
    static std::map<std::tuple<int, int, int>, juce::File> made;

    const auto key = std::make_tuple (presets, favourites, junkLines);

    if (const auto found = made.find (key); found != made.end())
        return found->second;

    const auto folder = base.getChildFile (juce::String (presets) + "-" + juce::String (favourites) + "-" + juce::String (junkLines));
    folder.createDirectory();
    const ScopedPresetHome home (folder);

    juce::String document;
    {
        // The folders and a preset as the product writes it.
        KestroveProcessor processor;
        document = processor.presetManager->parser->writePreset (processor.getState(), processor.getParameterList(), {})
                       ->toString();
    }

    const auto presetsFolder = folder.getChildFile ("Documents/TAMREL/TAMREL Kestrove/Presets");

    for (int i = 0; i < presets; ++i)
        presetsFolder.getChildFile (presetName (i) + ".kvtpx").replaceWithText (document, false, false, "\r\n");

    juce::MemoryOutputStream text;

    for (int i = 0; i < favourites; ++i)
        text << "USER/" << presetName (i).toUpperCase() << "\n";

    for (int i = 0; i < junkLines; ++i)
        text << "JUNK/LINE " << i << "\n";

    juce::PropertiesFile settings (SettingsFile::defaultLocation(), SettingsFile::juceOptions());
    settings.setValue ("favorites", text.toString());
    settings.saveIfNeeded();

    made[key] = folder;
    return folder;
}
} // namespace presetbench

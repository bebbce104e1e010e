// One plug-in instance in a process of its own, starring and clearing presets of its own as a
// user of another DAW would, for FavouritesBetweenProcessesTest.cpp. It works in the home folder
// it was started with, which the test shares between two of them.
//
// Arguments: the presets it owns, comma-separated ("TECHNO,ZAP"), and how many stars it toggles
// (in turn through its presets). After each of its writes, and after reading the favourites again
// as an opening browser does, it checks that its own presets are marked as it left them: nobody
// else touches them, so a difference is a change of its lost or undone. It prints each difference
// and ends with 1 when there was one, else 0.

#include "engine/processor/KestroveProcessor.h"
#include "settings/SettingsFile.h"

#include <iostream>
#include <map>

namespace
{
/** What is stored in effect: the settings file with the changes kept beside it while the other
    process held it. */
juce::String storedFavourites()
{
    return settingsfile::readInEffect (SettingsFile::defaultLocation()).properties.getValue ("favorites");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " PRESET,PRESET,... TOGGLES\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto owned = juce::StringArray::fromTokens (argv[1], ",", "");
    const int toggles = juce::String (argv[2]).getIntValue();

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto& manager = *processor.presetManager;

    std::map<juce::String, Preset*> presets;

    for (auto* preset : manager.getPresets())
        if (owned.contains (preset->name) && preset->type == presetTypeArchive)
            presets[preset->name] = preset;

    if ((int) presets.size() != owned.size())
    {
        std::cerr << "not every preset of " << argv[1] << " is listed\n";
        return 2;
    }

    std::map<juce::String, bool> expected;
    int differences = 0, waits = 0;

    const auto checkOwnPresets = [&] (const char* where, int step)
    {
        const auto stored = juce::StringArray::fromLines (storedFavourites());

        for (const auto& [name, favourite] : expected)
        {
            const bool isStored = stored.contains ("FACTORY/" + name);
            const bool isShown = presets[name]->favourite.load();

            if (isStored != favourite || isShown != favourite)
            {
                ++differences;
                std::cout << "step " << step << " (" << where << "): " << name << " should be " << (favourite ? "on" : "off")
                          << ", stored " << (isStored ? "on" : "off") << ", shown " << (isShown ? "on" : "off") << "\n";
            }
        }
    };

    for (int step = 0; step < toggles; ++step)
    {
        // What the browser's star does: the flag, then the save.
        const auto& name = owned[step % owned.size()];
        const bool on = ! expected[name];
        expected[name] = on;
        presets[name]->setFavourite (on);

        // While the other process holds the file the star is kept beside it at once.
        if (manager.saveFavourites() == FavouritesSaveResult::notStored)
        {
            ++differences;
            std::cout << "step " << step << ": " << name << " not stored\n";
        }

        // What the message thread's retry does, here without a message loop: one try to fold it
        // into the file.
        if (processor.settingsFile->hasWriteWaiting())
        {
            ++waits;
            processor.settingsFile->writeWhatWaits();
        }

        checkOwnPresets ("after its save", step);

        if (step % 10 == 9)
        {
            processor.loadFavourites();
            checkOwnPresets ("after reading them again", step);
        }
    }

    // The kept changes go into the file once it is free.
    while (! processor.settingsFile->writeWhatWaits())
        juce::Thread::sleep (1);

    checkOwnPresets ("at its end", toggles);
    std::cout << toggles << " toggles, " << waits << " kept beside the file for the other process, " << differences << " differences\n";
    return differences == 0 ? 0 : 1;
}

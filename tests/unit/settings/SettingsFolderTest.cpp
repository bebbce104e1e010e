// What the settings file's code does to the settings folder, seen through the listings of the
// folder: how many there are, and what another process might do at the moment of one.

#include "engine/processor/KestroveProcessor.h"
#include "settings/SettingsFile.h"
#include "support/DirectoryListings.h"
#include "StoredFavourites.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using storedfavourites::favouritesOf;
using storedfavourites::starred;
using storedfavourites::writeSettings;

juce::File settingsLocation()
{
    return SettingsFile::defaultLocation();
}

juce::String favouritesIn (const juce::File& file)
{
    auto options = SettingsFile::juceOptions();
    return juce::PropertiesFile (file, options).getValue ("favorites");
}

/** Points the link at a target in one step, as a dotfile manager switching profiles does. */
void pointLink (const juce::File& link, const juce::File& target)
{
    const auto next = link.getSiblingFile (link.getFileName() + ".next");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), next.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::rename (next.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}
} // namespace

// Opening the browser reads the favourites again: with nothing changed, that looks at the file and
// its folder and lists nothing (each pending change is made, removed or set aside in the folder,
// which changes it). A change meanwhile is seen at the next reading.
TEST (SettingsFolder, ReadingsWithNothingChangedListNothing)
{
    const auto file = settingsLocation();
    writeSettings (file, favouritesOf ("FACTORY/TECHNO\n"));
    // Nothing changed in the folder for a while, as an instance usually finds it.
    ASSERT_TRUE (file.getParentDirectory().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1)));

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto& manager = *processor.presetManager;
    EXPECT_EQ (starred (manager), juce::StringArray ("TECHNO"));

    const directorylistings::Counter watch (file.getParentDirectory());

    for (int i = 0; i < 20; ++i)
        processor.loadFavourites();

    EXPECT_EQ (watch.count(), 0);

    // Another instance keeps a star beside the file.
    juce::StringPairArray pending;
    pending.set ("favoritesAdded", "FACTORY/ZAP\n");
    pending.set ("favoritesRemoved", {});
    writeSettings (file.getSiblingFile (file.getFileName() + ".pending-1"), pending);
    processor.loadFavourites();
    EXPECT_EQ (starred (manager), juce::StringArray ("TECHNO", "ZAP"));
}

// The settings file is a link that another program re-points, from one target to another, while an
// instance folds the pending changes into it: at the moment the instance lists the folder, between
// its reading of the file and its writing. The write goes only to the file that was read; the
// instance reads the new target and folds again, so that neither the target's own lines nor the
// pending change nor the star are lost.
TEST (SettingsFolder, ALinkRePointedWhileChangesAreFoldedLosesNothing)
{
    const auto file = settingsLocation();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto first = home.getChildFile ("profiles/first.settings");
    const auto second = home.getChildFile ("profiles/second.settings");
    writeSettings (first, favouritesOf ("FACTORY/TECHNO\n"));
    writeSettings (second, favouritesOf ("FACTORY/JIG\n"));
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    pointLink (file, first);

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto& manager = *processor.presetManager;
    ASSERT_EQ (starred (manager), juce::StringArray ("TECHNO"));

    // Left by another instance while it found the lock held.
    juce::StringPairArray pending;
    pending.set ("favoritesAdded", "FACTORY/DEEP\n");
    pending.set ("favoritesRemoved", {});
    writeSettings (file.getSiblingFile (file.getFileName() + ".pending-1"), pending);

    directorylistings::Counter watch (file.getParentDirectory());
    watch.atNextListing ([&] { pointLink (file, second); });

    for (auto* preset : manager.getPresets())
        if (preset->name == "ZAP")
            preset->setFavourite (true);

    EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
    // In the list's order, as an instance writes its favourites.
    EXPECT_EQ (favouritesIn (second), "FACTORY/DEEP\nFACTORY/JIG\nFACTORY/ZAP\n");
    EXPECT_EQ (favouritesIn (first), "FACTORY/TECHNO\n");
    EXPECT_FALSE (file.getSiblingFile (file.getFileName() + ".pending-1").exists());
    EXPECT_EQ (starred (manager), juce::StringArray ("DEEP", "JIG", "ZAP"));
}

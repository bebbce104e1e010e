/*
 * Builds the preset and pack records that the browser lists. Each Preset constructor fixes its
 * origin (type, file path or archive index), its pack and its pack names, which start with "ALL".
 * Categories sit in a shared, immutable vector that is swapped whole with atomic load and store,
 * so a reader on any thread gets one complete list, and null means not read yet. FAVOURITES
 * membership comes from the atomic favourite flag and is never stored in packNames.
 */
#include "presets/PresetRecords.h"

#include <algorithm>

namespace
{
const juce::String favouritesPackName ("FAVOURITES");

// Wraps a list as a const shared vector, so a reader holding it keeps a whole list while a writer
// swaps in another.
std::shared_ptr<const std::vector<juce::String>> shared (std::vector<juce::String> list)
{
    return std::make_shared<const std::vector<juce::String>> (std::move (list));
}
} // namespace

// DEFAULT gets an empty but non-null list, so hasCategories is true from the start.
Preset::Preset()
    : PresetObject ("DEFAULT"),
      categories (shared ({}))
{
}

// Delegates to the constructor below, giving packNames {"ALL", "USER"}, then sets the categories
// given.
Preset::Preset (juce::String path, juce::String presetName, PresetPack* userPack, std::vector<juce::String> presetCategories)
    : Preset (std::move (path), std::move (presetName), userPack)
{
    categories = shared (std::move (presetCategories));
}

// Categories stay null here, so hasCategories is false until setCategories is called.
Preset::Preset (juce::String path, juce::String presetName, PresetPack* userPack)
    : PresetObject (std::move (presetName))
{
    type = presetTypeUser;
    filePath = std::move (path);
    pack = userPack;
    packNames.push_back ("USER");
}

Preset::Preset (int entryIndex, juce::String presetName, PresetPack* archivePack, std::vector<juce::String> extraPackNames,
                std::vector<juce::String> presetCategories)
    : PresetObject (std::move (presetName)),
      categories (shared (std::move (presetCategories)))
{
    type = presetTypeArchive;
    archiveIndex = entryIndex;
    pack = archivePack;
    // Extra names follow "ALL", e.g. {"ALL", "BASS"} for one extra name "BASS".
    packNames.insert (packNames.end(), extraPackNames.begin(), extraPackNames.end());
}

Preset::Preset (juce::String path, juce::String presetName, PresetPack* folderPack, std::vector<juce::String> extraPackNames,
                std::vector<juce::String> presetCategories)
    : PresetObject (std::move (presetName)),
      categories (shared (std::move (presetCategories)))
{
    type = presetTypePackFolder;
    filePath = std::move (path);
    pack = folderPack;
    packNames.insert (packNames.end(), extraPackNames.begin(), extraPackNames.end());
}

std::vector<juce::String> Preset::getPackNames() const
{
    // Adds FAVOURITES to a copy; e.g. {"ALL", "USER"} with the flag set gives {"ALL", "USER",
    // "FAVOURITES"}.
    auto names = packNames;

    if (favourite.load())
        names.push_back (favouritesPackName);

    return names;
}

bool Preset::isInPack (const juce::String& packName) const
{
    // With the flag clear, FAVOURITES still matches if packNames holds it.
    if (packName == favouritesPackName && favourite.load())
        return true;

    return std::find (packNames.begin(), packNames.end(), packName) != packNames.end();
}

std::vector<juce::String> Preset::getCategories() const
{
    // The local reference keeps the list alive even if setCategories swaps it meanwhile. Null
    // gives an empty vector, just as a read list that holds no categories does; hasCategories
    // tells the two apart.
    const auto list = std::atomic_load (&categories);
    return list != nullptr ? *list : std::vector<juce::String>();
}

bool Preset::hasCategories() const
{
    return std::atomic_load (&categories) != nullptr;
}

void Preset::setCategories (std::vector<juce::String> newCategories)
{
    std::atomic_store (&categories, shared (std::move (newCategories)));
}

void Preset::forgetCategories()
{
    // Storing null makes hasCategories false again.
    std::atomic_store (&categories, std::shared_ptr<const std::vector<juce::String>>());
}

PresetPack::PresetPack (juce::String packName, int packKind)
    : PresetObject (std::move (packName)), kind (packKind)
{
    objectType = 1;
}

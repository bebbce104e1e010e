#include "presets/PresetRecords.h"

#include <algorithm>

Preset::Preset()
    : PresetObject ("DEFAULT")
{
}

Preset::Preset (juce::String path, juce::String presetName, PresetPack* userPack, std::vector<juce::String> presetCategories)
    : PresetObject (std::move (presetName))
{
    type = presetTypeUser;
    filePath = std::move (path);
    pack = userPack;
    categories = std::move (presetCategories);
    packNames.push_back ("USER");
}

Preset::Preset (int entryIndex, juce::String presetName, PresetPack* archivePack, std::vector<juce::String> extraPackNames,
                std::vector<juce::String> presetCategories)
    : PresetObject (std::move (presetName))
{
    type = presetTypeArchive;
    archiveIndex = entryIndex;
    pack = archivePack;
    categories = std::move (presetCategories);
    packNames.insert (packNames.end(), extraPackNames.begin(), extraPackNames.end());
}

Preset::Preset (juce::String path, juce::String presetName, PresetPack* folderPack, std::vector<juce::String> extraPackNames,
                std::vector<juce::String> presetCategories)
    : PresetObject (std::move (presetName))
{
    type = presetTypePackFolder;
    filePath = std::move (path);
    pack = folderPack;
    categories = std::move (presetCategories);
    packNames.insert (packNames.end(), extraPackNames.begin(), extraPackNames.end());
}

void Preset::setFavourite (bool on)
{
    favourite = on;

    if (on)
        packNames.push_back ("FAVOURITES");
    else
        packNames.erase (std::remove (packNames.begin(), packNames.end(), juce::String ("FAVOURITES")), packNames.end());
}

PresetPack::PresetPack (juce::String packName, int packKind)
    : PresetObject (std::move (packName)), kind (packKind)
{
    objectType = 1;
}

#include "presets/FavouriteMarks.h"

#include "presets/PresetFolders.h"

#include <algorithm>
#include <cstring>

namespace
{
FavouritesText::Pair viewOf (const Preset& preset)
{
    return { preset.pack != nullptr ? utf8Of (preset.pack->name) : std::string_view(), utf8Of (preset.name) };
}
} // namespace

FavouriteMarks::Pair FavouriteMarks::pairOf (const Preset& preset)
{
    const auto [pack, name] = viewOf (preset);
    return { std::string (pack), std::string (name) };
}

size_t FavouriteMarks::maximumLines (size_t presetCount)
{
    // A text holds a line per favourite of the instances' lists: lines beyond the list's length
    // and a margin for presets other instances list are junk, and are neither read nor written.
    // (Rounded, so that a save or a delete does not change the limit.)
    return (presetCount / 1024 + 2) * 1024;
}

bool FavouriteMarks::apply (const juce::String& text, const Presets& presets)
{
    read = true;

    // The same text as last time (most reads: the settings file did not change) is not read again.
    const auto lines = maximumLines (presets.size());

    if (stored == nullptr || stored->getMaximumLines() != lines
        || (text.getCharPointer() != stored->getText().getCharPointer()
            && std::strcmp (text.toRawUTF8(), stored->getText().toRawUTF8()) != 0))
    {
        stored = std::make_unique<FavouritesText> (text, lines);
    }

    // Each preset looks itself up once: linear in the presets and the lines.
    bool starsChanged = false;

    for (const auto& preset : presets)
    {
        const auto [pack, name] = viewOf (*preset);
        const bool removed = std::any_of (removals.begin(), removals.end(),
                                          [&, &p = pack, &n = name] (const auto& pair) { return pair.first == p && pair.second == n; });
        const bool isStored = ! removed && stored->contains (pack, name);

        // A star the user set or cleared here that is not stored yet stays as it is.
        if (const bool star = preset->favourite.load(); star == preset->storedFavourite && star != isStored)
        {
            preset->setFavourite (isStored);
            starsChanged = true;
        }

        preset->storedFavourite = isStored;
    }

    return starsChanged;
}

bool FavouriteMarks::hasChanges (const Presets& presets) const
{
    return ! removals.empty()
           || std::any_of (presets.begin(), presets.end(),
                           [] (const auto& preset) { return preset->favourite.load() != preset->storedFavourite; });
}

juce::String FavouriteMarks::edit (const juce::String& storedText, const Presets& presets) const
{
    FavouritesText text (storedText, maximumLines (presets.size()));

    // The deleted presets' lines go first: a preset saved since under the same name shows its own
    // star.
    for (const auto& [pack, name] : removals)
        text.set (pack, name, false);

    // The listed presets' lines in list order, as one instance alone writes them, then the lines
    // of presets it does not list, which others may.
    std::vector<FavouritesText::Pair> listed;
    listed.reserve (presets.size());

    for (const auto& preset : presets)
    {
        const auto pair = viewOf (*preset);

        if (const bool favourite = preset->favourite.load(); favourite != preset->storedFavourite)
            text.set (pair.first, pair.second, favourite);

        listed.push_back (pair);
    }

    return text.toText (listed);
}

bool FavouriteMarks::changesRefused (const Presets& presets)
{
    bool starsChanged = false;

    for (const auto& preset : presets)
    {
        starsChanged |= preset->favourite.load() != preset->storedFavourite;
        preset->setFavourite (preset->storedFavourite);
    }

    return starsChanged;
}

void FavouriteMarks::presetDeleted (const Preset& deleted, const Presets& presets)
{
    auto pair = pairOf (deleted);

    if (std::none_of (presets.begin(), presets.end(), [&pair] (const auto& p) { return pairOf (*p) == pair; }))
        removals.push_back (std::move (pair));
}

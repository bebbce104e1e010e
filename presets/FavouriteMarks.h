#pragma once

#include "presets/FavouritesText.h"
#include "presets/PresetRecords.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/**
    One instance's view of the stored favourites: the text it last read or stored, and what it
    changed since (stars set or cleared, the lines of deleted presets), which is all it ever
    writes: its view of the rest may be older than what other instances stored meanwhile.

    It keeps no preset list: the manager hands it its own, under its own lock.
*/
class FavouriteMarks
{
public:
    using Presets = std::vector<std::unique_ptr<Preset>>;

    /** Marks the presets that a stored text names and unmarks the others, except where this
        instance has a change that is not stored yet (a star, a deleted preset's line): that stays
        as the user left it. The text is then what this instance knows as stored. True when a
        star changed. */
    bool apply (const juce::String& text, const Presets& presets);

    /** True when this instance changed something that is not stored yet. */
    bool hasChanges (const Presets& presets) const;

    /** The stored text with this instance's changes applied: the lines of deleted presets gone,
        then the presets' stars as they are here where they differ from the stored ones; the lines
        of listed presets first and in list order, then the others as they were stored; at most
        maximumLines lines. */
    juce::String edit (const juce::String& stored, const Presets& presets) const;

    /** The changes were stored: the deleted presets' lines are done with. */
    void changesStored() { removals.clear(); }

    /** The changes could not be stored: the stars go back to what is stored (a deleted preset's
        line is tried again with the next change). True when a star changed. */
    bool changesRefused (const Presets& presets);

    /** A deleted preset's line goes from the stored text, unless a preset of that pack and name
        is still listed; it is kept until it is stored. */
    void presetDeleted (const Preset& deleted, const Presets& presets);

    /** True once a stored text was read. */
    bool hasRead() const noexcept { return read.load(); }

    /** The most lines of a text that are read or written for a list of that length. */
    static size_t maximumLines (size_t presetCount);

private:
    using Pair = std::pair<std::string, std::string>;
    static Pair pairOf (const Preset& preset);

    std::unique_ptr<FavouritesText> stored;
    std::vector<Pair> removals;
    std::atomic<bool> read { false };
};

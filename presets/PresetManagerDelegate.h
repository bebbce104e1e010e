#pragma once

#include "storage/files/DurableWrite.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

class ParameterList;

/** What became of a change to the stored favourites. */
struct FavouritesWrite
{
    enum class Outcome
    {
        /** The settings file was written with the text. */
        written,
        /** Another instance holds the settings file: the change is kept beside it, in effect at
            once, and folded in by whichever instance next holds it. */
        keptPending,
        /** The settings file held the text already: nothing was written. */
        unchanged,
        /** Written (or kept beside the file), but it may not be on disk: its folder could not be
            synced. The text is what the folder holds now. */
        writtenNotDurable,
        /** The settings file cannot be written (or read, and cannot be set aside). */
        failed
    };

    Outcome outcome = Outcome::failed;
    /** The text stored afterwards; after a failure the text stored in effect then, if it could
        be read. */
    std::optional<juce::String> text;
    /** failed, writtenNotDurable: why, when a write or a sync failed. */
    storage::WriteFailure failure = storage::WriteFailure::none;
};

/** How the preset manager reaches the processor. */
class PresetManagerDelegate
{
public:
    virtual ~PresetManagerDelegate() = default;

    /** Applies a state as the new parameter state; the tree is replaced before this returns. */
    virtual void presetLoaded (juce::ValueTree state) = 0;

    /** Changes the favourites text in the settings file: edit gets the text stored now and returns
        the text to store, with no other instance (of this process or another) reading or writing
        the file in between. Never waits: when another instance holds the file, the change is
        kept beside it and is in effect at once (stored). */
    virtual FavouritesWrite saveFavourites (const std::function<juce::String (const juce::String& stored)>& edit) = 0;

    /** Reads the stored favourites text, taking no lock, and hands it to
        PresetManager::setFavourites; does nothing while the settings file cannot be used. */
    virtual void loadFavourites() = 0;

    /** The engine's parameter list. */
    virtual ParameterList* getParameterList() = 0;

    /** A copy of the current parameter state. */
    virtual juce::ValueTree getState() = 0;
};

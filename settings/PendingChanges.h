#pragma once

#include "storage/files/DurableWrite.h"
#include "settings/SettingsCodec.h"

#include <juce_core/juce_core.h>

#include <vector>

/**
    Pending changes: a change of the favourites that found the settings file's lock held waits
    beside the file as "<name>.pending-<n>", in the settings file's form: the favourites lines it
    adds ("favoritesAdded") and those it removes ("favoritesRemoved"). The numbers give their
    order; a new one takes the next after the highest there, and is created whole, never replacing
    anything. Every reading applies them on top of the file, and the lock's holder folds them in.

    Bounds: numbers of at most maximumPendingDigits digits (a name of more is never read, never the
    base of the next number, and is set aside by the lock's holder); at most maximumPendingChanges
    applied at a time; their content together at most maximumContentBytes, as the file's own.
*/
namespace settingsfile
{
/** The most pending changes kept beside the file: beyond them no new one is made, and a reading
    applies only the first ones. */
constexpr int maximumPendingChanges = 64;

/** The most digits of a pending change's number, as written and as read. */
constexpr int maximumPendingDigits = 15;

/** The largest number a pending change is given. */
constexpr juce::int64 largestPendingNumber = 999999999999999;

/** A pending change's keys: the favourites lines it adds, and those it removes. */
inline const juce::String favouritesAddedKey ("favoritesAdded");
inline const juce::String favouritesRemovedKey ("favoritesRemoved");

/** A pending change beside the settings file. */
struct PendingFile
{
    juce::File file;
    juce::int64 number = 0;
};

/** What is beside the settings file. */
struct PendingListing
{
    /** The pending changes in their order: by number, and of equal numbers the name with more
        leading zeros first ("pending-05" before "pending-5"). */
    std::vector<PendingFile> inOrder;

    /** Names of a pending change whose number has more digits than any number written: never
        read; the lock's holder sets them aside. */
    std::vector<juce::File> pastTheBound;

    /** The first pending changes, up to maximumPendingChanges: those applied. */
    std::vector<PendingFile> toApply() const;
};

/** Lists the folder of the settings file for its pending changes. */
PendingListing listPending (const juce::File& settingsFile);

/** The pending change of that number. */
juce::File pendingFile (const juce::File& settingsFile, juce::int64 number);

/** The pending change that takes the favourites text from before to after: the lines it adds and
    those it removes, each at most once; empty when it changes nothing. */
Properties pendingChangeBetween (const juce::String& before, const juce::String& after);

/** True when the pending change adds and removes nothing. */
bool isEmptyChange (const Properties& pending);

/** Creates the pending change as a new file numbered after the highest listed (the next again
    where another instance took that one meanwhile): done; notDurable when it was created but may
    not be on disk; failed (and why) when it cannot be written, or when its number would pass
    largestPendingNumber. */
storage::WriteResult createPending (const juce::File& settingsFile, const PendingListing& listing, const juce::MemoryBlock& bytes);
} // namespace settingsfile

#pragma once

#include "storage/files/DurableWrite.h"
#include "settings/SettingsReading.h"

#include <juce_core/juce_core.h>

#include <functional>

/**
    Changing the settings file: one instance at a time, in every process of the user, under a lock
    that is never waited for; a change that finds it held is kept beside the file as a pending
    change of its own, so no change waits in memory. Everything is written through the file
    layer's three operations (storage/files/DurableWrite.h): the settings file is created when
    none was read, or replaced only while it is still the file that was read; a pending change is
    created, never replacing anything; the pending changes folded in are removed only while they
    are still the ones read, and what must not be read is set aside only while it is still what
    was looked at.
*/
namespace settingsfile
{
/** A change of the stored favourites text: gets the text stored now, returns the text to store. */
using FavouritesEdit = std::function<juce::String (const juce::String& stored)>;

/** What became of a change. */
enum class Outcome
{
    /** The file was written. */
    written,
    /** Nothing needed writing: the file already held what the change stores. */
    unchanged,
    /** Kept beside the file as a pending change (keepPending), in effect for every reading. */
    keptPending,
    /** Another instance holds the file: nothing was read or written. */
    busy,
    /** The file cannot be written, or must not be read and cannot be set aside. */
    failed,
    /** Written (or kept pending), but the folder could not be made durable: what is in effect may
        not survive a power loss. */
    notDurable
};

/** What a change did, and what is in effect afterwards. */
struct Change
{
    Outcome outcome = Outcome::busy;
    /** Written, unchanged, kept pending or not durable: what the file holds in effect now. Failed:
        what it held in effect as it was read (refused: what is at the path could not be set
        aside). Busy: nothing. */
    Reading reading;
    /** Failed or not durable: why, when a write, a move or a sync failed (none when the change
        would pass the bounds, or the file kept changing under it). */
    storage::WriteFailure failure = storage::WriteFailure::none;
};

/** The one change of the settings file, with every other instance (of this process or another)
    kept out, never waiting for them: takes the lock (busy when another instance holds it), reads
    the file, sets aside one that must not be read (failed when it cannot be moved), folds in the
    pending changes beside it in their order (setting aside one that does not decode or is beyond
    the bounds, and names past their bound), then applies the edit (null for none) to "favorites",
    and "appName", which every write stores; a file full of other keys makes room for the
    product's. Writes the file when that changed it, or when it folded pending changes in (the file
    names them, so that none is applied twice), then removes the pending changes it folded in; one
    that the file names already is not applied again, and is removed again. When the file is no
    longer the one read as it is written (another program replaced it, or re-pointed a link), it is
    read and folded again, a few times at most, and the change fails after that. A write that took
    place but may not be on disk is not durable, and keeps the pending changes (after a power loss
    the file may be the old one, which does not name them: the next change folds them in again). */
Change change (const juce::File& file, const FavouritesEdit* edit);

/** Keeps a change that found the lock held, without it: the favourites lines that the edit adds
    to and removes from what is in effect now go at once into a new pending change beside the file,
    which the next change folds in. Kept pending (unchanged when the edit adds and removes
    nothing), with what is in effect then; not durable when it was created but its folder could
    not be synced; failed when it cannot be written, when
    maximumPendingChanges wait already, when the pending changes would pass their bounds with it,
    or while the file must not be read. */
Change keepPending (const juce::File& file, const FavouritesEdit& edit);
} // namespace settingsfile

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

    A pending change is applied once. The write that folds pending changes into the settings file
    names them in it ("foldedPending": each one's number as its name has it, and its identity), in
    the same step as their lines: a pending change that the file names, as it is, is in the file
    already, and no reading or fold applies it again, whether its removal failed or never came (the
    process stopped). The lock's holder removes it again at its next change, and a write drops the
    names of those that are gone. A new pending change is numbered after every number the file
    names, so that it never takes such a name.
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

/** The settings file's key that names the pending changes folded into it. */
inline const juce::String foldedPendingKey ("foldedPending");

/** A pending change beside the settings file. */
struct PendingFile
{
    juce::File file;
    juce::int64 number = 0;
    /** Its number as its name writes it ("05"). */
    juce::String digits;
};

/** A pending change folded into the settings file, as the file names it: the digits of its name,
    and its identity without the device (which may be numbered anew at the next start). */
struct FoldedPending
{
    juce::String digits;
    juce::int64 inode = 0, size = 0, modifiedNanoseconds = 0;

    /** True when it names the pending change as it is. */
    bool names (const PendingFile& pending, const storage::FileIdentity& identity) const noexcept;
};

/** The pending changes that the settings file's properties name as folded in (at most
    maximumPendingChanges; a line that names none as written is passed over). */
std::vector<FoldedPending> foldedPendingOf (const Properties& properties);

/** True when one of the folded names the pending change as it is (its identity now). */
bool isFoldedIn (const std::vector<FoldedPending>& folded, const PendingFile& pending, const storage::FileIdentity& identity);

/** Names the pending changes as folded into the properties (none: the key goes). */
void nameFoldedPending (Properties& properties, const std::vector<FoldedPending>& folded);

/** The highest number among them; 0 for none. */
juce::int64 highestNumberOf (const std::vector<FoldedPending>& folded);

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

/** Creates the pending change as a new file numbered after the highest listed and after
    numberedAfter (the highest the settings file names as folded in; the next again where another
    instance took that one meanwhile): done; notDurable when it was created but may not be on disk;
    failed (and why) when it cannot be written, or when its number would pass largestPendingNumber. */
storage::WriteResult createPending (const juce::File& settingsFile, const PendingListing& listing, juce::int64 numberedAfter,
                                    const juce::MemoryBlock& bytes);
} // namespace settingsfile

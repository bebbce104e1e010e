#pragma once

#include "storage/files/FileIdentity.h"
#include "settings/SettingsCodec.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/**
    Reading the settings file, taking no lock: every write gives a whole new file its name in one
    step, so a reader sees one whole file or the other. The file (or a pending change) is read from
    one opening that never blocks, and only when it is a regular file (or a link to one) of at most
    maximumFileBytes that decodes whole; anything else there is refused, and the lock's holder sets
    it aside.
*/
namespace settingsfile
{
/** What may become of a file. */
enum class Verdict
{
    /** Nothing is there. */
    absent,
    /** Read. */
    readable,
    /** Not to be read: not a regular file, beyond a bound, empty, or not whole in one of the three
        forms. */
    refused,
    /** A pending change whose content passes the room it was read with: not read whole (nor at
        all, when its size tells), nor known to be whole. */
    beyondRoom
};

/** What a reading found. */
struct Reading
{
    Verdict verdict = Verdict::absent;
    /** What a readable file holds (readInEffect: with the pending changes applied); empty otherwise. */
    Properties properties;
    /** The file as read; when refused, what was there as far as it could be looked at (what is set
        aside only while it is still that). Invalid when absent. */
    storage::FileIdentity identity;
    /** readInEffect: the settings folder as it was before it was listed. */
    storage::FileIdentity folder;
    /** True when the folder's time vouches for the listing: it had not changed for a while, so a
        later change shows in it (file systems keep times in steps of milliseconds, or seconds). */
    bool folderSettled = false;
    /** readInEffect: what waits beside it for the lock's holder, as it was listed: the pending
        changes in their order, then names past their bound. */
    std::vector<std::pair<juce::File, storage::FileIdentity>> listed;
    /** readInEffect: the content of the pending changes applied. */
    juce::int64 pendingBytes = 0;
};

/** Reads one file: the settings file or a pending change. */
Reading read (const juce::File& file);

/** Reads a pending change whose content may take at most room bytes (what the pending changes
    before it left of their bound, PendingFold::room): beyondRoom, having read no more of it than
    it took to tell, when its content passes that; with no room (negative), it is only looked at. */
Reading readPending (const juce::File& file, juce::int64 room);

/** What the settings file holds in effect: read, then the pending changes beside it applied in
    their order (PendingFold); one that does not decode, or is beyond the bounds, is passed over.
    Once one passes the bound of all of them, no later one is read. Takes no lock. */
Reading readInEffect (const juce::File& file);

/** The settings file as readInEffect reads it and what waits beside it, listed, without reading
    the pending changes: for an instance that folds them in itself. */
Reading readAndList (const juce::File& file);

/** True while neither the file nor what waits beside it changed since the reading: a pending
    change is made, removed or set aside by a rename or a removal in the folder, which changes the
    folder. Looks at the two, and lists nothing, when the folder's time vouches for the listing;
    otherwise lists the folder again (and keeps in the reading that it did). A refused reading is
    never current. */
bool isCurrent (const juce::File& file, Reading& reading);
} // namespace settingsfile

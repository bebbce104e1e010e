#pragma once

#include "storage/files/BoundedRead.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/**
    The settings file that every instance of the plug-in shares, in every process of the user: its
    reading, its writing, what becomes of a file that must not be read, and the lock under which
    one instance at a time changes it.

    The file is in the form of JUCE's PropertiesFile, which earlier versions wrote and read with
    JUCE: "CPRP" and a zlib stream (what is written), "PROP" and the same uncompressed, or XML. It
    is read here from the bytes of one opening (filebytes), never blocking and within bounds far
    above any real settings file (two keys, a favourites list of a few KB); its texts are decoded
    by textFromOutside, and XML must be well-formed UTF-8. JUCE's reader would open the path again
    with a blocking open, walk past the end of text that is not UTF-8, and look its keys up one by
    one through all of them.

    Readers take no lock: every write goes to a new file renamed over the old one, so a reader
    sees one whole file or the other. A change is made under a lock that every instance shares,
    never waited for; a change that finds it held is kept beside the file as a pending change of
    its own, which readers apply and the next change folds in, so no change waits in memory.
*/
namespace settingsfile
{
/** The largest settings file read, in bytes on disk. */
constexpr juce::int64 maximumFileBytes = 1024 * 1024;

/** The largest content read, in bytes once a compressed file is expanded. */
constexpr juce::int64 maximumContentBytes = 4 * 1024 * 1024;

/** The most entries a file may hold; the product stores two ("appName", "favorites"). */
constexpr int maximumEntries = 64;

/** The keys and values of a settings file, in the order of the file (new keys go last). A key is
    never empty; keys compare case-sensitively. */
class Properties
{
public:
    /** The value of a key; empty when the key is absent. */
    juce::String getValue (const juce::String& key) const;

    bool containsKey (const juce::String& key) const;

    /** Sets a key's value, in its place when the key is there, else at the end. */
    void setValue (const juce::String& key, const juce::String& value);

    /** Removes the last keys not among those kept until at most count remain. */
    void keepAtMost (int count, const juce::StringArray& keysToKeep);

    int size() const noexcept { return (int) entries.size(); }

    const std::vector<std::pair<juce::String, juce::String>>& getEntries() const noexcept { return entries; }

    bool operator== (const Properties& other) const { return entries == other.entries; }

private:
    std::vector<std::pair<juce::String, juce::String>> entries;
};

/** A change of the stored favourites text: gets the text stored now, returns the text to store. */
using FavouritesEdit = std::function<juce::String (const juce::String& stored)>;

/** What may become of the file. */
enum class Verdict
{
    /** Nothing is there. */
    absent,
    /** Read. */
    readable,
    /** Not to be read: not a regular file, beyond a bound, or not whole in one of the three forms. */
    refused
};

/** What a reading found. */
struct Reading
{
    Verdict verdict = Verdict::absent;
    /** What a readable file holds (readInEffect: with the pending changes applied); empty otherwise. */
    Properties properties;
    /** The file read; invalid unless readable. */
    storage::FileIdentity identity;
    /** readInEffect: the pending changes that were beside it, in their order. */
    std::vector<storage::FileIdentity> pending;
};

/** Reads what is at the path: a regular file (a link to one too) of at most maximumFileBytes,
    opened once and never blocking, that decodes whole. Refused: anything else (see decode). An
    empty file is read as one without entries. */
Reading read (const juce::File& file);

/** What the file holds in effect: read, then the pending changes beside it (keepPending) applied
    in their order; one that does not decode, or would take the file beyond its bounds, is passed
    over. Takes no lock. */
Reading readInEffect (const juce::File& file);

/** True while neither the file nor its pending changes changed since readInEffect (or change)
    gave the reading. */
bool isCurrent (const juce::File& file, const Reading& reading);

/** The properties of a file's bytes in any of the three forms, or nothing when they are not whole:
    a compressed file must inflate to the end of its bytes without error (and within
    maximumContentBytes); the binary form, compressed or not, must hold its count (0 to
    maximumEntries) of keys and values, each ending in a zero byte within the bytes, and nothing
    after the last; XML must be within xmlsafety's bounds, well-formed UTF-8, without a DOCTYPE, a
    document "PROPERTIES" with at most maximumEntries "VALUE" elements. */
std::optional<Properties> decode (const void* data, size_t size);

/** The compressed binary form of the properties, byte for byte as JUCE's PropertiesFile writes it. */
juce::MemoryBlock encode (const Properties& properties);

/** Writes the properties in the compressed binary form to a new file in the folder of the file
    that the path names, each link followed on disk from the folder it really is in, then renames
    it over that file: a link stays a link and its target gets the new content, and a reader sees
    the whole old file or the whole new one. A file that read would refuse (too many entries,
    beyond a bound) is not written. False when nothing was written, or when the path does not name
    the written file afterwards (a new file that went elsewhere is removed again). */
bool write (const juce::File& file, const Properties& properties);

/** Moves whatever is at the path (a file, a folder, a FIFO, a link) to a name of its own in the
    same folder: the file's name followed by ".set-aside-1", or -2, -3 ... where that is taken; it
    never replaces anything. Returns the new path, or the empty path when nothing could be moved. */
juce::File setAside (const juce::File& file);

/** The most pending changes kept beside the file: beyond them keepPending fails, and a reading
    applies only the first ones. */
constexpr int maximumPendingChanges = 64;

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
    failed
};

/** What a change did, and what is in effect afterwards. */
struct Change
{
    Outcome outcome = Outcome::busy;
    /** Written, unchanged or kept pending: what the file holds in effect now. Failed: what it held in effect as it was read
        (refused: what is at the path could not be set aside). Busy: nothing. */
    Reading reading;
};

/** The one change of the settings file, with every other instance (of this process or another)
    kept out, never waiting for them: takes the lock (busy when another instance holds it), reads
    the file, sets aside one that must not be read (failed when it cannot be moved), applies the
    pending changes beside it in their order (setting aside one that does not decode, or would
    take the file beyond its bounds), then the edit (null for none) to "favorites", and
    "appName", which every write stores; a file full of other keys makes room for the two. Writes
    the file when that changed it, then removes the pending changes it applied. */
Change change (const juce::File& file, const FavouritesEdit* edit);

/** Keeps a change that found the lock held, without it: the favourites lines that the edit adds
    to and removes from what is in effect now go at once into a pending change of its own beside
    the file (a new file, "<name>.pending-<n>", written whole and then given its name in one step,
    never replacing anything), which the next change applies. Kept pending (unchanged when the
    edit adds and removes nothing), with what is in effect then; failed when it cannot be written, when maximumPendingChanges wait already, or while the
    file must not be read. */
Change keepPending (const juce::File& file, const FavouritesEdit& edit);
} // namespace settingsfile

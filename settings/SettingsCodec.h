#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/**
    The settings file's form: that of JUCE's PropertiesFile, which earlier versions wrote and read
    with JUCE. "CPRP" and a zlib stream (what is written), "PROP" and the same uncompressed, or XML.
    Decoded here from bytes already read, within bounds far above any real settings file (two keys,
    a favourites list of a few KB); its texts are decoded by textFromOutside, and XML must be
    well-formed UTF-8. JUCE's reader would walk past the end of text that is not UTF-8 and look its
    keys up one by one through all of them.

    Pending changes beside the file are in the same form, within the same bounds.
*/
namespace settingsfile
{
/** The largest settings file read, in bytes on disk. */
constexpr juce::int64 maximumFileBytes = 1024 * 1024;

/** The largest content read, in bytes once a compressed file is expanded (the binary form's count
    and texts with their zero bytes). */
constexpr juce::int64 maximumContentBytes = 4 * 1024 * 1024;

/** The most entries a file may hold; the product stores two ("appName", "favorites"), and a third
    while it names pending changes folded in ("foldedPending"). */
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

    /** Removes a key, when it is there. */
    void removeValue (const juce::String& key);

    /** Removes the last keys not among those kept until at most count remain. */
    void keepAtMost (int count, const juce::StringArray& keysToKeep);

    int size() const noexcept { return (int) entries.size(); }

    const std::vector<std::pair<juce::String, juce::String>>& getEntries() const noexcept { return entries; }

    bool operator== (const Properties& other) const { return entries == other.entries; }

private:
    std::vector<std::pair<juce::String, juce::String>> entries;
};

/** The properties of a file's bytes in any of the three forms, or nothing when they are not whole:
    no bytes at all (nothing here writes an empty file: one is damaged); a compressed file must
    inflate to the end of its bytes without error (and within maximumContentBytes); the binary
    form, compressed or not, must hold its count (0 to maximumEntries) of keys and values, each
    ending in a zero byte within the bytes, and nothing after the last; XML must be within
    xmlsafety's bounds, well-formed UTF-8, without a DOCTYPE, a document "PROPERTIES" with at most
    maximumEntries "VALUE" elements. */
std::optional<Properties> decode (const void* data, size_t size);

/** What a decoding from a stream found. */
enum class Decoded
{
    /** Whole, as decode reads it. */
    whole,
    /** Its content passes the limit it was read with: the rest of it is not read, nor is it known
        whether it is whole. */
    beyondLimit,
    /** Not whole. */
    notWhole
};

/** Decodes the size bytes that the source holds as decode does, with a bound of its own on the
    content (the binary form's bytes after its magic number; a compressed file's once expanded),
    at most maximumContentBytes: content that passes it is found as soon as it does, from as much
    of the source as that takes (from its size alone, for the binary form). XML is read whole,
    within its own bound. More bytes in the source than size make it not whole. */
Decoded decode (juce::InputStream& source, juce::int64 size, juce::int64 contentLimit, Properties& properties);

/** The compressed binary form of the properties, byte for byte as JUCE's PropertiesFile writes it. */
juce::MemoryBlock encode (const Properties& properties);

/** The bytes of the binary form's content: the count, then each text and its zero byte. */
juce::int64 contentBytes (const Properties& properties);

/** The same for one entry. */
juce::int64 contentBytes (const juce::String& key, const juce::String& value);

/** The encoded properties, or nothing for properties that a reading would refuse (too many
    entries, beyond a bound). */
std::optional<juce::MemoryBlock> encodeWithinBounds (const Properties& properties);
} // namespace settingsfile

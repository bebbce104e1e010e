#pragma once

#include "settings/SettingsCodec.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace settingsfile
{
/**
    A settings file's properties with pending changes applied on top, one after another, as a
    FavouritesText of the favourites would apply each (written out between them): its
    "favoritesRemoved" lines are taken off, then its "favoritesAdded" lines put in, at the end (a
    line it took off itself goes back in its place). The favourites are read once and written once
    (left as they stand when the changes change nothing), and each change costs time in proportion
    to its own lines.

    Lines are read by FavouritesText's rule and compared as it writes them: a text of ASCII lines
    without a double quote holds each pair as the line that names it (a line with one "/" and text
    on both sides; any other is no pair), so such a text is split as it stands; any other text is
    read through a FavouritesText.
*/
class PendingFold
{
public:
    /** Starts from a settings file's properties; alreadyApplied, the content of pending changes
        that the properties hold already (they count towards the bound of all of them). */
    explicit PendingFold (Properties stored, juce::int64 alreadyApplied = 0);

    PendingFold (const PendingFold&) = delete;
    PendingFold& operator= (const PendingFold&) = delete;

    enum class Result
    {
        applied,
        /** Not applied: with it the pending changes would hold more than maximumContentBytes
            together (it and every later one), or the file's content would grow beyond
            maximumContentBytes (it alone). */
        beyondBounds
    };

    /** Applies a pending change. */
    Result apply (const Properties& pending);

    /** The properties with the changes applied. */
    Properties result() const;

    /** The content of the pending changes applied, those given at the start included. */
    juce::int64 appliedBytes() const noexcept { return pendingBytes; }

    /** The most content the next pending change may hold to be applied; negative once one passed
        the bound of all of them, which every later one passes too. A reader that finds a change
        beyond it needs to read no further: passOver tells. */
    juce::int64 room() const noexcept { return full ? -1 : maximumContentBytes - pendingBytes; }

    /** Passes over a pending change found to hold more than room() (without reading it whole): it
        and every later one are not applied, as apply would have it. */
    void passOver() noexcept { full = true; }

private:
    /** A line as toText writes it, without its line break. */
    struct Line
    {
        const char* data;
        std::uint32_t length;
        /** Its hash in the low 30 bits, then whether it is present, and whether the change being
            applied took it off. */
        std::uint32_t bits;

        static constexpr std::uint32_t hashBits = 0x3fffffffu, presentBit = 0x80000000u, takenOffBit = 0x40000000u;

        std::string_view text() const noexcept { return { data, length }; }
        std::uint32_t hash() const noexcept { return bits & hashBits; }
        bool is (std::uint32_t bit) const noexcept { return (bits & bit) != 0; }
        void set (std::uint32_t bit, bool on) noexcept { bits = on ? (bits | bit) : (bits & ~bit); }
    };

    /** A line put in again at the end, in the slot that held its old place (and what it held). */
    struct ReAdded
    {
        size_t position, slot;
        std::uint64_t held;
    };

    /** Calls back with the line of each pair that a text names, in its order; the lines live as
        long as this. */
    template <typename Callback>
    void forEachLine (const juce::String& text, Callback&& callback);

    /** Makes room for that many lines more, so that none of them grows the table: open addressing
        over the lines, at most half full, each slot a line's hash in its high half and its
        position + 1 in its low half (0 for none), so that a look-up passes other lines' slots
        without fetching the lines. */
    void reserve (size_t moreLines);
    /** The slot of a line, or the empty slot where it would go. */
    size_t slotOf (std::string_view line, std::uint32_t hash) const;

    /** Adds a line at the end. */
    void append (std::string_view line, std::uint32_t hash, size_t slot);
    /** Takes the lines of a text off or puts them in, as the change being applied does (the table
        has room for them). */
    void setAll (const juce::String& text, bool present);
    void set (std::string_view line, std::uint32_t hash, bool present);
    /** Ends the change being applied: kept, or undone. */
    void endChange (bool keep);

    void start();

    /** The text that the present lines are, in its order and whole, when there is one. */
    const juce::String* textThatIsTheResult() const;

    Properties stored;
    const std::uint64_t seed;
    bool started = false;
    std::vector<juce::String> texts;
    std::deque<std::string> written;
    std::vector<Line> lines;
    std::vector<std::uint64_t> slots;
    /** What the change being applied did, to be undone: the lines it took off or put back in
        their places, and the lines it put in again at the end (the slots of its new lines were
        empty: the table is given back by taking them out again, last first). */
    std::vector<size_t> toggled;
    std::vector<ReAdded> reAdded;
    size_t linesBefore = 0;
    juce::int64 bytesBefore = 0;
    juce::int64 otherBytes = 0, favouritesBytes = 0, pendingBytes = 0;
    bool full = false, changed = false, changedBefore = false;
};
} // namespace settingsfile

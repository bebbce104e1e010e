#pragma once

#include "storage/settings/SettingsCodec.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace settingsfile
{
/**
    A settings file's properties with pending changes applied on top, one after another: each
    removes its "favoritesRemoved" lines from the favourites, then adds its "favoritesAdded" lines
    (at the end, or in its old place for a line it removed before). The favourites are read once and
    written once, and each change costs time in proportion to its own lines, so the pending changes
    cost as much as the file with their lines would.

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

private:
    struct Line
    {
        /** As toText writes it, without its line break. */
        std::string_view text;
        bool present;
    };

    /** The lines of pairs that a text names, in its order; they live as long as this. */
    std::vector<std::string_view> linesOf (const juce::String& text);

    static constexpr size_t none = ~(size_t) 0;
    size_t find (std::string_view line) const;
    void index (size_t position);
    /** Takes the last lines out of the index (in the reverse order of their insertion). */
    void unindexFrom (size_t firstPosition);

    /** Sets a line present or not; true when that changed it. */
    bool set (std::string_view line, bool present);

    void start();

    Properties stored;
    bool started = false;
    std::vector<juce::String> texts;
    std::deque<std::string> written;
    std::vector<Line> lines;
    /** Open addressing: a line's position + 1, 0 for none. */
    std::vector<std::uint32_t> slots;
    /** What apply changed, to be undone: a line's position and whether it was present. */
    std::vector<std::pair<size_t, bool>> toggled;
    juce::int64 otherBytes = 0, favouritesBytes = 0, pendingBytes = 0;
    bool full = false, changed = false;
};
} // namespace settingsfile

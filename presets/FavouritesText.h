#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

/**
    The favourites text of the settings file, read and written by one rule: one line per favourite,
    the name of the preset's pack, "/", the preset's name, "\n". Instances of this version and of
    earlier ones share the text, so every ordinary name keeps the line earlier versions write.

    A name that such a line cannot carry (one that holds a line break, a double quote or a "/")
    is written as "/" and its UTF-8 bytes percent-encoded ("%0A" for a line break), between double
    quotes: the USER preset "KICK\nX" is the line `USER/"/KICK%0AX"`. Earlier versions split the
    text at line breaks and a line at "/", a double quote protecting what it encloses: to them the
    line is one pair whose name, `"/KICK%0AX"`, no preset has (no file name holds a "/"), so they
    mark nothing and keep the line.

    Reading: the text is split at every "\n" (a double quote protects nothing, so one in a name
    that an earlier version wrote does not swallow the lines after it). A line is a pair when it
    has a pack before its first "/" (not empty, without a double quote) and after it either a name
    without "/" or the quoted form above; any other line (empty, without "/", with a second one,
    with an empty part) names nothing. A name of the plain form that holds no ASCII lower case is
    taken in the preset names' upper case: earlier versions upper-cased only ASCII letters, so
    "USER/BäSS" names BÄSS. A pair that comes again is one favourite.
*/
class FavouritesText
{
public:
    /** A pack's name and a preset's name, as UTF-8. */
    using Pair = std::pair<std::string_view, std::string_view>;

    /** Reads at most maximumLines lines of a text (the lines beyond are not looked at). Text that
        is not valid UTF-8 is read as textFromOutside reads it. */
    FavouritesText (const juce::String& text, size_t maximumLines);

    FavouritesText (const FavouritesText&) = delete;
    FavouritesText& operator= (const FavouritesText&) = delete;

    /** The text it was read from. */
    const juce::String& getText() const noexcept { return text; }

    /** The most lines it reads and writes. */
    size_t getMaximumLines() const noexcept { return maximumLines; }

    /** True when the pair is a favourite. */
    bool contains (std::string_view pack, std::string_view name) const;

    /** Adds the pair (at the end, when it is new) or takes it out. */
    void set (std::string_view pack, std::string_view name, bool favourite);

    /** The pairs that are favourites, in order: first those of listed (in that order), then the
        others as they came. */
    std::vector<Pair> getPairs (const std::vector<Pair>& listed = {}) const;

    /** The text of getPairs (listed): a line per pair, at most maximumLines of them. */
    juce::String toText (const std::vector<Pair>& listed = {}) const;

    /** Appends the line of a pair, in the plain form or the quoted one; false (nothing appended)
        for a pack that no line can carry (empty, or holding a double quote, a "/" or a line
        break) or an empty name. */
    static bool appendLine (std::string& destination, std::string_view pack, std::string_view name);

private:
    struct PairHash
    {
        size_t operator() (const Pair& pair) const noexcept;
    };

    struct Entry
    {
        Pair pair;
        bool present;
    };

    void add (std::string_view pack, std::string_view name);
    /** A copy that lives as long as this, for pairs that are not views into the text. */
    std::string_view keep (std::string_view bytes);

    juce::String text;
    size_t maximumLines;
    std::deque<std::string> kept;
    std::vector<Entry> entries;
    std::unordered_map<Pair, size_t, PairHash> indexOf;
};

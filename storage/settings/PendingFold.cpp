#include "storage/settings/PendingFold.h"

#include "presets/FavouritesText.h"
#include "storage/settings/PendingChanges.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace settingsfile
{
namespace
{
const juce::String favouritesKey ("favorites");

/** The most lines a favourites text may take within maximumContentBytes: none is cut. */
constexpr size_t favouriteLines = (size_t) maximumContentBytes / 4;

/** True for text that FavouritesText reads as it stands: ASCII, without a double quote (a name of
    the quoted form) or a byte that textFromOutside or the upper case of earlier versions changes. */
bool isPlain (const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if ((unsigned char) data[i] >= 0x80 || data[i] == '"')
            return false;

    return true;
}
} // namespace

PendingFold::PendingFold (Properties storedProperties, juce::int64 alreadyApplied)
    : stored (std::move (storedProperties)), pendingBytes (alreadyApplied)
{
}

std::vector<std::string_view> PendingFold::linesOf (const juce::String& text)
{
    std::vector<std::string_view> found;

    if (text.isEmpty())
        return found;

    // The bytes stay while this lives: the lines are views into them.
    const auto& kept = texts.emplace_back (text);
    const auto* data = kept.toRawUTF8();
    const auto size = kept.getNumBytesAsUTF8();

    if (! isPlain (data, size))
    {
        const FavouritesText read (kept, favouriteLines);

        for (const auto& [pack, name] : read.getPairs())
        {
            std::string line;

            if (FavouritesText::appendLine (line, pack, name))
            {
                line.pop_back();
                found.push_back (written.emplace_back (std::move (line)));
            }
        }

        return found;
    }

    // As FavouritesText reads it: its first lines, each a pair when it has one "/" with text on both
    // sides.
    size_t count = 0;

    for (size_t start = 0; start < size && count < favouriteLines; ++count)
    {
        const auto* end = static_cast<const char*> (std::memchr (data + start, '\n', size - start));
        const auto length = (end != nullptr ? (size_t) (end - data) : size) - start;
        const std::string_view line (data + start, length);
        start += length + 1;

        const auto slash = line.find ('/');

        if (slash != std::string_view::npos && slash > 0 && slash + 1 < line.size() && line.find ('/', slash + 1) == std::string_view::npos)
            found.push_back (line);
    }

    return found;
}

size_t PendingFold::find (std::string_view line) const
{
    if (slots.empty())
        return none;

    const auto mask = slots.size() - 1;

    for (auto i = std::hash<std::string_view>() (line) & mask;; i = (i + 1) & mask)
    {
        if (slots[i] == 0)
            return none;

        if (lines[slots[i] - 1].text == line)
            return slots[i] - 1;
    }
}

void PendingFold::index (size_t position)
{
    const auto place = [this] (size_t p)
    {
        const auto mask = slots.size() - 1;
        auto i = std::hash<std::string_view>() (lines[p].text) & mask;

        while (slots[i] != 0)
            i = (i + 1) & mask;

        slots[i] = (std::uint32_t) (p + 1);
    };

    // At most half full; grown, every line is placed again in the order of their positions, so
    // the last placed are still the last lines.
    if ((position + 1) * 2 > slots.size())
    {
        auto capacity = std::max ((size_t) 1024, slots.size());

        while (capacity < (position + 1) * 2)
            capacity *= 2;

        slots.assign (capacity, 0);

        for (size_t p = 0; p <= position; ++p)
            place (p);

        return;
    }

    place (position);
}

void PendingFold::unindexFrom (size_t firstPosition)
{
    // Open addressing gives back exactly the table before them when the last placed go first: no
    // line placed earlier ever passed over their slots.
    const auto mask = slots.size() - 1;

    for (auto p = lines.size(); p-- > firstPosition;)
    {
        auto i = std::hash<std::string_view>() (lines[p].text) & mask;

        while (slots[i] != p + 1)
            i = (i + 1) & mask;

        slots[i] = 0;
    }

    lines.resize (firstPosition);
}

bool PendingFold::set (std::string_view line, bool present)
{
    const auto bytes = (juce::int64) line.size() + 1;
    const auto position = find (line);

    if (position == none)
    {
        if (! present)
            return false;

        lines.push_back ({ line, true });
        index (lines.size() - 1);
        favouritesBytes += bytes;
        return true;
    }

    if (lines[position].present == present)
        return false;

    toggled.emplace_back (position, lines[position].present);
    lines[position].present = present;
    favouritesBytes += present ? bytes : -bytes;
    return true;
}

void PendingFold::start()
{
    started = true;
    const auto favourites = stored.getValue (favouritesKey);
    otherBytes = contentBytes (stored) - (stored.containsKey (favouritesKey) ? contentBytes (favouritesKey, favourites) : 0)
                 + contentBytes (favouritesKey, {});

    const auto storedLines = linesOf (favourites);
    lines.reserve (storedLines.size());

    for (const auto& line : storedLines)
        set (line, true);
}

PendingFold::Result PendingFold::apply (const Properties& pending)
{
    const auto size = contentBytes (pending);

    // Past the bound, later ones would apply without those before them.
    if (full || pendingBytes + size > maximumContentBytes)
    {
        full = true;
        return Result::beyondBounds;
    }

    const auto removed = linesOf (pending.getValue (favouritesRemovedKey));
    const auto added = linesOf (pending.getValue (favouritesAddedKey));

    if (! removed.empty() || ! added.empty())
    {
        if (! started)
            start();

        const auto linesBefore = lines.size();
        const auto bytesBefore = favouritesBytes;
        toggled.clear();

        for (const auto& line : removed)
            set (line, false);

        for (const auto& line : added)
            set (line, true);

        if (otherBytes + favouritesBytes > maximumContentBytes)
        {
            for (auto it = toggled.rbegin(); it != toggled.rend(); ++it)
                lines[it->first].present = it->second;

            unindexFrom (linesBefore);
            favouritesBytes = bytesBefore;
            return Result::beyondBounds;
        }

        changed = true;
    }

    pendingBytes += size;
    return Result::applied;
}

Properties PendingFold::result() const
{
    auto properties = stored;

    if (! changed)
        return properties;

    std::string text;
    text.reserve ((size_t) favouritesBytes);

    for (const auto& line : lines)
        if (line.present)
            text.append (line.text).append (1, '\n');

    properties.setValue (favouritesKey, juce::String::fromUTF8 (text.data(), (int) text.size()));
    return properties;
}
} // namespace settingsfile

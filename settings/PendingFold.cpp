#include "settings/PendingFold.h"

#include "presets/FavouritesText.h"
#include "settings/PendingChanges.h"

#include <algorithm>
#include <cstring>

namespace settingsfile
{
namespace
{
const juce::String favouritesKey ("favorites");

/** The most lines a favourites text may take within maximumContentBytes: none is cut. */
constexpr size_t favouriteLines = (size_t) maximumContentBytes / 4;

constexpr std::uint64_t eachByte (unsigned char byte) noexcept
{
    return 0x0101010101010101ull * byte;
}

/** 0x80 in each byte of the word that is zero, and nothing else. */
constexpr std::uint64_t zeroBytes (std::uint64_t word) noexcept
{
    const auto low = eachByte (0x7f);
    return ~(((word & low) + low) | word | low);
}

/** Eight bytes, the first in the lowest byte. */
std::uint64_t wordAt (const char* data) noexcept
{
    return juce::ByteOrder::littleEndianInt64 (data);
}

/** The byte of the word's lowest bit that is set (the word is not 0). */
int lowestByteSet (std::uint64_t word) noexcept
{
   #if defined (__GNUC__)
    return __builtin_ctzll (word) >> 3;
   #else
    int byte = 0;

    for (; (word & 0xff) == 0; word >>= 8)
        ++byte;

    return byte;
   #endif
}

/** True for text that FavouritesText reads as it stands: ASCII, without a double quote (a name of
    the quoted form) or a byte that textFromOutside or the upper case of earlier versions changes.
    Eight bytes at a time: a favourites text may hold megabytes. */
bool isPlain (const char* data, size_t size)
{
    size_t i = 0;

    for (; i + 8 <= size; i += 8)
    {
        const auto word = wordAt (data + i);

        if (((word & eachByte (0x80)) | zeroBytes (word ^ eachByte ('"'))) != 0)
            return false;
    }

    for (; i < size; ++i)
        if ((unsigned char) data[i] >= 0x80 || data[i] == '"')
            return false;

    return true;
}

/** The line breaks in the bytes, eight bytes at a time. */
size_t lineBreaksIn (const char* data, size_t size)
{
    size_t count = 0, i = 0;

    for (; i + 8 <= size; i += 8)
        for (auto found = zeroBytes (wordAt (data + i) ^ eachByte ('\n')); found != 0; found &= found - 1)
            ++count;

    for (; i < size; ++i)
        count += data[i] == '\n' ? 1 : 0;

    return count;
}

/** A text's bytes as it holds them (UTF-8): counted at once, where JUCE's getNumBytesAsUTF8
    decodes every character. */
size_t bytesOf (const juce::String& text) noexcept
{
    return std::strlen (text.toRawUTF8());
}

/** A line's hash, seeded: lines that another program wrote to collide would make every look-up
    walk through all of them. */
std::uint32_t hashOf (std::string_view line, std::uint64_t seed) noexcept
{
    auto hash = seed ^ (line.size() * 0x9e3779b97f4a7c15ull);
    size_t i = 0;

    for (; i + 8 <= line.size(); i += 8)
    {
        std::uint64_t word;
        std::memcpy (&word, line.data() + i, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
    }

    // The last bytes: the last eight (again, in part) where there are as many, so that no copy of
    // a length known only here is made.
    std::uint64_t rest = 0;

    if (line.size() >= 8)
        std::memcpy (&rest, line.data() + line.size() - 8, 8);
    else
        for (; i < line.size(); ++i)
            rest = (rest << 8) | (unsigned char) line[i];

    // Every bit of the words into the low ones, which pick the slot.
    hash ^= rest;
    hash = (hash ^ (hash >> 33)) * 0xff51afd7ed558ccdull;
    hash = (hash ^ (hash >> 33)) * 0xc4ceb9fe1a85ec53ull;
    return (std::uint32_t) (hash ^ (hash >> 33));
}

/** The most lines a text can hold. */
size_t linesIn (const juce::String& text)
{
    return std::min (lineBreaksIn (text.toRawUTF8(), bytesOf (text)) + 1, favouriteLines);
}
} // namespace

PendingFold::PendingFold (Properties storedProperties, juce::int64 alreadyApplied)
    : stored (std::move (storedProperties)), seed ((std::uint64_t) juce::Random::getSystemRandom().nextInt64()), pendingBytes (alreadyApplied)
{
}

template <typename Callback>
void PendingFold::forEachLine (const juce::String& text, Callback&& callback)
{
    if (text.isEmpty())
        return;

    // The bytes stay while this lives: the lines are views into them.
    const auto& kept = texts.emplace_back (text);
    const auto* data = kept.toRawUTF8();
    const auto size = bytesOf (kept);

    if (! isPlain (data, size))
    {
        const FavouritesText read (kept, favouriteLines);

        for (const auto& [pack, name] : read.getPairs())
        {
            std::string line;

            if (FavouritesText::appendLine (line, pack, name))
            {
                line.pop_back();
                callback (std::string_view (written.emplace_back (std::move (line))));
            }
        }

        return;
    }

    // As FavouritesText reads it: its first lines, each a pair when it has one "/" with text on both
    // sides. The line breaks and slashes are found eight bytes at a time.
    const auto* const end = data + size;
    const char* lineStart = data;
    const char* slash = nullptr;
    int slashes = 0;
    size_t count = 0;

    const auto endLine = [&] (const char* lineEnd)
    {
        if (slashes == 1 && slash != lineStart && slash + 1 != lineEnd)
            callback (std::string_view (lineStart, (size_t) (lineEnd - lineStart)));

        lineStart = lineEnd + 1;
        slashes = 0;
        ++count;
    };

    const auto mark = [&] (const char* at)
    {
        if (*at == '\n')
            endLine (at);
        else if (slashes++ == 0)
            slash = at;
    };

    const char* at = data;

    for (; at + 8 <= end && count < favouriteLines; at += 8)
    {
        const auto word = wordAt (at);

        for (auto marks = zeroBytes (word ^ eachByte ('\n')) | zeroBytes (word ^ eachByte ('/')); marks != 0 && count < favouriteLines;
             marks &= marks - 1)
            mark (at + lowestByteSet (marks));
    }

    for (; at < end && count < favouriteLines; ++at)
        if (*at == '\n' || *at == '/')
            mark (at);

    // The last line, without its line break.
    if (lineStart < end && count < favouriteLines)
        endLine (end);
}

void PendingFold::reserve (size_t moreLines)
{
    const auto needed = lines.size() + moreLines;
    lines.reserve (needed);

    if (needed * 2 <= slots.size())
        return;

    auto capacity = std::max ((size_t) 1024, slots.size());

    while (capacity < needed * 2)
        capacity *= 2;

    // Every line placed again in the order of their positions: a line put in again at the end is
    // found there, not in its old place.
    slots.assign (capacity, 0);

    for (size_t p = 0; p < lines.size(); ++p)
        slots[slotOf (lines[p].text(), lines[p].hash())] = ((std::uint64_t) lines[p].hash() << 32) | (std::uint64_t) (p + 1);
}

size_t PendingFold::slotOf (std::string_view line, std::uint32_t hash) const
{
    const auto mask = slots.size() - 1;

    for (auto i = (size_t) hash & mask;; i = (i + 1) & mask)
    {
        const auto slot = slots[i];

        if (slot == 0 || ((std::uint32_t) (slot >> 32) == hash && lines[(std::uint32_t) slot - 1].text() == line))
            return i;
    }
}

void PendingFold::append (std::string_view line, std::uint32_t hash, size_t slot)
{
    if (slots[slot] != 0)
        reAdded.push_back ({ lines.size(), slot, slots[slot] });

    lines.push_back ({ line.data(), (std::uint32_t) line.size(), hash | Line::presentBit });
    slots[slot] = ((std::uint64_t) hash << 32) | (std::uint64_t) lines.size();
    favouritesBytes += (juce::int64) line.size() + 1;
    changed = true;
}

void PendingFold::setAll (const juce::String& text, bool present)
{
    // In batches: the slots of a batch are fetched from memory at once, not one wait after another.
    constexpr size_t batch = 16;
    std::string_view batchLines[batch];
    std::uint32_t batchHashes[batch];
    size_t count = 0;
    const auto mask = slots.size() - 1;

    const auto setBatch = [&]
    {
        for (size_t i = 0; i < count; ++i)
            set (batchLines[i], batchHashes[i], present);

        count = 0;
    };

    forEachLine (text, [&] (std::string_view line)
    {
        batchHashes[count] = hashOf (line, seed) & Line::hashBits;
        batchLines[count] = line;
       #if defined (__GNUC__)
        __builtin_prefetch (&slots[batchHashes[count] & mask]);
       #endif

        if (++count == batch)
            setBatch();
    });

    setBatch();
}

void PendingFold::set (std::string_view line, std::uint32_t hash, bool present)
{
    const auto slot = slotOf (line, hash);

    if (slots[slot] == 0)
    {
        if (present)
            append (line, hash, slot);

        return;
    }

    const auto position = (size_t) (std::uint32_t) slots[slot] - 1;
    auto& known = lines[position];

    if (known.is (Line::presentBit) == present)
        return;

    // A line that was off before this change goes in at the end, as into a text without it: its
    // old place stays empty.
    if (present && ! known.is (Line::takenOffBit))
    {
        append (line, hash, slot);
        return;
    }

    known.set (Line::presentBit, present);
    known.set (Line::takenOffBit, ! present);
    toggled.push_back (position);
    favouritesBytes += ((juce::int64) line.size() + 1) * (present ? 1 : -1);
    changed = true;
}

void PendingFold::endChange (bool keep)
{
    for (auto it = toggled.rbegin(); it != toggled.rend(); ++it)
    {
        auto& line = lines[*it];

        if (! keep)
            line.set (Line::presentBit, ! line.is (Line::presentBit));

        line.set (Line::takenOffBit, false);
    }

    if (! keep)
    {
        // Last first, each slot as it was before the line went in: with open addressing, taking
        // the lines out in that order leaves every look-up as it was.
        for (auto p = lines.size(); p-- > linesBefore;)
        {
            const auto slot = slotOf (lines[p].text(), lines[p].hash());

            if (! reAdded.empty() && reAdded.back().position == p)
            {
                slots[slot] = reAdded.back().held;
                reAdded.pop_back();
            }
            else
            {
                slots[slot] = 0;
            }
        }

        lines.resize (linesBefore);
        favouritesBytes = bytesBefore;
        changed = changedBefore;
    }

    toggled.clear();
    reAdded.clear();
}

void PendingFold::start()
{
    started = true;
    const auto favourites = stored.getValue (favouritesKey);
    otherBytes = contentBytes (stored) - (stored.containsKey (favouritesKey) ? contentBytes (favouritesKey, favourites) : 0)
                 + contentBytes (favouritesKey, {});

    reserve (linesIn (favourites));
    setAll (favourites, true);
    toggled.clear();
    reAdded.clear();
    changed = false;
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

    const auto removed = pending.getValue (favouritesRemovedKey);
    const auto added = pending.getValue (favouritesAddedKey);

    if (removed.isNotEmpty() || added.isNotEmpty())
    {
        if (! started)
            start();

        // Each line it puts in takes at most one line more: the table does not grow meanwhile,
        // so that the slots written can be given back.
        reserve (linesIn (added));
        linesBefore = lines.size();
        bytesBefore = favouritesBytes;
        changedBefore = changed;

        setAll (removed, false);
        setAll (added, true);

        const bool within = otherBytes + favouritesBytes <= maximumContentBytes;
        endChange (within);

        if (! within)
            return Result::beyondBounds;
    }

    pendingBytes += size;
    return Result::applied;
}

const juce::String* PendingFold::textThatIsTheResult() const
{
    auto line = std::find_if (lines.begin(), lines.end(), [] (const Line& l) { return l.is (Line::presentBit); });

    if (line == lines.end())
        return nullptr;

    const auto text = std::find_if (texts.begin(), texts.end(), [&] (const juce::String& t) { return t.toRawUTF8() == line->data; });

    if (text == texts.end())
        return nullptr;

    // Each line where the one before ends, after its line break, up to the end of the text.
    const auto* end = text->toRawUTF8() + bytesOf (*text);
    const char* next = line->data;

    for (; line != lines.end(); ++line)
    {
        if (! line->is (Line::presentBit))
            continue;

        if (line->data != next || next + line->length >= end || next[line->length] != '\n')
            return nullptr;

        next += line->length + 1;
    }

    return next == end ? &*text : nullptr;
}

Properties PendingFold::result() const
{
    auto properties = stored;

    if (! changed)
        return properties;

    // The lines of one text as they stand (a pending change's added lines onto no favourites, or
    // the favourites that the changes left as they were) share that text.
    if (const auto* text = textThatIsTheResult())
    {
        properties.setValue (favouritesKey, *text);
        return properties;
    }

    // Lines that follow one another in their text, with its line breaks, are copied as one run.
    std::string text;
    text.reserve ((size_t) favouritesBytes);
    const char* run = nullptr;
    size_t runLength = 0;

    for (const auto& line : lines)
    {
        if (! line.is (Line::presentBit))
            continue;

        if (run == nullptr || line.data != run + runLength)
        {
            text.append (run != nullptr ? run : "", runLength);
            run = line.data;
            runLength = 0;
        }

        runLength += line.length;

        // The text's own line break (the byte after a line is its break or the text's end), or one
        // of its own.
        if (line.data[line.length] == '\n')
        {
            ++runLength;
        }
        else
        {
            text.append (run, runLength).append (1, '\n');
            run = nullptr;
            runLength = 0;
        }
    }

    text.append (run != nullptr ? run : "", runLength);
    properties.setValue (favouritesKey, juce::String::fromUTF8 (text.data(), (int) text.size()));
    return properties;
}
} // namespace settingsfile

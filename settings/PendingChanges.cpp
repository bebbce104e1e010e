/*
 * Handles the numbered pending-change files kept beside the settings file, each named "<settings
 * name>.pending-<number>". listPending finds them and orders them by number. createPending takes
 * the next free number without replacing any file. pendingChangeBetween turns two favourites texts
 * into the pairs that were added and removed. The settings properties record which pending files
 * were already folded in, each line holding the file's digits plus its inode, size and time, and
 * highestNumberOf keeps new numbers above every recorded one.
 */
#include "settings/PendingChanges.h"

#include "presets/FavouritesText.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace settingsfile
{
namespace
{
/** The most lines a favourites text may take within maximumContentBytes: none is cut. */
constexpr size_t favouriteLines = (size_t) maximumContentBytes / 4;

// Keeps the digit text beside the parsed number, so the sort can break ties between equal numbers.
struct Listed
{
    PendingFile pending;
    juce::String digits;
};
} // namespace

//==============================================================================
std::vector<PendingFile> PendingListing::toApply() const
{
    // Caps the list at maximumPendingChanges: with a cap of 8 and 10 files listed, the 8 lowest
    // numbers are returned.
    return { inOrder.begin(), inOrder.begin() + (std::ptrdiff_t) std::min (inOrder.size(), (size_t) maximumPendingChanges) };
}

juce::File pendingFile (const juce::File& settingsFile, juce::int64 number)
{
    // E.g. "app.settings" and number 12 give the sibling "app.settings.pending-12".
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".pending-" + juce::String (number));
}

PendingListing listPending (const juce::File& settingsFile)
{
    const auto prefix = settingsFile.getFileName() + ".pending-";
    PendingListing listing;
    std::vector<Listed> found;

    for (const auto& entry : settingsFile.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        const auto name = entry.getFileName();

        if (! name.startsWith (prefix))
            continue;

        const auto digits = name.substring (prefix.length());

        // Skips a bare prefix and any suffix that holds more than digits, such as "12a" or "-3".
        if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
            continue;

        // Read with the bound they are written with: a longer number would order after every
        // other and take the next number past what is read.
        if (digits.length() > maximumPendingDigits)
            listing.pastTheBound.push_back (entry);
        else
            found.push_back ({ { entry, digits.getLargeIntValue(), digits }, digits });
    }

    std::sort (found.begin(), found.end(), [] (const Listed& a, const Listed& b)
    {
        // Equal numbers arise from leading zeros ("007" and "7" are both 7); comparing the text
        // puts "007" first.
        return a.pending.number != b.pending.number ? a.pending.number < b.pending.number : a.digits.compare (b.digits) < 0;
    });

    for (auto& listed : found)
        listing.inOrder.push_back (std::move (listed.pending));

    return listing;
}

//==============================================================================
namespace
{
/** A number as a record line writes it: digits, a minus sign before them for a time before 1970;
    nothing for any other text, or a number beyond 64 bits. */
std::optional<juce::int64> numberOf (const juce::String& text, bool mayBeNegative)
{
    // Only the time field may carry a minus sign; for the other fields "-5" fails the digit check
    // below.
    const bool negative = mayBeNegative && text.startsWithChar ('-');
    const auto digits = negative ? text.substring (1) : text;

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    constexpr auto largest = (juce::uint64) std::numeric_limits<juce::int64>::max();
    juce::uint64 value = 0;

    for (auto c = digits.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto digit = (juce::uint64) (*c - '0');

        // Checks before multiplying that value * 10 + digit stays within the int64 maximum. E.g.
        // with value 922337203685477580, digit 7 gives exactly the maximum, while digit 8 fails
        // because (max - 8) / 10 is 922337203685477579.
        if (value > (largest - digit) / 10)
            return std::nullopt;

        value = value * 10 + digit;
    }

    // The value never exceeds the int64 maximum, so negation cannot overflow; as a result the most
    // negative int64 is itself rejected.
    return negative ? -(juce::int64) value : (juce::int64) value;
}
} // namespace

bool FoldedPending::names (const PendingFile& pending, const storage::FileIdentity& identity) const noexcept
{
    // An invalid identity never matches. All four recorded fields must be equal, so a different
    // file that now has the same number is not taken as folded in.
    return identity.isValid() && digits == pending.digits && inode == identity.inode && size == identity.size
           && modifiedNanoseconds == identity.modifiedNanoseconds;
}

std::vector<FoldedPending> foldedPendingOf (const Properties& properties)
{
    std::vector<FoldedPending> folded;

    if (! properties.containsKey (foldedPendingKey))
        return folded;

    // Outside input like the rest of the file: only lines as written, and no more than are kept.
    juce::StringArray lines;
    lines.addTokens (properties.getValue (foldedPendingKey), "\n", {});

    for (const auto& line : lines)
    {
        // Lines past maximumPendingChanges are ignored.
        if ((int) folded.size() >= maximumPendingChanges)
            break;

        juce::StringArray fields;
        fields.addTokens (line, " ", {});

        // Expects exactly the four fields that nameFoldedPending writes; the digits follow the
        // same bound and character rule as listPending.
        if (fields.size() != 4 || fields[0].isEmpty() || fields[0].length() > maximumPendingDigits || ! fields[0].containsOnly ("0123456789"))
            continue;

        const auto inode = numberOf (fields[1], false), size = numberOf (fields[2], false), time = numberOf (fields[3], true);

        if (inode.has_value() && size.has_value() && time.has_value())
            folded.push_back ({ fields[0], *inode, *size, *time });
    }

    return folded;
}

bool isFoldedIn (const std::vector<FoldedPending>& folded, const PendingFile& pending, const storage::FileIdentity& identity)
{
    return std::any_of (folded.begin(), folded.end(), [&] (const FoldedPending& f) { return f.names (pending, identity); });
}

void nameFoldedPending (Properties& properties, const std::vector<FoldedPending>& folded)
{
    // An empty list removes the key instead of storing empty text.
    if (folded.empty())
    {
        properties.removeValue (foldedPendingKey);
        return;
    }

    juce::String text;

    // One line per entry, with fields split by spaces, e.g. "12 4711 230 99\n", which is the form
    // foldedPendingOf reads back.
    for (const auto& f : folded)
        text << f.digits << ' ' << f.inode << ' ' << f.size << ' ' << f.modifiedNanoseconds << '\n';

    properties.setValue (foldedPendingKey, text);
}

juce::int64 highestNumberOf (const std::vector<FoldedPending>& folded)
{
    // Starting at 0 means an empty list yields 0.
    juce::int64 highest = 0;

    for (const auto& f : folded)
        highest = std::max (highest, f.digits.getLargeIntValue());

    return highest;
}

//==============================================================================
Properties pendingChangeBetween (const juce::String& before, const juce::String& after)
{
    // Both texts are read with the same line limit, so the two-way differences below compare like
    // with like.
    const FavouritesText was (before, favouriteLines);
    const FavouritesText is (after, favouriteLines);
    FavouritesText added ({}, favouriteLines), removed ({}, favouriteLines);

    // Pairs present after the change but not before count as added; the loop below gathers the
    // reverse as removed.
    for (const auto& [pack, name] : is.getPairs())
        if (! was.contains (pack, name))
            added.set (pack, name, true);

    for (const auto& [pack, name] : was.getPairs())
        if (! is.contains (pack, name))
            removed.set (pack, name, true);

    Properties pending;
    pending.setValue (favouritesAddedKey, added.toText());
    pending.setValue (favouritesRemovedKey, removed.toText());
    return pending;
}

bool isEmptyChange (const Properties& pending)
{
    // A change counts as empty only when both its added and removed texts are empty.
    return pending.getValue (favouritesAddedKey).isEmpty() && pending.getValue (favouritesRemovedKey).isEmpty();
}

storage::WriteResult createPending (const juce::File& settingsFile, const PendingListing& listing, juce::int64 numberedAfter,
                                    const juce::MemoryBlock& bytes)
{
    // The next number after the highest: another instance may take it first.
    auto number = std::max (listing.inOrder.empty() ? (juce::int64) 0 : listing.inOrder.back().number, numberedAfter) + 1;

    // The search starts one past the higher of the highest listed number and numberedAfter: listed
    // highest 7 and numberedAfter 9 give 10. If another instance already took that number,
    // createFile reports alreadyThere and the next one is tried. This stops after 1000 tries or at
    // largestPendingNumber. Any other outcome, success or failure, is returned at once.
    for (int attempt = 0; attempt < 1000 && number <= largestPendingNumber; ++attempt, ++number)
        if (const auto created = storage::createFile (pendingFile (settingsFile, number), bytes);
            created.outcome != storage::WriteOutcome::alreadyThere)
            return created;

    // Every number tried was taken, or the bound was reached: this reports a failure with no
    // specific cause.
    return { storage::WriteOutcome::failed, storage::WriteFailure::none };
}

} // namespace settingsfile

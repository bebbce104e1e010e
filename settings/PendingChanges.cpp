#include "settings/PendingChanges.h"

#include "presets/FavouritesText.h"

#include <algorithm>

namespace settingsfile
{
namespace
{
/** The most lines a favourites text may take within maximumContentBytes: none is cut. */
constexpr size_t favouriteLines = (size_t) maximumContentBytes / 4;

struct Listed
{
    PendingFile pending;
    juce::String digits;
};
} // namespace

//==============================================================================
std::vector<PendingFile> PendingListing::toApply() const
{
    return { inOrder.begin(), inOrder.begin() + (std::ptrdiff_t) std::min (inOrder.size(), (size_t) maximumPendingChanges) };
}

juce::File pendingFile (const juce::File& settingsFile, juce::int64 number)
{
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

        if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
            continue;

        // Read with the bound they are written with: a longer number would order after every
        // other and take the next number past what is read.
        if (digits.length() > maximumPendingDigits)
            listing.pastTheBound.push_back (entry);
        else
            found.push_back ({ { entry, digits.getLargeIntValue() }, digits });
    }

    std::sort (found.begin(), found.end(), [] (const Listed& a, const Listed& b)
    {
        return a.pending.number != b.pending.number ? a.pending.number < b.pending.number : a.digits.compare (b.digits) < 0;
    });

    for (auto& listed : found)
        listing.inOrder.push_back (std::move (listed.pending));

    return listing;
}

Properties pendingChangeBetween (const juce::String& before, const juce::String& after)
{
    const FavouritesText was (before, favouriteLines);
    const FavouritesText is (after, favouriteLines);
    FavouritesText added ({}, favouriteLines), removed ({}, favouriteLines);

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
    return pending.getValue (favouritesAddedKey).isEmpty() && pending.getValue (favouritesRemovedKey).isEmpty();
}

storage::WriteResult createPending (const juce::File& settingsFile, const PendingListing& listing, const juce::MemoryBlock& bytes)
{
    // The next number after the highest: another instance may take it first.
    auto number = listing.inOrder.empty() ? (juce::int64) 1 : listing.inOrder.back().number + 1;

    for (int attempt = 0; attempt < 1000 && number <= largestPendingNumber; ++attempt, ++number)
        if (const auto created = storage::createFile (pendingFile (settingsFile, number), bytes);
            created.outcome != storage::WriteOutcome::alreadyThere)
            return created;

    return { storage::WriteOutcome::failed, storage::WriteFailure::none };
}

} // namespace settingsfile

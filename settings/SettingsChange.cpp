#include "settings/SettingsChange.h"

#include "storage/files/DurableWrite.h"
#include "storage/files/FileLock.h"
#include "settings/PendingChanges.h"
#include "settings/PendingFold.h"

namespace settingsfile
{
namespace
{
/** How often a change reads and folds again when the file changed under it. */
constexpr int foldAttempts = 3;

/** A pending change folded in, as it was read. */
struct Folded
{
    PendingFile pending;
    storage::FileIdentity identity;
};

/** What the fold found beside the file. */
struct FoldedBeside
{
    /** In the file once it is written: those applied now, and those it names already. */
    std::vector<Folded> folded;
    /** Some were applied now: the file must be written, naming them. */
    bool appliedAny = false;
};

/** The product's keys, which a file full of other keys makes room for. */
void makeRoomForTheProductsKeys (Properties& properties)
{
    properties.keepAtMost (maximumEntries, { "appName", "favorites", foldedPendingKey });
}

/** The edit (null for none) and "appName", which every write stores. */
void applyChange (Properties& properties, const FavouritesEdit* edit)
{
    const auto stored = properties.getValue ("favorites");
    const auto edited = edit != nullptr && *edit != nullptr ? (*edit) (stored) : stored;

    if (edited == stored && properties.getValue ("appName") == JucePlugin_Name)
        return;

    properties.setValue ("appName", JucePlugin_Name);

    if (edited != stored)
        properties.setValue ("favorites", edited);

    makeRoomForTheProductsKeys (properties);
}

/** Folds the pending changes beside the file into the properties read, setting aside what must
    not be read; the ones folded in (or named as folded in already) go to beside. */
Properties foldPending (const juce::File& file, const Properties& stored, FoldedBeside& beside)
{
    const auto listing = listPending (file);
    const auto alreadyIn = foldedPendingOf (stored);

    // Kept for a person to look at; nothing reads them again.
    for (const auto& name : listing.pastTheBound)
        storage::setAside (name, storage::identityOf (name));

    PendingFold fold (stored);

    // Past the bound of all of them, the rest are only looked at, to be set aside.
    for (const auto& pending : listing.toApply())
    {
        // In the file already (its removal failed, or never came): never applied again over what
        // changed since, and removed again.
        if (! alreadyIn.empty())
        {
            const auto identity = storage::identityOf (pending.file);

            if (isFoldedIn (alreadyIn, pending, identity))
            {
                beside.folded.push_back ({ pending, identity });
                continue;
            }
        }

        const auto change = readPending (pending.file, fold.room());

        if (change.verdict == Verdict::absent)
            continue;

        if (change.verdict == Verdict::beyondRoom)
            fold.passOver();

        if (change.verdict == Verdict::readable && fold.apply (change.properties) == PendingFold::Result::applied)
        {
            beside.folded.push_back ({ pending, change.identity });
            beside.appliedAny = true;
        }
        else
        {
            storage::setAside (pending.file, change.identity);
        }
    }

    return fold.result();
}

/** The file's names of the pending changes folded into it. */
std::vector<FoldedPending> namesOf (const std::vector<Folded>& folded)
{
    std::vector<FoldedPending> names;

    for (const auto& f : folded)
        names.push_back ({ f.pending.digits, f.identity.inode, f.identity.size, f.identity.modifiedNanoseconds });

    return names;
}
} // namespace

Change change (const juce::File& file, const FavouritesEdit* edit)
{
    Change result;
    const storage::FileLock lock (file);

    if (! lock.isHeld())
        return result;

    result.outcome = Outcome::failed;

    for (int attempt = 0; attempt < foldAttempts; ++attempt)
    {
        auto reading = read (file);

        if (reading.verdict == Verdict::refused)
        {
            // Kept under another name, and the change goes into a new file; one that cannot be
            // moved is neither read nor written over. (A move that may not be on disk is made so
            // by the new file's write, which syncs the same folder, or told by it.)
            if (const auto aside = storage::setAside (file, reading.identity); aside.movedTo == juce::File())
            {
                result.reading = {};
                result.reading.verdict = Verdict::refused;
                result.failure = aside.failure;
                return result;
            }

            reading = {};
        }

        FoldedBeside beside;
        Reading inEffect;
        inEffect.verdict = reading.verdict;
        inEffect.identity = reading.identity;
        inEffect.properties = foldPending (file, reading.properties, beside);

        auto properties = inEffect.properties;
        applyChange (properties, edit);

        // Pending changes applied now are named in the same write as their lines, even where they
        // changed nothing: a removal that fails, or never comes, leaves them beside the file.
        const bool needsWriting = beside.appliedAny || ! (properties == reading.properties);

        if (needsWriting)
        {
            // The names of those no longer beside it go.
            nameFoldedPending (properties, namesOf (beside.folded));
            makeRoomForTheProductsKeys (properties);
            const auto bytes = encodeWithinBounds (properties);

            if (! bytes.has_value())
            {
                result.reading = std::move (inEffect);
                return result;
            }

            const auto written = reading.verdict == Verdict::absent ? storage::createFile (file, *bytes)
                                                                    : storage::replaceFile (file, reading.identity, *bytes);

            // Not the file that was read any more: read what is there now and fold again.
            if (written == storage::WriteOutcome::changed || written == storage::WriteOutcome::alreadyThere)
            {
                result.reading = std::move (inEffect);
                continue;
            }

            if (written.outcome == storage::WriteOutcome::failed)
            {
                result.reading = std::move (inEffect);
                result.failure = written.failure;
                return result;
            }

            inEffect.properties = std::move (properties);
            inEffect.identity = storage::identityOf (file);
            inEffect.verdict = Verdict::readable;

            // In the file, but maybe not on disk: told, and the pending changes stay for the next
            // change to fold in again.
            if (written.outcome == storage::WriteOutcome::notDurable)
            {
                inEffect.folderSettled = false;
                result.outcome = Outcome::notDurable;
                result.reading = std::move (inEffect);
                result.failure = written.failure;
                return result;
            }
        }

        // In the file now: the pending changes go, after it was written. One that stays is named
        // in the file as folded in, and removed again by the next change.
        for (const auto& f : beside.folded)
            storage::removeFile (f.pending.file, f.identity);

        // The folder changed a moment ago: the next reading lists it again.
        inEffect.folderSettled = false;
        result.outcome = needsWriting ? Outcome::written : Outcome::unchanged;
        result.reading = std::move (inEffect);
        return result;
    }

    return result;
}

Change keepPending (const juce::File& file, const FavouritesEdit& edit)
{
    Change result;
    result.outcome = Outcome::failed;
    result.reading = readInEffect (file);

    // A file that must not be read waits for the instance that holds the lock to set it aside.
    if (result.reading.verdict == Verdict::refused || edit == nullptr)
        return result;

    const auto stored = result.reading.properties.getValue ("favorites");
    const auto pending = pendingChangeBetween (stored, edit (stored));

    if (isEmptyChange (pending))
    {
        result.outcome = Outcome::unchanged;
        return result;
    }

    // One that the fold would set aside is not kept: the star is told instead.
    const auto bytes = encodeWithinBounds (pending);
    PendingFold fold (result.reading.properties, result.reading.pendingBytes);

    if (! bytes.has_value() || fold.apply (pending) != PendingFold::Result::applied)
        return result;

    const auto listing = listPending (file);

    if (listing.inOrder.size() >= (size_t) maximumPendingChanges)
        return result;

    // Numbered after every pending change the file names as folded in, as it is after the listing:
    // one the listing missed may have gone just before it, with its name still in the file.
    auto named = foldedPendingOf (result.reading.properties);

    if (storage::identityOf (file) != result.reading.identity)
        if (const auto now = read (file); now.verdict == Verdict::readable)
            named = foldedPendingOf (now.properties);

    const auto created = createPending (file, listing, highestNumberOf (named), *bytes);

    if (created.outcome != storage::WriteOutcome::done)
    {
        result.failure = created.failure;

        // Beside the file, but maybe not on disk: in effect as the folder is, and told.
        if (created.outcome == storage::WriteOutcome::notDurable)
        {
            result.outcome = Outcome::notDurable;
            result.reading = readInEffect (file);
        }

        return result;
    }

    result.outcome = Outcome::keptPending;
    result.reading = readInEffect (file);
    return result;
}
} // namespace settingsfile

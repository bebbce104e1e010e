#include "settings/SettingsReading.h"

#include "storage/files/BoundedRead.h"
#include "settings/PendingChanges.h"
#include "settings/PendingFold.h"

namespace settingsfile
{
namespace
{
/** The settings folder as it is now, and whether its time vouches for a listing made after this:
    its last change is long enough ago that the next shows in its time. */
std::pair<storage::FileIdentity, bool> folderOf (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto identity = storage::identityOf (folder);

    // Looked at after the identity: a change in between only makes the time later.
    const auto settledBefore = juce::Time::getCurrentTime() - juce::RelativeTime::milliseconds (storage::folderTimeStepMilliseconds);
    return { identity, identity.isValid() && folder.getLastModificationTime() < settledBefore };
}

/** What waits beside the file, as Reading::listed holds it. */
std::vector<std::pair<juce::File, storage::FileIdentity>> listedBeside (const PendingListing& listing)
{
    std::vector<std::pair<juce::File, storage::FileIdentity>> listed;

    for (const auto& pending : listing.inOrder)
        listed.emplace_back (pending.file, storage::identityOf (pending.file));

    for (const auto& name : listing.pastTheBound)
        listed.emplace_back (name, storage::identityOf (name));

    return listed;
}

/** A file's bytes as its reader reads them, up to its end or a failure. */
class ReaderStream final : public juce::InputStream
{
public:
    explicit ReaderStream (storage::RegularFileReader& fileReader) : reader (fileReader) {}

    juce::int64 getTotalLength() override { return reader.getSize(); }
    bool isExhausted() override { return ended; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    int read (void* destination, int wanted) override
    {
        const auto got = wanted > 0 && ! ended ? reader.read (destination, (size_t) wanted) : 0;

        if (got <= 0)
        {
            ended = true;
            failed = got < 0;
            return 0;
        }

        position += got;
        return (int) got;
    }

    /** It could not be read to its end (or grew beyond its bound meanwhile). */
    bool hasFailed() const noexcept { return failed; }

private:
    storage::RegularFileReader& reader;
    juce::int64 position = 0;
    bool ended = false, failed = false;
};

Reading readBeside (const juce::File& file, bool applyPending)
{
    // A change that folds the pending changes in writes the file before it removes them: a
    // reading that finds the file changed after it read the pending changes reads again, so that
    // it does not miss one that went into the file meanwhile.
    for (int attempt = 0;; ++attempt)
    {
        const auto [folder, settled] = folderOf (file);
        auto reading = read (file);

        if (reading.verdict == Verdict::refused)
            return reading;

        const auto listing = listPending (file);
        reading.listed = listedBeside (listing);
        reading.folder = folder;
        reading.folderSettled = settled;

        if (applyPending)
        {
            // Those the file names as folded in are in it already.
            const auto folded = foldedPendingOf (reading.properties);
            PendingFold fold (std::move (reading.properties));

            // Past the bound of all of them, the rest are not even looked at.
            for (const auto& pending : listing.toApply())
            {
                if (fold.room() < 0)
                    break;

                if (! folded.empty() && isFoldedIn (folded, pending, storage::identityOf (pending.file)))
                    continue;

                const auto change = readPending (pending.file, fold.room());

                if (change.verdict == Verdict::readable)
                    fold.apply (change.properties);
                else if (change.verdict == Verdict::beyondRoom)
                    fold.passOver();
            }

            reading.properties = fold.result();
            reading.pendingBytes = fold.appliedBytes();
        }

        if (attempt == 2 || storage::identityOf (file) == reading.identity)
            return reading;
    }
}
} // namespace

Reading read (const juce::File& file)
{
    Reading reading;
    juce::MemoryBlock bytes;

    switch (storage::readRegularFile (file, maximumFileBytes, bytes, &reading.identity))
    {
        case storage::ReadOutcome::absent: reading.verdict = Verdict::absent; return reading;
        case storage::ReadOutcome::refused: reading.verdict = Verdict::refused; return reading;
        case storage::ReadOutcome::read: break;
    }

    if (auto properties = decode (bytes.getData(), bytes.getSize()))
    {
        reading.verdict = Verdict::readable;
        reading.properties = std::move (*properties);
    }
    else
    {
        reading.verdict = Verdict::refused;
    }

    return reading;
}

Reading readPending (const juce::File& file, juce::int64 room)
{
    Reading reading;

    // With no room left, its size alone is looked at: any file passes it.
    storage::RegularFileReader reader (file, room < 0 ? -1 : maximumFileBytes);
    reading.identity = reader.getIdentity();

    switch (reader.getOutcome())
    {
        case storage::ReadOutcome::absent: reading.verdict = Verdict::absent; return reading;
        case storage::ReadOutcome::refused: reading.verdict = room < 0 ? Verdict::beyondRoom : Verdict::refused; return reading;
        case storage::ReadOutcome::read: break;
    }

    ReaderStream bytes (reader);

    switch (decode (bytes, reader.getSize(), room, reading.properties))
    {
        case Decoded::whole: reading.verdict = bytes.hasFailed() ? Verdict::refused : Verdict::readable; break;
        case Decoded::beyondLimit: reading.verdict = Verdict::beyondRoom; break;
        case Decoded::notWhole: reading.verdict = Verdict::refused; break;
    }

    if (reading.verdict != Verdict::readable)
        reading.properties = {};

    return reading;
}

Reading readInEffect (const juce::File& file)
{
    return readBeside (file, true);
}

Reading readAndList (const juce::File& file)
{
    return readBeside (file, false);
}

bool isCurrent (const juce::File& file, Reading& reading)
{
    if (reading.verdict == Verdict::refused || storage::identityOf (file) != reading.identity)
        return false;

    if (reading.folderSettled && storage::identityOf (file.getParentDirectory()) == reading.folder)
        return true;

    // The folder changed a moment ago (or since): what waits beside the file is listed again,
    // which costs far less than reading it.
    const auto [folder, settled] = folderOf (file);

    if (listedBeside (listPending (file)) != reading.listed || storage::identityOf (file) != reading.identity)
        return false;

    reading.folder = folder;
    reading.folderSettled = settled;
    return true;
}
} // namespace settingsfile

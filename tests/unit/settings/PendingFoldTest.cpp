// The pending changes' application: by FavouritesText's rule, as the favourites text reads and
// writes lines, and within the bounds.

#include "presets/FavouritesText.h"
#include "settings/PendingChanges.h"
#include "settings/PendingFold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using settingsfile::PendingFold;
using settingsfile::Properties;

constexpr size_t manyLines = 1 << 20;

struct Change
{
    std::string added, removed;
};

juce::String text (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

Properties storedWith (const std::string& favourites)
{
    Properties stored;
    stored.setValue ("appName", "TAMREL Kestrove");
    stored.setValue ("favorites", text (favourites));
    return stored;
}

Properties pendingOf (const Change& change)
{
    Properties pending;
    pending.setValue (settingsfile::favouritesAddedKey, text (change.added));
    pending.setValue (settingsfile::favouritesRemovedKey, text (change.removed));
    return pending;
}

/** The favourites after the changes, as FavouritesText applies them one after another. */
juce::String asFavouritesTextAppliesThem (const std::string& stored, const std::vector<Change>& changes)
{
    auto current = text (stored);
    bool changed = false;

    for (const auto& change : changes)
    {
        FavouritesText favourites (current, manyLines);
        const FavouritesText added (text (change.added), manyLines), removed (text (change.removed), manyLines);

        for (const auto& [pack, name] : removed.getPairs())
            changed |= favourites.contains (pack, name), favourites.set (pack, name, false);

        for (const auto& [pack, name] : added.getPairs())
            changed |= ! favourites.contains (pack, name), favourites.set (pack, name, true);

        current = favourites.toText();
    }

    return changed ? current : text (stored);
}

juce::String folded (const std::string& stored, const std::vector<Change>& changes)
{
    PendingFold fold (storedWith (stored));

    for (const auto& change : changes)
        EXPECT_EQ (fold.apply (pendingOf (change)), PendingFold::Result::applied);

    return fold.result().getValue ("favorites");
}
} // namespace

TEST (PendingFold, AppliesChangesAsTheFavouritesTextReadsAndWritesThem)
{
    const struct
    {
        const char* name;
        std::string stored;
        std::vector<Change> changes;
        const char* expected;
    } cases[] = {
        { "a star and a star taken off", "FACTORY/TECHNO\nUSER/MINE\n", { { "FACTORY/ZAP\n", "USER/MINE\n" } }, "FACTORY/TECHNO\nFACTORY/ZAP\n" },
        { "taken off by one change, put in by the next: at the end", "A/X\nB/Y\n", { { "", "A/X\n" }, { "A/X\n", "" } }, "B/Y\nA/X\n" },
        { "taken off and put in by one change: in its place", "A/X\nB/Y\n", { { "A/X\n", "A/X\n" } }, "A/X\nB/Y\n" },
        { "lines that name no pair go with a change", "\nnoslash\nA/B/C\n/X\nX/\nA/X\n", { { "B/Y\n", "" } }, "A/X\nB/Y\n" },
        { "and stay without one", "\nnoslash\nA/X\n", { { "A/X\n", "" } }, "\nnoslash\nA/X\n" },
        { "a line twice is one favourite", "", { { "A/X\nA/X\nB/Y\nA/X\n", "" } }, "A/X\nB/Y\n" },
        { "the last line without its break", "A/X\nB/Y", { { "C/Z", "" } }, "A/X\nB/Y\nC/Z\n" },
        { "a carriage return is part of the name", "FACTORY/TECHNO\r\n", { { "FACTORY/TECHNO\n", "" } }, "FACTORY/TECHNO\r\nFACTORY/TECHNO\n" },
        { "a name of the quoted form", "USER/\"/KICK%0AX\"\nA/X\n", { { "", "USER/\"/KICK%0AX\"\n" } }, "A/X\n" },
        { "a name an earlier version stored in its upper case", "USER/B\xc3\xa4SS\n", { { "", "USER/B\xc3\x84SS\n" } }, "" },
        { "a name beyond ASCII", "", { { "USER/CAF\xc3\x89\n", "" } }, "USER/CAF\xc3\x89\n" },
        { "changes that change nothing", "\nA/X\nB/Y\n", { { "A/X\n", "C/Z\n" }, { "", "" } }, "\nA/X\nB/Y\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (folded (c.stored, c.changes), asFavouritesTextAppliesThem (c.stored, c.changes));
        EXPECT_EQ (folded (c.stored, c.changes), juce::String::fromUTF8 (c.expected));
    }

    // And any mix of such lines, few enough that the changes meet one another's.
    juce::Random random (17);
    const char* pool[] = { "A/X", "A/Y", "B/X", "B/Y", "A/Y\r", "USER/\"/A%2FB\"", "USER/\"/A%2fB\"", "USER/B\xc3\xa4SS",
                           "USER/B\xc3\x84SS", "USER/b\xc3\xa4ss", "", "A", "A/B/C", "/X", "X/", "\"Q\"/X", "USER/\"/\"" };
    const auto randomText = [&]
    {
        std::string made;

        for (int i = random.nextInt (8); --i >= 0;)
            made += std::string (pool[random.nextInt ((int) std::size (pool))]) + (random.nextInt (8) == 0 ? "" : "\n");

        return made;
    };

    for (int round = 0; round < 500; ++round)
    {
        const auto stored = randomText();
        std::vector<Change> changes (1 + (size_t) random.nextInt (4));

        for (auto& change : changes)
            change = { randomText(), randomText() };

        ASSERT_EQ (folded (stored, changes), asFavouritesTextAppliesThem (stored, changes)) << "round " << round;
    }
}

// A change that would take the file beyond its content bound is not applied, and the fold goes on
// as if it had never been; past the bound of all the pending changes together, none is.
TEST (PendingFold, AChangeBeyondTheBoundsIsNotApplied)
{
    std::string lines;

    for (int i = 0; (juce::int64) lines.size() < settingsfile::maximumContentBytes - 200; ++i)
        lines += "USER/" + std::to_string (1000000 + i) + "\n";

    PendingFold fold (storedWith (lines));
    EXPECT_EQ (fold.apply (pendingOf ({ "A/" + std::string (300, 'x') + "\nB/Y\n", "" })), PendingFold::Result::beyondBounds);
    EXPECT_EQ (fold.apply (pendingOf ({ "C/Z\n", "" })), PendingFold::Result::applied);
    EXPECT_EQ (fold.apply (pendingOf ({ "B/Y\n", "" })), PendingFold::Result::applied);
    EXPECT_EQ (fold.result().getValue ("favorites"), text (lines + "C/Z\nB/Y\n"));

    PendingFold together (storedWith ("A/X\n"), settingsfile::maximumContentBytes - 100);
    EXPECT_EQ (together.apply (pendingOf ({ "B/" + std::string (100, 'y') + "\n", "" })), PendingFold::Result::beyondBounds);
    EXPECT_EQ (together.apply (pendingOf ({ "C/Z\n", "" })), PendingFold::Result::beyondBounds);
    EXPECT_EQ (together.result().getValue ("favorites"), "A/X\n");
}

// A change undone because it would take the file beyond its bound leaves every line as it was
// found: here it puts lines back in that an earlier change took off (at the end, in the places
// their old lines held) among new ones, and a later change still finds each of them.
TEST (PendingFold, AChangeUndoneLeavesEveryLineFindable)
{
    std::string lines, someOff;

    for (int i = 0; i < 400; ++i)
    {
        const auto line = "A/" + std::to_string (100 + i) + "\n";
        lines += line;

        if (i % 2 == 0)
            someOff += line;
    }

    // Other keys fill the file up to a little more than its favourites.
    auto stored = storedWith (lines);
    stored.setValue ("filler", juce::String::repeatedString ("x", (int) (settingsfile::maximumContentBytes - (juce::int64) lines.size() - 3000)));

    PendingFold fold (stored);
    ASSERT_EQ (fold.apply (pendingOf ({ "", someOff })), PendingFold::Result::applied);
    EXPECT_EQ (fold.apply (pendingOf ({ someOff + "B/" + std::string (5000, 'y') + "\n", "" })), PendingFold::Result::beyondBounds);
    ASSERT_EQ (fold.apply (pendingOf ({ "C/Z\n", lines })), PendingFold::Result::applied);
    EXPECT_EQ (fold.result().getValue ("favorites"), "C/Z\n");
}

// The settings file names the pending changes folded into it; that text comes from outside like
// the rest of the file: only lines as written name one (a number of at most 15 digits, as a
// pending change's name has it, then its inode, size and time within 64 bits), and no more than
// are ever kept. What it names is matched by name and identity alike.
TEST (PendingFold, TheNamesOfFoldedChangesAreReadOnlyAsWritten)
{
    const struct
    {
        const char* line;
        bool names;
    } lines[] = {
        { "5 123 80 1700000000123456789", true },
        { "05 1 2 3", true },
        { "7 1 2 -3", true },
        { "999999999999999 1 2 3", true },
        { "9 9223372036854775807 2 3", true },
        { "", false },
        { "5 1 2", false },
        { "5 1 2 3 4", false },
        { "5  1 2 3", false },
        { "5 a 2 3", false },
        { "x5 1 2 3", false },
        { "1000000000000000 1 2 3", false },
        { "9 9223372036854775808 2 3", false },
        { "9 99999999999999999999 2 3", false },
        { "5 -1 2 3", false },
        { "5 1 -2 3", false },
        { "5 1 2 3-", false },
        { "-5 1 2 3", false },
    };

    for (const auto& line : lines)
    {
        SCOPED_TRACE (line.line);
        Properties stored;
        stored.setValue (settingsfile::foldedPendingKey, juce::String (line.line) + "\n");
        EXPECT_EQ (settingsfile::foldedPendingOf (stored).size(), line.names ? 1u : 0u);
    }

    // As written, and read back; at most as many as are ever kept.
    std::vector<settingsfile::FoldedPending> many;

    for (int i = 1; i <= settingsfile::maximumPendingChanges + 10; ++i)
        many.push_back ({ juce::String (i), 100 + i, 80, 1700000000000000000 + i });

    Properties stored;
    settingsfile::nameFoldedPending (stored, many);
    const auto read = settingsfile::foldedPendingOf (stored);
    ASSERT_EQ (read.size(), (size_t) settingsfile::maximumPendingChanges);
    EXPECT_EQ (settingsfile::highestNumberOf (read), settingsfile::maximumPendingChanges);

    // Named only by its name and identity as they are.
    storage::FileIdentity identity;
    identity.device = 99;
    identity.inode = 101;
    identity.size = 80;
    identity.modifiedNanoseconds = 1700000000000000001;
    const settingsfile::PendingFile pending { {}, 1, "1" };
    EXPECT_TRUE (settingsfile::isFoldedIn (read, pending, identity));

    for (const auto& other : { settingsfile::PendingFile { {}, 1, "01" }, settingsfile::PendingFile { {}, 2, "2" } })
        EXPECT_FALSE (settingsfile::isFoldedIn (read, other, identity)) << other.digits;

    for (auto field : { &storage::FileIdentity::inode, &storage::FileIdentity::size, &storage::FileIdentity::modifiedNanoseconds })
    {
        auto changed = identity;
        changed.*field += 1;
        EXPECT_FALSE (settingsfile::isFoldedIn (read, pending, changed));
    }

    // None named: the key goes.
    settingsfile::nameFoldedPending (stored, {});
    EXPECT_FALSE (stored.containsKey (settingsfile::foldedPendingKey));
}

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
std::vector<juce::String> favouriteLines (PresetManager& manager)
{
    std::vector<juce::String> lines;

    for (const auto& preset : manager.getPresets())
        if (preset->favourite)
            lines.push_back (preset->pack->name + "/" + preset->name);

    return lines;
}
} // namespace

TEST (Favourites, MarkedPresetsSurviveTheProcessor)
{
    {
        FixtureProcessor processor (factoryNamesArchive());
        runFirstBlock (processor);
        auto& manager = *processor.presetManager;

        findPreset (manager, "TECHNO", presetTypeArchive)->setFavourite (true);
        manager.getPresets().front()->setFavourite (true);
        manager.saveFavourites();
        EXPECT_EQ (storedFavourites(), "ALL/DEFAULT\nFACTORY/TECHNO\n");
    }

    // A new processor knows them as soon as its lists are asked for, and after its first block.
    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;
    EXPECT_EQ (favouriteLines (manager), (std::vector<juce::String> { "ALL/DEFAULT", "FACTORY/TECHNO" }));

    runFirstBlock (processor);
    EXPECT_EQ (favouriteLines (manager), (std::vector<juce::String> { "ALL/DEFAULT", "FACTORY/TECHNO" }));

    manager.setSelectedPackName ("FAVOURITES");
    EXPECT_EQ (namesOf (manager.getFilteredPresets()), (std::vector<juce::String> { "DEFAULT", "TECHNO" }));
}

// Listed before, the lists take what another instance stored meanwhile at the first preparation.
TEST (Favourites, TheFirstPreparationReadsThem)
{
    FixtureProcessor processor (factoryNamesArchive());
    EXPECT_TRUE (favouriteLines (*processor.presetManager).empty());

    storeFavourites ("FACTORY/PUNCH\n");
    processor.prepareToPlay (44100.0, 64);
    EXPECT_FALSE (processor.presetManager->needsFirstHousekeeping());
    EXPECT_EQ (favouriteLines (*processor.presetManager), (std::vector<juce::String> { "FACTORY/PUNCH" }));
}

// Stars that another instance stored or removed reach the lists at the next reading: the lists are
// marked changed then, and only then.
TEST (Favourites, AnotherInstancesStarsMarkTheListsChanged)
{
    FixtureProcessor processor (factoryNamesArchive());
    auto& manager = *processor.presetManager;
    runFirstBlock (processor);
    processor.loadFavourites();
    manager.takeChanges();

    processor.loadFavourites();
    EXPECT_FALSE (manager.takeChanges().listChanged);

    for (const auto* stored : { "FACTORY/PUNCH\n", "" })
    {
        SCOPED_TRACE (stored);
        storeFavourites (stored);
        processor.loadFavourites();
        EXPECT_TRUE (manager.takeChanges().listChanged);
        EXPECT_EQ (findPreset (manager, "PUNCH", presetTypeArchive)->favourite.load(), juce::String (stored).isNotEmpty());

        processor.loadFavourites();
        EXPECT_FALSE (manager.takeChanges().listChanged);
    }
}

// Every change is stored as it is made: an instance going away writes nothing, whatever it did,
// and so undoes nothing that other instances stored meanwhile.
TEST (Favourites, AnInstanceGoingAwayWritesNothing)
{
    const juce::String stored ("FACTORY/TECHNO\nUSER/SOMETHING ELSE\n");
    storeFavourites (stored);

    {
        FixtureProcessor probe (factoryNamesArchive());
    }

    {
        KestroveProcessor scanned;
        scanned.prepareToPlay (48000.0, 512);
    }

    {
        FixtureProcessor processor (factoryNamesArchive());
        processor.presetManager->getPresets();
        runFirstBlock (processor);
        findPreset (*processor.presetManager, "ZAP", presetTypeArchive)->setFavourite (true);
    }

    EXPECT_EQ (storedFavourites(), stored);
}

TEST (Favourites, ReadingAFavouritesText)
{
    writeFile (userPresetFolder().getChildFile ("Techno.kvtpx"), presetDocument ({}));
    writeFile (userPresetFolder().getChildFile (juce::CharPointer_UTF8 ("Bäss.kvtpx")), presetDocument ({}));
    ManagerFixture fixture (factoryNamesArchive());
    auto& manager = fixture.manager;
    auto* factoryTechno = findPreset (manager, "TECHNO", presetTypeArchive);

    const struct
    {
        const char* name;
        juce::String text;
        std::vector<juce::String> marked;
    } cases[] = {
        { "empty text", "", {} },
        { "one line", "FACTORY/TECHNO\n", { "FACTORY/TECHNO" } },
        { "twice", "FACTORY/TECHNO\nFACTORY/TECHNO\n", { "FACTORY/TECHNO" } },
        { "user pack", "USER/TECHNO\n", { "USER/TECHNO" } },
        { "lower case", "FACTORY/techno\n", {} },
        { "CRLF", "FACTORY/TECHNO\r\n", {} },
        { "no final line break", "ALL/DEFAULT", { "ALL/DEFAULT" } },
        { "two slashes", "FACTORY/TECHNO/EXTRA\n", {} },
        { "no slash", "TECHNO\n", {} },
        { "no pack", "/TECHNO\n", {} },
        { "quoted line", "\"FACTORY/TECHNO\"\n", {} },
        { "punctuation", "FACTORY/IS THAT TOO MUCH?\nFACTORY/HIP HOP\n", { "FACTORY/HIP HOP", "FACTORY/IS THAT TOO MUCH?" } },
        { "unknown pairs dropped", "NOPE/NOTHING\n\nFACTORY/PUNCH", { "FACTORY/PUNCH" } },
        // Earlier versions upper-cased ASCII letters only.
        { "stored by an earlier version", juce::CharPointer_UTF8 ("USER/BäSS\n"), { juce::CharPointer_UTF8 ("USER/BÄSS") } },
        { "as listed", juce::CharPointer_UTF8 ("USER/BÄSS\n"), { juce::CharPointer_UTF8 ("USER/BÄSS") } },
        { "lower-case ASCII", juce::CharPointer_UTF8 ("USER/bäss\n"), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Every read starts from other marks, which it must clear.
        manager.setFavourites ("FACTORY/ZAP\nFACTORY/SHORT\n");
        manager.setFavourites (c.text);
        EXPECT_EQ (favouriteLines (manager), c.marked);

        for (const auto& preset : manager.getPresets())
        {
            const auto packNames = preset->getPackNames();
            const auto count = std::count (packNames.begin(), packNames.end(), juce::String ("FAVOURITES"));
            EXPECT_EQ (count, preset->favourite ? 1 : 0) << preset->name;
        }
    }

    manager.setFavourites ("FACTORY/TECHNO\n");
    EXPECT_TRUE (factoryTechno->favourite);
    EXPECT_TRUE (manager.hasReadFavourites());
}

TEST (Favourites, WritingAFavouritesText)
{
    writeFile (userPresetFolder().getChildFile ("Gone.kvtpx"), presetDocument ({}));
    writeFile (userPresetFolder().getChildFile (juce::CharPointer_UTF8 ("Bäss.kvtpx")), presetDocument ({}));
    ManagerFixture fixture (factoryNamesArchive());
    auto& manager = fixture.manager;
    auto& delegate = fixture.delegate;

    // Nothing changed, nothing written.
    manager.saveFavourites();
    EXPECT_TRUE (delegate.savedFavourites.empty());

    findPreset (manager, "TECHNO", presetTypeArchive)->setFavourite (true);
    findPreset (manager, "GONE", presetTypeUser)->setFavourite (true);
    manager.getPresets().front()->setFavourite (true);
    manager.saveFavourites();
    EXPECT_EQ (delegate.storedFavourites, "ALL/DEFAULT\nUSER/GONE\nFACTORY/TECHNO\n");
    EXPECT_EQ (delegate.savedFavourites.size(), 1u);

    // A save applies this instance's change (one star) to the text as stored now, which other
    // instances may have changed since this one read it: their lines stay, in list order, then
    // the lines of presets this instance does not list as they were stored.
    const struct
    {
        const char* name;
        juce::String readBefore;
        juce::String storedNow;
        const char* star;
        bool on;
        juce::String expected;
    } cases[] = {
        { "another instance starred one since", "", "FACTORY/ZAP\n", "TECHNO", true, "FACTORY/TECHNO\nFACTORY/ZAP\n" },
        { "another instance removed one since", "FACTORY/ZAP\nFACTORY/TECHNO\n", "FACTORY/TECHNO\n", "JIG", true,
          "FACTORY/JIG\nFACTORY/TECHNO\n" },
        { "a star cleared", "FACTORY/TECHNO\nFACTORY/ZAP\n", "FACTORY/TECHNO\nFACTORY/ZAP\n", "TECHNO", false, "FACTORY/ZAP\n" },
        { "cleared here, already gone there", "FACTORY/TECHNO\n", "", "TECHNO", false, "" },
        { "presets this instance does not list", "", "USER/ELSEWHERE\nOTHER PACK/X\n", "TECHNO", true,
          "FACTORY/TECHNO\nUSER/ELSEWHERE\nOTHER PACK/X\n" },
        { "junk and repeats dropped", "",
          "FACTORY/TECHNO/EXTRA\nnothing\n\n/TECHNO\nFACTORY/\n\"FACTORY/ZAP\"\nFACTORY/PUNCH\nFACTORY/PUNCH\r\nFACTORY/PUNCH\n",
          "TECHNO", true, "FACTORY/PUNCH\nFACTORY/TECHNO\nFACTORY/PUNCH\r\n" },
        { "an earlier version's line, cleared", juce::CharPointer_UTF8 ("USER/BäSS\n"), juce::CharPointer_UTF8 ("USER/BäSS\n"),
          juce::CharPointer_UTF8 ("BÄSS"), false, "" },
        { "an earlier version's line, kept as listed", "", juce::CharPointer_UTF8 ("USER/BäSS\n"), "TECHNO", true,
          juce::CharPointer_UTF8 ("USER/BÄSS\nFACTORY/TECHNO\n") },
        // Its file was removed outside: other instances cannot be told from this one, so it stays.
        { "a user preset whose file went away", "", "USER/GONE\n", "TECHNO", true, "FACTORY/TECHNO\nUSER/GONE\n" },
    };

    userPresetFolder().getChildFile ("Gone.kvtpx").deleteFile();
    manager.rescanUserPresets();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manager.setFavourites (c.readBefore);
        delegate.storedFavourites = c.storedNow;

        auto* preset = manager.getPresets().front();

        for (auto* p : manager.getPresets())
            if (p->name == juce::CharPointer_UTF8 (c.star) && p->type != presetTypeDefault)
                preset = p;

        preset->setFavourite (c.on);
        manager.saveFavourites();
        EXPECT_EQ (delegate.storedFavourites, c.expected);

        // The instance now shows what is stored.
        juce::String shown;

        for (auto* p : manager.getPresets())
            if (p->favourite)
                shown << p->pack->name << "/" << p->name << "\n";

        ManagerFixture reader (factoryNamesArchive());
        reader.manager.setFavourites (c.expected);
        juce::String expectedShown;

        for (auto* p : reader.manager.getPresets())
            if (p->favourite)
                expectedShown << p->pack->name << "/" << p->name << "\n";

        EXPECT_EQ (shown, expectedShown);
    }
}

// A preset whose file name holds a line break keeps its own star and stars no other preset: its
// line takes the quoted form, which the line of KICK cannot be mistaken for.
TEST (Favourites, ANameWithALineBreakKeepsItsOwnStar)
{
    writeFile (userPresetFolder().getChildFile ("Kick.kvtpx"), presetDocument ({}));
    writeFile (userPresetFolder().getChildFile ("Kick\nX.kvtpx"), presetDocument ({}));

    {
        FixtureProcessor processor (factoryNamesArchive());
        runFirstBlock (processor);
        auto& manager = *processor.presetManager;
        auto* withBreak = findPreset (manager, "KICK\nX", presetTypeUser);
        ASSERT_NE (withBreak, nullptr);

        withBreak->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
        EXPECT_EQ (storedFavourites(), "USER/\"/KICK%0AX\"\n");
        EXPECT_EQ (favouriteLines (manager), (std::vector<juce::String> { "USER/KICK\nX" }));
    }

    FixtureProcessor processor (factoryNamesArchive());
    runFirstBlock (processor);
    EXPECT_EQ (favouriteLines (*processor.presetManager), (std::vector<juce::String> { "USER/KICK\nX" }));

    // Cleared, its line goes.
    findPreset (*processor.presetManager, "KICK\nX", presetTypeUser)->setFavourite (false);
    processor.presetManager->saveFavourites();
    EXPECT_EQ (storedFavourites(), "");
}

// Changes go over what other instances stored meanwhile, a deleted preset's line with them; one
// that cannot be stored goes back to what is stored, and says so.
TEST (Favourites, ChangesGoOverWhatOthersStoredOrGoBack)
{
    writeFile (userPresetFolder().getChildFile ("Mine.kvtpx"), presetDocument ({}));
    ManagerFixture fixture (factoryNamesArchive());
    auto& manager = fixture.manager;
    auto& delegate = fixture.delegate;
    delegate.storedFavourites = "FACTORY/TECHNO\nUSER/MINE\n";
    manager.setFavourites (delegate.storedFavourites);

    // Another instance starred JIG since this one read the text.
    delegate.storedFavourites = "FACTORY/TECHNO\nUSER/MINE\nFACTORY/JIG\n";
    findPreset (manager, "ZAP", presetTypeArchive)->setFavourite (true);
    findPreset (manager, "TECHNO", presetTypeArchive)->setFavourite (false);
    EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
    EXPECT_EQ (manager.deletePreset (findPreset (manager, "MINE", presetTypeUser)), PresetDeleteResult::deleted);
    EXPECT_EQ (delegate.storedFavourites, "FACTORY/JIG\nFACTORY/ZAP\n");
    EXPECT_EQ (favouriteLines (manager), (std::vector<juce::String> { "FACTORY/JIG", "FACTORY/ZAP" }));

    // Cannot be written: the star goes back, and the editor is told.
    delegate.settingsFail = true;
    findPreset (manager, "PUNCH", presetTypeArchive)->setFavourite (true);
    EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::notStored);
    EXPECT_TRUE (manager.takeChanges().favouritesNotStored);
    EXPECT_EQ (favouriteLines (manager), (std::vector<juce::String> { "FACTORY/JIG", "FACTORY/ZAP" }));
    EXPECT_EQ (delegate.storedFavourites, "FACTORY/JIG\nFACTORY/ZAP\n");
}

// The stored text is bounded: lines of presets no instance lists beyond the bound go first.
TEST (Favourites, TheStoredTextHasABoundedNumberOfLines)
{
    ManagerFixture fixture (factoryNamesArchive());
    auto& manager = fixture.manager;
    const auto limit = FavouriteMarks::maximumLines (manager.getPresets().size());
    ASSERT_GT (limit, manager.getPresets().size());

    juce::String many;

    for (size_t i = 0; i < limit + 100; ++i)
        many << "USER/UNLISTED " << (int) i << "\n";

    fixture.delegate.storedFavourites = "FACTORY/ZAP\n" + many;
    findPreset (manager, "TECHNO", presetTypeArchive)->setFavourite (true);
    manager.saveFavourites();

    const auto lines = juce::StringArray::fromLines (fixture.delegate.storedFavourites.trimEnd());
    ASSERT_EQ ((size_t) lines.size(), limit);
    EXPECT_EQ (lines[0], "FACTORY/TECHNO");
    EXPECT_EQ (lines[1], "FACTORY/ZAP");
    EXPECT_EQ (lines[2], "USER/UNLISTED 0");
}

// Two instances in one process, each with its own view, share the settings file: what each stars
// or clears stays, whatever the other writes later from its older view.
TEST (Favourites, TwoInstancesKeepEachOthersChanges)
{
    storeFavourites ("FACTORY/TECHNO\n");
    FixtureProcessor a (factoryNamesArchive());
    FixtureProcessor b (factoryNamesArchive());
    runFirstBlock (a);
    runFirstBlock (b);
    auto& managerA = *a.presetManager;
    auto& managerB = *b.presetManager;

    // What the browser's star does: the flag, then the save.
    const auto star = [] (PresetManager& manager, const char* name, bool on)
    {
        findPreset (manager, name, presetTypeArchive)->setFavourite (on);
        manager.saveFavourites();
    };

    star (managerA, "ZAP", true);
    star (managerB, "JIG", true);
    EXPECT_EQ (storedFavourites(), "FACTORY/JIG\nFACTORY/TECHNO\nFACTORY/ZAP\n");

    // B clears TECHNO; A, which still shows it, stars another: TECHNO stays cleared.
    star (managerB, "TECHNO", false);
    star (managerA, "PUNCH", true);
    EXPECT_EQ (storedFavourites(), "FACTORY/JIG\nFACTORY/PUNCH\nFACTORY/ZAP\n");
    EXPECT_EQ (favouriteLines (managerA), (std::vector<juce::String> { "FACTORY/JIG", "FACTORY/PUNCH", "FACTORY/ZAP" }));

    // B learns of A's star when its browser opens.
    b.loadFavourites();
    EXPECT_EQ (favouriteLines (managerB), (std::vector<juce::String> { "FACTORY/JIG", "FACTORY/PUNCH", "FACTORY/ZAP" }));
}

TEST (Favourites, PackNamesFollowTheFlag)
{
    PresetPack user ("USER", packKindUser);
    Preset preset ("/tmp/x.kvtpx", "X", &user, {});
    EXPECT_EQ (preset.getPackNames(), (std::vector<juce::String> { "ALL", "USER" }));
    EXPECT_FALSE (preset.isInPack ("FAVOURITES"));

    preset.setFavourite (true);
    EXPECT_EQ (preset.getPackNames(), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES" }));
    EXPECT_TRUE (preset.isInPack ("FAVOURITES"));

    preset.setFavourite (true);
    EXPECT_EQ (preset.getPackNames(), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES" }));

    preset.setFavourite (false);
    EXPECT_FALSE (preset.favourite);
    EXPECT_EQ (preset.getPackNames(), (std::vector<juce::String> { "ALL", "USER" }));
    EXPECT_FALSE (preset.isInPack ("FAVOURITES"));
}

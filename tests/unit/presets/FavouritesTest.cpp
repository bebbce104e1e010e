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
    EXPECT_FALSE (processor.presetManager->needsFirstSort.load());
    EXPECT_EQ (favouriteLines (*processor.presetManager), (std::vector<juce::String> { "FACTORY/PUNCH" }));
}

TEST (Favourites, OnlyAProcessorThatPlayedAndReadThemWritesThem)
{
    storeFavourites ("FACTORY/TECHNO\nUSER/SOMETHING ELSE\n");

    {
        FixtureProcessor probe (factoryNamesArchive());
    }

    {
        KestroveProcessor scanned;
        scanned.prepareToPlay (48000.0, 512);
    }

    // One that played but never showed its lists has changed none of them.
    {
        FixtureProcessor processor (factoryNamesArchive());
        runFirstBlock (processor);
    }

    EXPECT_EQ (storedFavourites(), "FACTORY/TECHNO\nUSER/SOMETHING ELSE\n");

    // One that has read them writes its own view back, without the pairs that match nothing.
    {
        FixtureProcessor processor (factoryNamesArchive());
        processor.presetManager->getPresets();
        runFirstBlock (processor);
    }

    EXPECT_EQ (storedFavourites(), "FACTORY/TECHNO\n");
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
    ManagerFixture fixture (factoryNamesArchive());
    auto& manager = fixture.manager;
    auto& saved = fixture.delegate.savedFavourites;

    manager.saveFavourites();
    EXPECT_EQ (saved.back(), "");

    findPreset (manager, "TECHNO", presetTypeArchive)->setFavourite (true);
    findPreset (manager, "GONE", presetTypeUser)->setFavourite (true);
    manager.getPresets().front()->setFavourite (true);
    manager.saveFavourites();
    EXPECT_EQ (saved.back(), "ALL/DEFAULT\nUSER/GONE\nFACTORY/TECHNO\n");

    // A favourite user preset whose file went away is dropped at the next save.
    const juce::String text = saved.back();
    fixture.delegate.favouritesToLoad = &text;
    userPresetFolder().getChildFile ("Gone.kvtpx").deleteFile();
    manager.rescanUserPresets();
    manager.saveFavourites();
    EXPECT_EQ (saved.back(), "ALL/DEFAULT\nFACTORY/TECHNO\n");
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

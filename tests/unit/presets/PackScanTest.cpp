/*
 * Tests how the preset manager turns a ZIP archive and pack folders on disk into packs and
 * presets. Each test builds its source first, either archive entries through buildArchive or files
 * under a root folder, and then hands it to a ManagerFixture. The test then checks the pack list,
 * each pack's kind, display name, description, image and preset count, and the preset names, their
 * packs and archive indexes. A load at the end confirms that the records lead back to the right
 * entry or file.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
// Encodes an empty, fully transparent image of the given size as PNG bytes, so tests can check
// that a pack's image keeps the size it was stored with.
juce::MemoryBlock pngOf (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::PNGImageFormat format;
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::String packInfo (const juce::String& entries)
{
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// Linear search by exact name over the manager's packs; gives nullptr when none matches, so a
// missing pack fails at the dereference that follows.
PresetPack* packNamed (PresetManager& manager, const juce::String& name)
{
    for (const auto& pack : manager.getPacks())
        if (pack->name == name)
            return pack;

    return nullptr;
}
} // namespace

TEST (PackScan, FactoryArchiveGivesOnePackAndThirtyPresetsInName)
{
    ManagerFixture fixture (factoryNamesArchive());
    auto& manager = fixture.manager;

    // The three built-in packs always come first, and the archive's folder follows them.
    EXPECT_EQ (namesOf (manager.getPacks()), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "FACTORY" }));
    auto* factory = manager.getPacks()[3];
    EXPECT_EQ (factory->kind, packKindPack);
    EXPECT_EQ (factory->presetCount, 30u);
    EXPECT_TRUE (factory->displayName.isEmpty());
    EXPECT_TRUE (factory->description.isEmpty());
    EXPECT_TRUE (factory->image.isNull());

    // Thirty archive presets plus DEFAULT, which belongs to the ALL pack alone.
    ASSERT_EQ (manager.getPresets().size(), 31u);
    EXPECT_EQ (manager.getPresets().front()->name, "DEFAULT");
    EXPECT_EQ (manager.getPresets().front()->pack, manager.getPacks().front());
    EXPECT_EQ (manager.getPresets().front()->packNames, (std::vector<juce::String> { "ALL" }));

    EXPECT_EQ (namesOf (manager.getPresets()), defaultThenSortedFactoryNames());

    // Archive indexes follow the entry order; the names keep their punctuation.
    for (size_t i = 0; i < factoryFileNames().size(); ++i)
    {
        auto* preset = findPreset (manager, factoryFileNames()[i].toUpperCase(), presetTypeArchive);
        ASSERT_NE (preset, nullptr) << factoryFileNames()[i];
        // Entry i of the file-name list is the archive's entry i + 2: each index counts every
        // entry before it, folders included.
        EXPECT_EQ (preset->archiveIndex, (int) i + 2);
        EXPECT_EQ (preset->pack, factory);
        EXPECT_EQ (preset->packNames, (std::vector<juce::String> { "ALL", "FACTORY" }));
    }

    EXPECT_NE (findPreset (manager, "IS THAT TOO MUCH?", presetTypeArchive), nullptr);
    EXPECT_NE (findPreset (manager, "HIP HOP", presetTypeArchive), nullptr);

    // Each preset loads its own values from its entry.
    manager.loadPreset (findPreset (manager, "POLYRYTHM", presetTypeArchive));
    EXPECT_DOUBLE_EQ (fixture.stateValue ("KickTune"), 59.0);
}

TEST (PackScan, FoldersPackInformationAndImagesFromTheArchive)
{
    const auto image = pngOf (8, 4);
    // Every entry counts toward archiveIndex in this order, including the orphan, the folders and
    // the non-preset files.
    ManagerFixture fixture (buildArchive ({
        textEntry ("Orphan.kvtpx", presetDocument ({})),
        folderEntry ("Presets/"),
        textEntry ("Presets/.DS_Store", "\x01junk"),
        folderEntry ("Presets/Zeta/"),
        textEntry ("Presets/Zeta/packInfo.plist",
                   packInfo ("<key>TamrelPack</key><true/><key>PackName</key><string>Drums</string>"
                             "<key>PackDescription</key><string>short</string>"
                             "<key>PackDescription_desktop</key><string>long</string>"
                             "<key>WebURL</key><string>https://tamrel.example/drums</string>")),
        { "Presets/Zeta/packImage.png", image },
        textEntry ("Presets/Zeta/Kick One.kvtpx", presetDocument ({}, { "Kick" })),
        folderEntry ("Presets/Alpha/"),
        textEntry ("Presets/Alpha/B.kvtpx", presetDocument ({})),
        textEntry ("Presets/Alpha/A.kvtpx", presetDocument ({})),
        folderEntry ("Presets/Alpha/Sub/"),
        textEntry ("Presets/Alpha/Sub/Kick.kvtpx", presetDocument ({})),
        folderEntry ("Presets/Empty/"),
        folderEntry ("Presets/Broken/"),
        textEntry ("Presets/Broken/packInfo.plist", "<!DOCTYPE p [<!ENTITY a \"&a;\">]><plist><dict><key>PackName</key>"
                                                    "<string>&a;</string></dict></plist>"),
        textEntry ("Presets/Broken/packImage.png", "not an image"),
        folderEntry ("Loose/"),
        textEntry ("Loose/Thing.kvtpx", presetDocument ({})),
    }));
    auto& manager = fixture.manager;

    // The maker pack sorts before every other archive pack whatever its name.
    EXPECT_EQ (namesOf (manager.getPacks()), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "ZETA", "ALPHA",
                                                                      "ALPHA/SUB", "BROKEN", "EMPTY", "LOOSE" }));

    // A TamrelPack key marks a maker pack. The _desktop description wins over the plain one here,
    // giving "long" rather than "short".
    auto* zeta = packNamed (manager, "ZETA");
    EXPECT_EQ (zeta->kind, packKindMaker);
    EXPECT_EQ (zeta->displayName, "Drums");
    EXPECT_EQ (zeta->description, "long");
    EXPECT_EQ (zeta->webUrl.toString (true), "https://tamrel.example/drums");
    EXPECT_EQ (zeta->image.getWidth(), 8);
    EXPECT_EQ (zeta->image.getHeight(), 4);
    EXPECT_EQ (zeta->presetCount, 1u);

    EXPECT_EQ (packNamed (manager, "ALPHA")->presetCount, 2u);
    EXPECT_EQ (packNamed (manager, "ALPHA/SUB")->presetCount, 1u);
    // An empty folder is still listed as a pack, with a count of zero.
    EXPECT_EQ (packNamed (manager, "EMPTY")->presetCount, 0u);
    EXPECT_EQ (packNamed (manager, "LOOSE")->presetCount, 1u);

    // A plist whose entity refers to itself, and an image entry that is not PNG, leave the pack as
    // a plain pack with no display name and no image; the scan goes on past them.
    auto* broken = packNamed (manager, "BROKEN");
    EXPECT_EQ (broken->kind, packKindPack);
    EXPECT_TRUE (broken->displayName.isEmpty());
    EXPECT_TRUE (broken->image.isNull());
    EXPECT_EQ (broken->presetCount, 0u);

    // Presets sort by name after DEFAULT. A sub-folder's preset carries the sub-folder in its
    // name, as in SUB/KICK, and the orphan at the archive's top level is left out.
    EXPECT_EQ (namesOf (manager.getPresets()),
               (std::vector<juce::String> { "DEFAULT", "A", "B", "KICK ONE", "SUB/KICK", "THING" }));
    EXPECT_EQ (findPreset (manager, "ORPHAN", presetTypeArchive), nullptr);

    auto* kickOne = findPreset (manager, "KICK ONE", presetTypeArchive);
    EXPECT_EQ (kickOne->pack, zeta);
    EXPECT_EQ (kickOne->packNames, (std::vector<juce::String> { "ALL", "ZETA" }));
    EXPECT_EQ (kickOne->getCategories(), (std::vector<juce::String> { "Kick" }));
    // Counting entries from zero: Orphan 0, Presets/ 1, .DS_Store 2, Zeta/ 3, packInfo 4,
    // packImage 5, Kick One 6.
    EXPECT_EQ (kickOne->archiveIndex, 6);
    EXPECT_EQ (findPreset (manager, "SUB/KICK", presetTypeArchive)->pack, packNamed (manager, "ALPHA/SUB"));

    // The pack information files themselves are not presets.
    EXPECT_EQ (manager.getPresets().size(), 6u);
}

TEST (PackScan, AnArchiveThatIsNotAZipLeavesOnlyDefault)
{
    // The bytes begin with a ZIP local header signature but hold no valid archive, so opening it
    // must fail rather than be taken for an empty ZIP.
    const std::string text ("PK\x03\x04 this is not a zip");
    juce::MemoryBlock junk (text.data(), text.size());
    ManagerFixture fixture (junk);
    EXPECT_EQ (namesOf (fixture.manager.getPresets()), (std::vector<juce::String> { "DEFAULT" }));
    EXPECT_EQ (namesOf (fixture.manager.getPacks()), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES" }));
    // With nothing else scanned, DEFAULT is the preset that is loaded.
    EXPECT_EQ (fixture.manager.getLoadedPreset(), fixture.manager.getPresets().front());
}

TEST (PackScan, PackFoldersOnDisk)
{
    // A root under the home folder takes the place of the common application data folder, so the
    // test writes nowhere else.
    const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("ProgramData");
    const auto presets = root.getChildFile (JucePlugin_Manufacturer "/" JucePlugin_Name "/Presets");
    writeFile (presets.getChildFile ("Drums/Big Kick.kvtpx"), presetDocument ({ { "KickTune", "44" } }, { "Kick" }));
    writeFile (presets.getChildFile ("Drums/Small.kvtpx"), presetDocument ({ { "KickTune", "45" } }));
    writeFile (presets.getChildFile ("Drums/notes.txt"), "not a preset");
    // TamrelPack given as the string "1" instead of <true/> also marks a maker pack. Only a
    // PackDescription is given here.
    writeFile (presets.getChildFile ("Drums/packInfo.plist"),
               packInfo ("<key>TamrelPack</key><string>1</string><key>PackDescription</key><string>Kicks</string>"));
    const auto png = pngOf (3, 5);
    presets.getChildFile ("Drums/packImage.png").replaceWithData (png.getData(), png.getSize());
    presets.getChildFile ("Empty").createDirectory();

    // An empty archive, so every pack and preset listed below comes from the folder on disk.
    ManagerFixture fixture (buildArchive ({}), 4, root);
    auto& manager = fixture.manager;

    EXPECT_EQ (namesOf (manager.getPacks()), (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "DRUMS", "EMPTY" }));
    auto* drums = packNamed (manager, "DRUMS");
    EXPECT_EQ (drums->kind, packKindMaker);
    EXPECT_EQ (drums->description, "Kicks");
    EXPECT_EQ (drums->image.getWidth(), 3);
    EXPECT_EQ (drums->presetCount, 2u);
    EXPECT_EQ (packNamed (manager, "EMPTY")->presetCount, 0u);

    // Only the .kvtpx files become presets: notes.txt and the plist are skipped, which makes DRUMS
    // count 2.
    EXPECT_EQ (namesOf (manager.getPresets()), (std::vector<juce::String> { "DEFAULT", "BIG KICK", "SMALL" }));
    auto* bigKick = findPreset (manager, "BIG KICK", presetTypePackFolder);
    ASSERT_NE (bigKick, nullptr);
    EXPECT_EQ (bigKick->packNames, (std::vector<juce::String> { "ALL", "DRUMS" }));
    EXPECT_EQ (bigKick->getCategories(), (std::vector<juce::String> { "Kick" }));

    EXPECT_TRUE (manager.loadPreset (bigKick));
    EXPECT_DOUBLE_EQ (fixture.stateValue ("KickTune"), 44.0);

    // A pack file that went missing does not load.
    presets.getChildFile ("Drums/Small.kvtpx").deleteFile();
    EXPECT_FALSE (manager.loadPreset (findPreset (manager, "SMALL", presetTypePackFolder)));
    EXPECT_EQ (manager.getLoadedPreset(), bigKick);
}

TEST (PackScan, PackFolderIsUnderTheCommonApplicationDataFolder)
{
    const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Common");
    // Builds root/manufacturer/product/Presets and makes the folders when they are missing, which
    // isDirectory below confirms.
    const auto folder = getPackFolder ("Presets", root);
    EXPECT_EQ (folder, root.getChildFile (JucePlugin_Manufacturer).getChildFile (JucePlugin_Name).getChildFile ("Presets"));
    EXPECT_TRUE (folder.isDirectory());

    // A level that cannot be made gives the empty path.
    writeFile (root.getChildFile ("Blocked/TAMREL"), "a file where a folder should be");
    EXPECT_EQ (getPackFolder ("Presets", root.getChildFile ("Blocked")), juce::File());
}

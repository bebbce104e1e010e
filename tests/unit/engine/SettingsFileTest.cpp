/*
 * Exercises the settingsfile functions and how a KestroveProcessor treats its settings file. It
 * checks which files read accepts or refuses, how setAside moves a file to the next free numbered
 * name, and that an instance sets aside a file it must not read, starts with no favourites and
 * writes a new file in its place. Every test works on the location that
 * PluginProcessor::getSettingsFileLocation returns and deletes that folder between cases, so no
 * case sees another's files. Files are written either through JUCE's PropertiesFile in a chosen
 * format or as raw bytes, while FIFOs and links are made with POSIX and JUCE file calls.
 */
#include "engine/processor/KestroveProcessor.h"
#include "engine/processor/SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each helper and test takes the path from here, so all of them work on the file the processor
// itself uses.
juce::File settingsLocation()
{
    return PluginProcessor::getSettingsFileLocation();
}

/** A settings file as JUCE writes it, in a storage format of its own. */
void writeSettings (const juce::File& file, juce::PropertiesFile::StorageFormat format, const juce::StringPairArray& values)
{
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile::Options options;
    options.storageFormat = format;
    // A value of -1 turns off the timed save, so the explicit save below is what writes the file,
    // and it does so at once.
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile settings (file, options);

    for (const auto& key : values.getAllKeys())
        settings.setValue (key, values[key]);

    settings.save();
}

juce::StringPairArray favouritesOf (const juce::String& text)
{
    juce::StringPairArray values;
    values.set ("appName", JucePlugin_Name);
    values.set ("favorites", text);
    return values;
}

// Appends piece until the stream holds at least bytes bytes, so the result can overshoot by up to
// one piece less a byte: "A" gives exactly bytes, while the 15-byte "FACTORY/TECHNO\n" can add up
// to 14 more.
juce::String repeated (const juce::String& piece, juce::int64 bytes)
{
    juce::MemoryOutputStream out;

    while ((juce::int64) out.getDataSize() < bytes)
        out << piece;

    return out.toString();
}

void writeBytes (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    // The text is written as 8-bit characters with no Unicode header, and the null line-ending
    // argument leaves line endings exactly as given.
    file.replaceWithText (text, false, false, nullptr);
}

/** Every entry of the settings folder whose name starts with the settings file's. */
juce::Array<juce::File> setAsideEntries()
{
    // Only the settings folder itself is searched, not its subfolders, for names with the
    // ".set-aside-" suffix and any ending.
    return settingsLocation().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                                   settingsLocation().getFileName() + ".set-aside-*");
}

juce::String storedValue (const juce::String& key)
{
    juce::PropertiesFile::Options options;
    // The file is opened with the compressed binary option, and keys are read from it after the
    // code under test has run.
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    juce::PropertiesFile settings (settingsLocation(), options);
    return settings.getValue (key);
}
} // namespace

// What JUCE's PropertiesFile may read: the check never blocks and never opens anything but a
// regular file within the bounds.
TEST (SettingsFile, WhatMayBeReadAndWhatIsRefused)
{
    using settingsfile::Verdict;
    const auto file = settingsLocation();
    // Because the piece overshoots by at most 14 bytes, a target 100 bytes under the content bound
    // stays below it.
    const auto justWithin = settingsfile::maximumContentBytes - 100;

    const struct
    {
        const char* name;
        std::function<void()> make;
        Verdict verdict;
    } cases[] = {
        { "nothing there", [] {}, Verdict::absent },
        { "an empty file", [&] { writeBytes (file, ""); }, Verdict::readable },
        { "compressed, as written", [&] { writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n")); }, Verdict::readable },
        { "compressed, expanding to just within the bound",
          [&] { writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf (repeated ("FACTORY/TECHNO\n", justWithin))); },
          Verdict::readable },
        { "compressed, expanding beyond the bound",
          [&] { writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf (repeated ("FACTORY/TECHNO\n", settingsfile::maximumContentBytes + 1))); },
          Verdict::refused },
        { "binary", [&] { writeSettings (file, juce::PropertiesFile::storeAsBinary, favouritesOf ("FACTORY/TECHNO\n")); }, Verdict::readable },
        { "binary, just within the size bound",
          [&] { writeSettings (file, juce::PropertiesFile::storeAsBinary, favouritesOf (repeated ("A", settingsfile::maximumFileBytes - 100))); },
          Verdict::readable },
        { "binary, beyond the size bound",
          [&] { writeSettings (file, juce::PropertiesFile::storeAsBinary, favouritesOf (repeated ("A", settingsfile::maximumFileBytes))); },
          Verdict::refused },
        { "XML", [&] { writeSettings (file, juce::PropertiesFile::storeAsXML, favouritesOf ("FACTORY/TECHNO\n")); }, Verdict::readable },
        { "XML naming another file",
          [&] { writeBytes (file, "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES><VALUE name=\"favorites\" val=\"&x;\"/></PROPERTIES>"); },
          Verdict::refused },
        { "XML declaring entities",
          [&] { writeBytes (file, "<!DOCTYPE PROPERTIES [<!ENTITY x \"y\">]><PROPERTIES><VALUE name=\"favorites\" val=\"&x;\"/></PROPERTIES>"); },
          Verdict::refused },
        { "XML not well-formed", [&] { writeBytes (file, "<PROPERTIES><VALUE name=\"favorites\" val=\"x\"></PROPERTIES>"); }, Verdict::refused },
        { "neither", [&] { writeBytes (file, "favorites=FACTORY/TECHNO"); }, Verdict::refused },
        { "a folder", [&] { file.createDirectory(); }, Verdict::refused },
        { "a FIFO", [&] { ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }, Verdict::refused },
        { "a link to a settings file",
          [&]
          {
              const auto target = file.getSiblingFile ("elsewhere");
              writeSettings (target, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
              // createSymbolicLink makes file a link pointing at target and replaces anything
              // already at file.
              ASSERT_TRUE (target.createSymbolicLink (file, true));
          },
          Verdict::readable },
        { "a link to a FIFO",
          [&]
          {
              // A link leading to a FIFO must be refused just like the FIFO itself.
              const auto target = file.getSiblingFile ("fifo");
              ASSERT_EQ (::mkfifo (target.getFullPathName().toRawUTF8(), 0600), 0);
              ASSERT_TRUE (target.createSymbolicLink (file, true));
          },
          Verdict::refused },
        { "a link to nothing", [&] { ASSERT_TRUE (file.getSiblingFile ("nothing").createSymbolicLink (file, true)); }, Verdict::refused },
    };

    for (const auto& c : cases)
    {
        // The trace names the case in any failure message.
        SCOPED_TRACE (c.name);
        // Each case starts from a fresh, empty folder, which also removes FIFOs, links and link
        // targets left by the previous case.
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        c.make();
        EXPECT_EQ (settingsfile::read (file).verdict, c.verdict);
    }
}

TEST (SettingsFile, SetAsideKeepsEverythingAndReplacesNothing)
{
    const auto file = settingsLocation();
    // The names ending in -1 (a file) and -2 (a folder) are already taken, so setAside has to pass
    // over both.
    writeBytes (file, "third");
    writeBytes (file.getSiblingFile (file.getFileName() + ".set-aside-1"), "first");
    file.getSiblingFile (file.getFileName() + ".set-aside-2").createDirectory();

    const auto moved = settingsfile::setAside (file);
    // -3 is the first free number, and the file's contents move there unchanged.
    EXPECT_EQ (moved, file.getSiblingFile (file.getFileName() + ".set-aside-3"));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (moved.loadFileAsString(), "third");
    EXPECT_EQ (file.getSiblingFile (file.getFileName() + ".set-aside-1").loadFileAsString(), "first");
    // The existing entries are left exactly as they were: nothing is overwritten or removed.
    EXPECT_TRUE (file.getSiblingFile (file.getFileName() + ".set-aside-2").isDirectory());

    // Nothing there, nothing moved.
    EXPECT_EQ (settingsfile::setAside (file), juce::File());
}

// An instance meets a settings file it must not read at construction, or later when another
// instance's write turned out so: it keeps the file under another name, starts as with none, and
// writes a new one as it starts.
TEST (SettingsFile, AnInstanceSetsAsideAFileItMustNotRead)
{
    const auto file = settingsLocation();

    const struct
    {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        { "a FIFO", [&] { file.getParentDirectory().createDirectory(); ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "a folder", [&] { file.getChildFile ("inside").createDirectory(); } },
        { "a compressed file expanding beyond the bound",
          [&] { writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf (repeated ("FACTORY/TECHNO\n", 2 * settingsfile::maximumContentBytes))); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only the folder is deleted here; the FIFO case creates the folder itself, because mkfifo
        // does not create missing parents.
        file.getParentDirectory().deleteRecursively();
        c.make();
        struct stat before {};
        // The inode and size recorded now prove later that the set-aside entry is this same file,
        // renamed rather than copied or rewritten.
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);

        {
            KestroveProcessor processor;
            processor.prepareToPlay (44100.0, 64);
            // A new settings file exists once the instance has started.
            EXPECT_TRUE (processor.hasSettingsFile());

            // None of the refused file's favourites may show up.
            for (auto* preset : processor.presetManager->getPresets())
                EXPECT_FALSE (preset->favourite) << preset->name;
        }

        const auto aside = setAsideEntries();
        // Exactly one entry is expected, since deleting the folder at the start of each case
        // removed the entries from earlier cases.
        ASSERT_EQ (aside.size(), 1);
        struct stat after {};
        ASSERT_EQ (::stat (aside[0].getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (after.st_ino, before.st_ino);
        EXPECT_EQ (after.st_size, before.st_size);
        // The new file carries the app name, which shows it was written by this instance.
        EXPECT_EQ (storedValue ("appName"), JucePlugin_Name);
    }

    // Later: the browser opens over a file turned into one that must not be read.
    file.getParentDirectory().deleteRecursively();
    // A valid file marks TECHNO as a favourite, so the favourite can be seen before the file is
    // swapped.
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    const auto presets = processor.presetManager->getPresets();
    ASSERT_TRUE (std::any_of (presets.begin(), presets.end(), [] (auto* p) { return p->favourite && p->name == "TECHNO"; }));

    file.deleteFile();
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    // The file is now a FIFO, which loadFavourites must set aside instead of reading.
    processor.loadFavourites();
    EXPECT_EQ (setAsideEntries().size(), 1);

    for (auto* preset : processor.presetManager->getPresets())
        EXPECT_FALSE (preset->favourite) << preset->name;
}

// A settings file within the bounds is read as it is, and a change to the favourites keeps every
// other key in it.
TEST (SettingsFile, AFileWithinTheBoundsKeepsItsFavouritesAndOtherKeys)
{
    // The same check runs for each of the three formats JUCE can write.
    for (const auto format : { juce::PropertiesFile::storeAsCompressedBinary, juce::PropertiesFile::storeAsBinary,
                               juce::PropertiesFile::storeAsXML })
    {
        SCOPED_TRACE ((int) format);
        settingsLocation().getParentDirectory().deleteRecursively();
        auto values = favouritesOf ("FACTORY/TECHNO\n");
        // An extra key that the processor never uses, which a favourites save has to keep.
        values.set ("somethingElse", "kept");
        writeSettings (settingsLocation(), format, values);

        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        auto& manager = *processor.presetManager;
        juce::StringArray marked;

        for (auto* preset : manager.getPresets())
        {
            if (preset->favourite)
                marked.add (preset->name);

            // ZAP becomes a favourite, so the save has something new to write.
            if (preset->name == "ZAP")
                preset->setFavourite (true);
        }

        // Before the change, only the favourite named in the file is marked.
        EXPECT_EQ (marked, juce::StringArray ("TECHNO"));
        manager.saveFavourites();

        // A file within the bounds is read in place and never set aside.
        EXPECT_TRUE (setAsideEntries().isEmpty());
        // Favourites are stored one per line as "FACTORY/" followed by the name, and the earlier
        // one keeps its place.
        EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\nFACTORY/ZAP\n");
        EXPECT_EQ (storedValue ("somethingElse"), "kept");
    }
}

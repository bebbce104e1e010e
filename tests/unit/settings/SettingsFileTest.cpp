#include "engine/processor/KestroveProcessor.h"
#include "storage/files/DurableWrite.h"
#include "settings/PendingChanges.h"
#include "settings/SettingsFile.h"
#include "engine/xml/XmlSafety.h"
#include "presets/PresetDocuments.h"
#include "support/FileReads.h"
#include "support/InvalidUtf8.h"
#include "support/FileFaults.h"
#include "support/ReadOnlyFolder.h"
#include "support/SettingsFiles.h"
#include "support/TestProcess.h"
#include "StoredFavourites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using settingsfiles::damagedBinaryFiles;
using settingsfiles::manyKeys;
using settingsfiles::writeBinary;
using settingsfiles::writeXmlWithACommentThatIsNotUtf8;
using storedfavourites::favouritesOf;
using storedfavourites::starred;
using storedfavourites::writeSettings;

juce::File settingsLocation()
{
    return SettingsFile::defaultLocation();
}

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
    file.replaceWithText (text, false, false, nullptr);
}

/** Every entry of the settings folder whose name starts with the settings file's. */
juce::Array<juce::File> setAsideEntries()
{
    return settingsLocation().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                                   settingsLocation().getFileName() + ".set-aside-*");
}

/** A settings file in XML form with count "VALUE" elements. */
juce::String xmlWithValues (int count)
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");

    for (int i = 0; i < count; ++i)
        text << "<VALUE name=\"key" << i << "\" val=\"x\"/>\n";

    return text + "</PROPERTIES>\n";
}

/** The settings folder as it is when nothing changed in it for a while: its time vouches for what
    it lists, and a reading with nothing changed since looks at nothing more. */
void settleFolder()
{
    ASSERT_TRUE (settingsLocation().getParentDirectory().setLastModificationTime (juce::Time::getCurrentTime()
                                                                                 - juce::RelativeTime::minutes (1)));
}

juce::String storedValue (const juce::String& key)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    juce::PropertiesFile settings (settingsLocation(), options);
    return settings.getValue (key);
}

Preset* presetNamed (PresetManager& manager, const juce::String& name)
{
    for (auto* preset : manager.getPresets())
        if (preset->name == name)
            return preset;

    return nullptr;
}

} // namespace

// What JUCE's PropertiesFile may read: the check never blocks and never opens anything but a
// regular file within the bounds.
TEST (SettingsFile, WhatMayBeReadAndWhatIsRefused)
{
    using settingsfile::Verdict;
    const auto file = settingsLocation();
    const auto justWithin = settingsfile::maximumContentBytes - 100;

    const struct
    {
        const char* name;
        std::function<void()> make;
        Verdict verdict;
    } cases[] = {
        { "nothing there", [] {}, Verdict::absent },
        { "an empty file", [&] { writeBytes (file, ""); }, Verdict::refused },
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
        { "XML whose comment is not UTF-8", [&] { writeXmlWithACommentThatIsNotUtf8 (file); }, Verdict::refused },
        { "XML whose comment is not UTF-8, short", [&] { writeXmlWithACommentThatIsNotUtf8 (file, 5000); }, Verdict::refused },
        { "XML whose value is Latin-1",
          [&]
          {
              const std::string text ("<PROPERTIES><VALUE name=\"favorites\" val=\"USER/CAF\xc9\"/></PROPERTIES>");
              file.replaceWithData (text.data(), text.size());
          },
          Verdict::refused },
        { "XML in UTF-16", [&] { file.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"b\"/></PROPERTIES>", true, true, nullptr); },
          Verdict::refused },
        { "XML of another document", [&] { writeBytes (file, "<plist version=\"1.0\"><dict/></plist>"); }, Verdict::refused },
        { "XML with the most entries", [&] { writeBytes (file, xmlWithValues (settingsfile::maximumEntries)); }, Verdict::readable },
        { "XML with one entry more", [&] { writeBytes (file, xmlWithValues (settingsfile::maximumEntries + 1)); }, Verdict::refused },
        { "binary with the most entries", [&] { writeBinary (file, false, settingsfile::maximumEntries, manyKeys (settingsfile::maximumEntries)); },
          Verdict::readable },
        { "binary with one entry more",
          [&] { writeBinary (file, false, settingsfile::maximumEntries + 1, manyKeys (settingsfile::maximumEntries + 1)); },
          Verdict::refused },
        { "binary claiming fewer entries than it holds", [&] { writeBinary (file, false, 2, manyKeys (50000)); }, Verdict::refused },
        { "binary without entries", [&] { writeBinary (file, false, 0, {}); }, Verdict::readable },
        { "compressed without entries, as JUCE writes it", [&] { writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, {}); },
          Verdict::readable },
        { "binary with a negative count", [&] { writeBinary (file, false, -1, manyKeys (2)); }, Verdict::refused },
        { "compressed with 100,000 keys", [&] { writeBinary (file, true, 100000, manyKeys (100000)); }, Verdict::refused },
        { "neither", [&] { writeBytes (file, "favorites=FACTORY/TECHNO"); }, Verdict::refused },
        { "a folder", [&] { file.createDirectory(); }, Verdict::refused },
        { "a FIFO", [&] { ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }, Verdict::refused },
        { "a link to a settings file",
          [&]
          {
              const auto target = file.getSiblingFile ("elsewhere");
              writeSettings (target, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
              ASSERT_TRUE (target.createSymbolicLink (file, true));
          },
          Verdict::readable },
        { "a link to a FIFO",
          [&]
          {
              const auto target = file.getSiblingFile ("fifo");
              ASSERT_EQ (::mkfifo (target.getFullPathName().toRawUTF8(), 0600), 0);
              ASSERT_TRUE (target.createSymbolicLink (file, true));
          },
          Verdict::refused },
        { "a link to nothing", [&] { ASSERT_TRUE (file.getSiblingFile ("nothing").createSymbolicLink (file, true)); }, Verdict::refused },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        c.make();
        EXPECT_EQ (settingsfile::read (file).verdict, c.verdict);
    }

    // Not whole: JUCE read each as a file without entries.
    for (const auto& [name, bytes] : damagedBinaryFiles())
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (settingsfile::decode (bytes.data(), bytes.size()).has_value());
    }
}

// An instance meets a settings file it must not read at construction (one it cannot read, beyond
// a bound, or damaged), or later when another instance's write turned out so: it keeps the file
// under another name, starts as with none, and writes a new one as it starts.
TEST (SettingsFile, AnInstanceSetsAsideAFileItMustNotRead)
{
    const auto file = settingsLocation();

    struct Case
    {
        const char* name;
        std::function<void()> make;
    };

    std::vector<Case> cases {
        { "a FIFO", [&] { file.getParentDirectory().createDirectory(); ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "a folder", [&] { file.getChildFile ("inside").createDirectory(); } },
        { "a compressed file expanding beyond the bound",
          [&] { writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf (repeated ("FACTORY/TECHNO\n", 2 * settingsfile::maximumContentBytes))); } },
        // JUCE's reading walked past the end of the comment's text, and the host crashed.
        { "XML whose comment is not UTF-8", [&] { writeXmlWithACommentThatIsNotUtf8 (file); } },
        // JUCE's reading looked each key up through all those before it: seconds, then minutes.
        { "100,000 keys", [&] { writeBinary (file, true, 100000, manyKeys (100000)); } },
        // Nothing writes one: it was read as a file without favourites, and written over.
        { "an empty file", [&] { file.getParentDirectory().createDirectory(); ASSERT_TRUE (file.create().wasOk()); } },
    };

    // Damaged in a binary form: JUCE read each as empty, and the instance wrote over it.
    for (const auto& [name, bytes] : damagedBinaryFiles())
        cases.push_back ({ name, [&file, bytes = bytes] { settingsfiles::writeBytes (file, bytes); } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.getParentDirectory().deleteRecursively();
        c.make();
        struct stat before {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);

        {
            KestroveProcessor processor;
            processor.prepareToPlay (44100.0, 64);
            EXPECT_TRUE (processor.settingsFile->isUsable());

            for (auto* preset : processor.presetManager->getPresets())
                EXPECT_FALSE (preset->favourite) << preset->name;
        }

        const auto aside = setAsideEntries();
        ASSERT_EQ (aside.size(), 1);
        struct stat after {};
        ASSERT_EQ (::stat (aside[0].getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (after.st_ino, before.st_ino);
        EXPECT_EQ (after.st_size, before.st_size);
        EXPECT_EQ (storedValue ("appName"), JucePlugin_Name);
    }

    // Later: the browser opens over a file turned into one that must not be read.
    file.getParentDirectory().deleteRecursively();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    const auto presets = processor.presetManager->getPresets();
    ASSERT_TRUE (std::any_of (presets.begin(), presets.end(), [] (auto* p) { return p->favourite && p->name == "TECHNO"; }));

    file.deleteFile();
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    processor.loadFavourites();
    EXPECT_EQ (setAsideEntries().size(), 1);

    for (auto* preset : processor.presetManager->getPresets())
        EXPECT_FALSE (preset->favourite) << preset->name;

    // An empty pending change is damaged too: passed over, and set aside by the lock's holder.
    const auto pending = file.getSiblingFile (file.getFileName() + ".pending-1");
    ASSERT_TRUE (pending.create().wasOk());
    KestroveProcessor next;
    EXPECT_FALSE (pending.exists());
    EXPECT_TRUE (pending.getSiblingFile (pending.getFileName() + ".set-aside-1").existsAsFile());
}

// A settings file within the bounds is read as it is, and a change to the favourites keeps every
// other key in it.
TEST (SettingsFile, AFileWithinTheBoundsKeepsItsFavouritesAndOtherKeys)
{
    for (const auto format : { juce::PropertiesFile::storeAsCompressedBinary, juce::PropertiesFile::storeAsBinary,
                               juce::PropertiesFile::storeAsXML })
    {
        SCOPED_TRACE ((int) format);
        settingsLocation().getParentDirectory().deleteRecursively();
        auto values = favouritesOf ("FACTORY/TECHNO\n");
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

            if (preset->name == "ZAP")
                preset->setFavourite (true);
        }

        EXPECT_EQ (marked, juce::StringArray ("TECHNO"));
        manager.saveFavourites();

        EXPECT_TRUE (setAsideEntries().isEmpty());
        EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\nFACTORY/ZAP\n");
        EXPECT_EQ (storedValue ("somethingElse"), "kept");
    }
}

// Whatever JUCE's PropertiesFile wrote (earlier versions kept the file with it) reads here as
// JUCE reads it, in each of its three forms; what is written here is the compressed form, byte
// for byte as JUCE writes it.
TEST (SettingsFile, ReadsEachFormAsJuceDoesAndWritesAsJuceDoes)
{
    const auto file = settingsLocation();
    juce::StringPairArray values;
    values.set ("appName", JucePlugin_Name);
    values.set ("favorites", juce::CharPointer_UTF8 ("FACTORY/TECHNO\nUSER/CAF\xc3\x89\nUSER/\xe2\x98\x83 \xf0\x9f\xa5\x81\n"));
    values.set ("empty", "");
    values.set ("xml", "<a b=\"1\"><c/></a>");
    values.set ("quotes & brackets", "\"<'>&");

    for (const auto format : { juce::PropertiesFile::storeAsCompressedBinary, juce::PropertiesFile::storeAsBinary,
                               juce::PropertiesFile::storeAsXML })
    {
        SCOPED_TRACE ((int) format);
        file.getParentDirectory().deleteRecursively();
        writeSettings (file, format, values);

        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile asJuceReadsIt (file, options);
        const auto& expected = asJuceReadsIt.getAllProperties();

        const auto reading = settingsfile::read (file);
        ASSERT_EQ (reading.verdict, settingsfile::Verdict::readable);
        ASSERT_EQ (reading.properties.size(), expected.size());

        for (int i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (reading.properties.getEntries()[(size_t) i].first, expected.getAllKeys()[i]);
            EXPECT_EQ (reading.properties.getEntries()[(size_t) i].second, expected.getAllValues()[i]);
        }
    }

    settingsfile::Properties properties;

    for (const auto& key : values.getAllKeys())
        properties.setValue (key, values[key]);

    file.getParentDirectory().deleteRecursively();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, values);
    juce::MemoryBlock asJuceWritesIt;
    ASSERT_TRUE (file.loadFileAsData (asJuceWritesIt));
    EXPECT_EQ (settingsfile::encode (properties), asJuceWritesIt);

    ASSERT_TRUE (file.deleteFile());
    ASSERT_EQ (storage::createFile (file, settingsfile::encode (properties)), storage::WriteOutcome::done);
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, asJuceWritesIt);
}

// The binary forms' texts are bytes that may be anything: they are read by the one rule for text
// from outside, also where a text's lead byte is its last.
TEST (SettingsFile, TextsOfTheBinaryFormsThatAreNotUtf8AreReadByTheOneRule)
{
    const auto file = settingsLocation();

    for (const bool compressed : { false, true })
    {
        for (const auto& c : invalidutf8::cases())
        {
            SCOPED_TRACE (juce::String (c.label) + (compressed ? ", compressed" : ""));
            writeBinary (file, compressed, 2, { { "appName", JucePlugin_Name }, { "favorites", "USER/" + c.bytes } });
            const auto reading = settingsfile::read (file);
            ASSERT_EQ (reading.verdict, settingsfile::Verdict::readable);
            EXPECT_EQ (reading.properties.getValue ("favorites"), "USER/" + juce::String (juce::CharPointer_UTF8 (c.read)));
        }
    }

    // The last text's last byte leads a sequence that its zero byte, the file's last, cuts short;
    // without that zero byte the file is not whole, and refused.
    const std::string bytes ("PROP\x01\x00\x00\x00" "favorites\0USER/A\xc3\0", 26);
    file.replaceWithData (bytes.data(), bytes.size());
    const auto reading = settingsfile::read (file);
    ASSERT_EQ (reading.verdict, settingsfile::Verdict::readable);
    EXPECT_EQ (reading.properties.getValue ("favorites"), juce::String (juce::CharPointer_UTF8 ("USER/A\xc3\x83")));

    file.replaceWithData (bytes.data(), bytes.size() - 1);
    EXPECT_EQ (settingsfile::read (file).verdict, settingsfile::Verdict::refused);
}

// Decoding from a stream with a bound of its own on the content: content beyond it is found from
// as much of the stream as that takes (the binary form's size alone tells); within it the stream
// decodes as its bytes do, and must end where its size says.
TEST (SettingsFile, DecodingFromAStreamStopsWhereTheContentPassesItsBound)
{
    using settingsfile::Decoded;
    std::string lines;

    for (int i = 0; lines.size() < 1024 * 1024; ++i)
        lines += "USER/LINE " + std::to_string (1000000 + i) + "\n";

    const auto content = settingsfiles::binaryContent (2, { { "favoritesAdded", lines }, { "favoritesRemoved", "" } });
    const auto compressed = "CPRP" + settingsfiles::compressed (content);
    const auto binary = "PROP" + content;
    const auto xml = std::string ("<PROPERTIES><VALUE name=\"favoritesAdded\" val=\"A/X&#10;\"/></PROPERTIES>");
    const auto within = (juce::int64) content.size();

    const struct
    {
        const char* name;
        std::string bytes;
        juce::int64 size, limit;
        Decoded decoded;
        /** The most of the stream read. */
        juce::int64 read;
    } cases[] = {
        { "compressed, within the bound", compressed, (juce::int64) compressed.size(), within, Decoded::whole, (juce::int64) compressed.size() },
        { "compressed, one byte beyond", compressed, (juce::int64) compressed.size(), within - 1, Decoded::beyondLimit, (juce::int64) compressed.size() },
        { "compressed, far beyond", compressed, (juce::int64) compressed.size(), 100, Decoded::beyondLimit, (juce::int64) compressed.size() / 4 },
        { "compressed, with more bytes than its size", compressed + "more", (juce::int64) compressed.size(), within, Decoded::notWhole, (juce::int64) compressed.size() + 1 },
        { "compressed, with fewer", compressed.substr (0, compressed.size() - 10), (juce::int64) compressed.size(), within, Decoded::notWhole, (juce::int64) compressed.size() },
        { "binary, within the bound", binary, (juce::int64) binary.size(), within, Decoded::whole, (juce::int64) binary.size() },
        { "binary, one byte beyond", binary, (juce::int64) binary.size(), within - 1, Decoded::beyondLimit, 4 },
        { "XML, read whole whatever the bound", xml, (juce::int64) xml.size(), 10, Decoded::whole, (juce::int64) xml.size() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryInputStream source (c.bytes.data(), c.bytes.size(), false);
        settingsfile::Properties properties;
        EXPECT_EQ (settingsfile::decode (source, c.size, c.limit, properties), c.decoded);
        EXPECT_LE (source.getPosition(), c.read);

        if (c.decoded == Decoded::whole)
        {
            EXPECT_EQ (properties, *settingsfile::decode (c.bytes.data(), c.bytes.size()));
        }
    }
}

// A settings file that is a link (a dotfile manager keeps it so, or links the whole settings folder
// and the file within it by a relative path) is written through its links, from the first start's
// "appName" on: each relative link is followed from the folder it really is in, the links stay,
// the file at their end gets the new text, in one step and with its own permissions, and nothing
// is written anywhere else.
TEST (SettingsFile, AStarIsWrittenThroughLinksThatStayLinks)
{
    const auto file = settingsLocation();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto settingsFolder = file.getParentDirectory();

    const struct
    {
        const char* name;
        juce::File target;
        /** Makes the links; the target exists. */
        std::function<std::vector<juce::File>()> link;
        /** Where a write that followed a link from the path as written would land. */
        juce::File stray;
    } layouts[] = {
        { "the file links to a hop by its full path, the hop to the file by a relative one",
          home.getChildFile ("dotfiles/kestrove.settings"),
          [&]
          {
              const auto hop = home.getChildFile ("links/kestrove");
              EXPECT_TRUE (hop.getParentDirectory().createDirectory());
              EXPECT_TRUE (settingsFolder.createDirectory());
              EXPECT_EQ (::symlink ("../dotfiles/kestrove.settings", hop.getFullPathName().toRawUTF8()), 0);
              EXPECT_EQ (::symlink (hop.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
              return std::vector<juce::File> { file, hop };
          },
          {} },
        { "the settings folder links elsewhere, the file in it to a sibling folder by \"..\"",
          home.getChildFile ("data/real/shared/" JucePlugin_Name ".settings"),
          [&]
          {
              const auto real = home.getChildFile ("data/real/sub");
              EXPECT_TRUE (real.createDirectory());
              EXPECT_TRUE (settingsFolder.getParentDirectory().createDirectory());
              EXPECT_EQ (::symlink (real.getFullPathName().toRawUTF8(), settingsFolder.getFullPathName().toRawUTF8()), 0);
              EXPECT_EQ (::symlink ("../shared/" JucePlugin_Name ".settings", file.getFullPathName().toRawUTF8()), 0);
              return std::vector<juce::File> { settingsFolder, file };
          },
          settingsFolder.getSiblingFile ("shared") },
    };

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);

        for (const auto& folder : { settingsFolder.getParentDirectory(), home.getChildFile ("dotfiles"), home.getChildFile ("links"),
                                    home.getChildFile ("data") })
            folder.deleteRecursively();

        // Stored by another instance, or an earlier version, without "appName".
        juce::StringPairArray values;
        values.set ("favorites", "FACTORY/TECHNO\n");
        writeSettings (layout.target, juce::PropertiesFile::storeAsCompressedBinary, values);
        ASSERT_EQ (::chmod (layout.target.getFullPathName().toRawUTF8(), 0600), 0);
        const auto links = layout.link();

        {
            KestroveProcessor processor;
            processor.prepareToPlay (44100.0, 64);
            auto& manager = *processor.presetManager;
            EXPECT_EQ (juce::PropertiesFile (layout.target, {}).getValue ("appName"), JucePlugin_Name);
            EXPECT_EQ (starred (manager), juce::StringArray ("TECHNO"));

            presetNamed (manager, "ZAP")->setFavourite (true);
            EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
        }

        struct stat info {};

        for (const auto& link : links)
        {
            ASSERT_EQ (::lstat (link.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_TRUE (S_ISLNK (info.st_mode)) << link.getFullPathName();
        }

        ASSERT_EQ (::lstat (layout.target.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISREG (info.st_mode));
        EXPECT_EQ (info.st_mode & 0777, 0600u);

        EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\nFACTORY/ZAP\n");
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        const juce::PropertiesFile target (layout.target, options);
        EXPECT_EQ (target.getValue ("favorites"), "FACTORY/TECHNO\nFACTORY/ZAP\n");
        EXPECT_EQ (target.getValue ("appName"), JucePlugin_Name);

        // Nothing written elsewhere, nothing left beside either.
        EXPECT_FALSE (layout.stray.exists());

        for (const auto& folder : { layout.target.getParentDirectory(), settingsFolder })
            EXPECT_TRUE (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*.tmp-*").isEmpty());
    }
}

// A write that does not reach the file the settings path names is no write: here the path is a
// link to an open file's own link (/proc/self/fd), whose file has been removed from its folder.
// The path still names that file, and a write can only go to a new file of the removed one's name:
// it is removed again, and the star goes off and is told, as any star that cannot be stored.
TEST (SettingsFile, AWriteThatDoesNotReachTheFileThePathNamesIsNotStored)
{
    const auto file = settingsLocation();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto removed = home.getChildFile ("removed.settings");
    writeSettings (removed, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
    const int descriptor = ::open (removed.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (descriptor, 0);
    ASSERT_TRUE (removed.deleteFile());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto fdLink = "/proc/self/fd/" + std::to_string (descriptor);
    ASSERT_EQ (::symlink (fdLink.c_str(), file.getFullPathName().toRawUTF8()), 0);

    {
        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        auto& manager = *processor.presetManager;
        ASSERT_EQ (starred (manager), juce::StringArray ("TECHNO"));

        presetNamed (manager, "ZAP")->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::notStored);
        EXPECT_TRUE (manager.takeChanges().favouritesNotStored);
        EXPECT_FALSE (presetNamed (manager, "ZAP")->favourite);
        EXPECT_EQ (starred (manager), juce::StringArray ("TECHNO"));
    }

    ::close (descriptor);
    EXPECT_TRUE (home.findChildFiles (juce::File::findFilesAndDirectories, false, "removed.settings*").isEmpty());
}

// An instance reads the file from one opening: JUCE's PropertiesFile opened it again (twice for
// XML) after the check had looked at it, with a blocking open.
TEST (SettingsFile, AnInstanceOpensTheFileOnceToReadIt)
{
    const auto file = settingsLocation();

    for (const auto format : { juce::PropertiesFile::storeAsCompressedBinary, juce::PropertiesFile::storeAsXML })
    {
        SCOPED_TRACE ((int) format);
        file.getParentDirectory().deleteRecursively();
        writeSettings (file, format, favouritesOf ("FACTORY/TECHNO\n"));
        settleFolder();

        const int events = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE (events, 0);
        // Closings too: the system merges an opening into the one before when nothing came between.
        ASSERT_GE (::inotify_add_watch (events, file.getParentDirectory().getFullPathName().toRawUTF8(), IN_OPEN | IN_CLOSE), 0);

        {
            KestroveProcessor processor;
            processor.prepareToPlay (44100.0, 64);
            const auto presets = processor.presetManager->getPresets();
            EXPECT_TRUE (std::any_of (presets.begin(), presets.end(), [] (auto* p) { return p->favourite && p->name == "TECHNO"; }));
            processor.loadFavourites();
        }

        int opened = 0;
        alignas (inotify_event) char buffer[16384];

        for (ssize_t got; (got = ::read (events, buffer, sizeof (buffer))) > 0;)
        {
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);

                if ((event->mask & IN_OPEN) != 0 && event->len > 0 && file.getFileName() == juce::String (juce::CharPointer_UTF8 (event->name)))
                    ++opened;

                at += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        }

        ::close (events);
        EXPECT_EQ (opened, 1);
    }
}

// What takes the file's place between a look at it and its opening (a FIFO, as a hostile local
// process may swap in) is never waited on: neither by the settings file's reading nor by a preset
// file's. A link at the path flips between a file and a FIFO while both read it over and over; a
// reading that opened the FIFO to wait for a writer would never end, so the test gives up after a
// minute (the readings take well under a second), releases it and fails.
TEST (SettingsFile, AFifoSwappedInForTheFileIsNeverWaitedOn)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("swapped");
    ASSERT_TRUE (folder.createDirectory());
    const auto regular = folder.getChildFile ("regular");
    const auto fifo = folder.getChildFile ("fifo");
    const auto path = folder.getChildFile ("path");
    writeSettings (regular, juce::PropertiesFile::storeAsXML, favouritesOf ("FACTORY/TECHNO\n"));
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    std::atomic<bool> stop { false };
    std::thread flipper ([&]
    {
        const auto link = folder.getChildFile ("link");

        for (bool toFifo = false; ! stop; toFifo = ! toFifo)
        {
            (void) ::symlink (toFifo ? "fifo" : "regular", link.getFullPathName().toRawUTF8());
            (void) ::rename (link.getFullPathName().toRawUTF8(), path.getFullPathName().toRawUTF8());
        }
    });

    auto readings = std::async (std::launch::async, [&]
    {
        int read = 0;

        for (int i = 0; i < 2000; ++i)
        {
            read += settingsfile::read (path).verdict == settingsfile::Verdict::readable ? 1 : 0;
            read += readPresetDocument (path) != nullptr ? 1 : 0;
        }

        return read;
    });

    const bool ended = readings.wait_for (std::chrono::minutes (1)) == std::future_status::ready;

    // A reading held on the FIFO goes on once a writer opens it.
    while (readings.wait_for (std::chrono::milliseconds (10)) != std::future_status::ready)
        if (const int writer = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close (writer);

    stop = true;
    flipper.join();
    EXPECT_TRUE (ended) << "a reading waited on the FIFO";
    std::cout << readings.get() << " readings of the file among 4000\n";
}

namespace
{
/** Another process that holds the settings file's lock, as a DAW that stopped or hung while it
    held it would, until release. */
class LockHeldByAnotherProcess
{
public:
    LockHeldByAnotherProcess()
    {
        const auto lockFile = settingsLocation().getSiblingFile (settingsLocation().getFileName() + ".lock");
        lockFile.getParentDirectory().createDirectory();
        const std::string path (lockFile.getFullPathName().toRawUTF8());
        int ready[2], hold[2];

        if (::pipe (ready) != 0 || ::pipe (hold) != 0)
            return;

        child = ::fork();

        if (child == 0)
        {
            // Only what is safe after a fork: the lock is held until the parent closes its end of
            // the pipe (or goes).
            ::close (ready[0]);
            ::close (hold[1]);
            const int descriptor = ::open (path.c_str(), O_RDWR | O_CREAT, 0644);
            const char byte = descriptor >= 0 && ::flock (descriptor, LOCK_EX) == 0 ? 'y' : 'n';
            (void) ::write (ready[1], &byte, 1);
            char ignored;
            (void) ::read (hold[0], &ignored, 1);
            ::_exit (0);
        }

        ::close (ready[1]);
        ::close (hold[0]);
        holdWrite = hold[1];
        char byte = 'n';
        held = child > 0 && ::read (ready[0], &byte, 1) == 1 && byte == 'y';
        ::close (ready[0]);
    }

    ~LockHeldByAnotherProcess() { release(); }

    void release()
    {
        if (holdWrite >= 0)
            ::close (holdWrite);

        holdWrite = -1;

        if (child > 0)
            ::waitpid (child, nullptr, 0);

        child = -1;
    }

    bool held = false;

private:
    pid_t child = -1;
    int holdWrite = -1;
};

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

namespace
{
/** The pending changes beside the settings file (not those set aside). */
juce::Array<juce::File> pendingChanges()
{
    auto found = settingsLocation().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                                         settingsLocation().getFileName() + ".pending-*");
    found.removeIf ([] (const juce::File& f) { return ! f.getFileName().fromLastOccurrenceOf ("-", false, false).containsOnly ("0123456789")
                                                      || f.getFileName().contains ("set-aside"); });
    return found;
}
} // namespace

// Another process holds the lock: an instance comes up, reads the favourites, takes a star and
// deletes a starred preset without waiting for it and without writing the settings file: each
// change is kept beside it at once, and every reading meanwhile shows them on top of what is
// stored. Once the lock is free the instance folds them into the file.
TEST (SettingsFile, ChangesWaitForAnotherProcessHoldingTheLockAndAreStoredOnceItIsFree)
{
    const auto file = settingsLocation();
    const auto presetsFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                   .getChildFile (JucePlugin_Manufacturer "/" JucePlugin_Name "/Presets");
    ASSERT_TRUE (presetsFolder.createDirectory());
    {
        // A preset of the user's, saved as the product saves one.
        KestroveProcessor processor;
        ASSERT_EQ (processor.presetManager->savePreset ("Mine", {}), PresetSaveResult::saved);
    }

    // Another instance's favourites, stored without "appName".
    file.deleteFile();
    juce::StringPairArray values;
    values.set ("favorites", "FACTORY/TECHNO\nUSER/MINE\n");
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, values);
    const auto before = bytesOf (file);

    LockHeldByAnotherProcess otherProcess;
    ASSERT_TRUE (otherProcess.held);

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto& manager = *processor.presetManager;
    EXPECT_TRUE (processor.settingsFile->hasWriteWaiting()); // "appName"
    EXPECT_EQ (starred (manager), juce::StringArray ("MINE", "TECHNO"));

    presetNamed (manager, "ZAP")->setFavourite (true);
    EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::keptPending);
    EXPECT_EQ (manager.deletePreset (presetNamed (manager, "MINE")), PresetDeleteResult::deleted);
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (pendingChanges().size(), 2);

    // Meanwhile the other process stars JIG; an opening browser reads it, and keeps this one's.
    values.set ("favorites", "FACTORY/TECHNO\nUSER/MINE\nFACTORY/JIG\n");
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, values);
    const auto written = bytesOf (file);
    processor.loadFavourites();
    EXPECT_EQ (starred (manager), juce::StringArray ("JIG", "TECHNO", "ZAP"));
    EXPECT_EQ (bytesOf (file), written);

    otherProcess.release();

    // The message thread's retry folds them in.
    for (int i = 0; i < 500 && processor.settingsFile->hasWriteWaiting(); ++i)
        testprocess::pumpMessages (20);

    EXPECT_FALSE (processor.settingsFile->hasWriteWaiting());
    EXPECT_TRUE (pendingChanges().isEmpty());
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\nFACTORY/JIG\nFACTORY/ZAP\n");
    EXPECT_EQ (storedValue ("appName"), JucePlugin_Name);
    EXPECT_EQ (starred (manager), juce::StringArray ("JIG", "TECHNO", "ZAP"));
}

// Instances that go while another process holds the lock neither wait for it nor lose what they
// changed: it is beside the settings file, in the order it was made. An instance made after the
// lock came free shows it and folds it in; one made while the lock is still held shows it too.
TEST (SettingsFile, ChangesOfInstancesThatWentAreKeptInTheirOrder)
{
    const auto file = settingsLocation();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
    const auto before = bytesOf (file);

    LockHeldByAnotherProcess otherProcess;
    ASSERT_TRUE (otherProcess.held);

    // ZAP starred by one instance, then cleared by the next, which also stars JIG.
    const std::vector<std::vector<std::pair<const char*, bool>>> stars { { { "ZAP", true } }, { { "ZAP", false }, { "JIG", true } } };

    for (const auto& changes : stars)
    {
        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);

        for (const auto& [name, favourite] : changes)
        {
            presetNamed (*processor.presetManager, name)->setFavourite (favourite);
            EXPECT_EQ (processor.presetManager->saveFavourites(), FavouritesSaveResult::keptPending);
        }
    }

    testprocess::pumpMessages (500);
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (pendingChanges().size(), 3);

    {
        KestroveProcessor whileHeld;
        whileHeld.prepareToPlay (44100.0, 64);
        EXPECT_EQ (starred (*whileHeld.presetManager), juce::StringArray ("JIG", "TECHNO"));
    }

    otherProcess.release();

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (starred (*processor.presetManager), juce::StringArray ("JIG", "TECHNO"));
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\nFACTORY/JIG\n");
    EXPECT_TRUE (pendingChanges().isEmpty());
}

// Pending changes are outside input like the settings file: one that does not decode is passed
// over by readings and set aside by the next change. And they are bounded: beyond
// maximumPendingChanges a star cannot be kept, goes off again and is told.
TEST (SettingsFile, PendingChangesAreReadWithinBoundsAndAreFewerThanTheirLimit)
{
    const auto file = settingsLocation();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
    const auto damaged = file.getSiblingFile (file.getFileName() + ".pending-1");
    settingsfiles::writeBytes (damaged, damagedBinaryFiles().front().second);

    LockHeldByAnotherProcess otherProcess;
    ASSERT_TRUE (otherProcess.held);

    {
        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        auto& manager = *processor.presetManager;
        EXPECT_EQ (starred (manager), juce::StringArray ("TECHNO"));

        for (int i = 2; i <= settingsfile::maximumPendingChanges; ++i)
            writeSettings (file.getSiblingFile (file.getFileName() + ".pending-" + juce::String (i)),
                           juce::PropertiesFile::storeAsCompressedBinary, {});

        presetNamed (manager, "ZAP")->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::notStored);
        EXPECT_TRUE (manager.takeChanges().favouritesNotStored);
        EXPECT_FALSE (presetNamed (manager, "ZAP")->favourite);
        EXPECT_EQ (pendingChanges().size(), settingsfile::maximumPendingChanges);
    }

    otherProcess.release();

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (starred (*processor.presetManager), juce::StringArray ("TECHNO"));
    EXPECT_TRUE (pendingChanges().isEmpty());
    EXPECT_TRUE (damaged.getSiblingFile (damaged.getFileName() + ".set-aside-1").existsAsFile());
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\n");
}

namespace
{
juce::File pendingNamed (const juce::String& digits)
{
    return settingsLocation().getSiblingFile (settingsLocation().getFileName() + ".pending-" + digits);
}

/** A pending change as an instance that found the lock held leaves it. */
void writePending (const juce::String& digits, const juce::String& added, const juce::String& removed)
{
    juce::StringPairArray values;
    values.set ("favoritesAdded", added);
    values.set ("favoritesRemoved", removed);
    writeSettings (pendingNamed (digits), juce::PropertiesFile::storeAsCompressedBinary, values);
}

juce::String favouritesInEffect()
{
    return settingsfile::readInEffect (settingsLocation()).properties.getValue ("favorites");
}
} // namespace

// Pending changes are numbered with at most 15 digits and read with the same bound: a name past it
// is never read and never the base of the next number, and the lock's holder sets it aside. When
// the next number would pass the bound, a star is not kept where no reading would find it: it
// goes off, and is told. Of two names of one number, the one with more leading zeros comes first.
TEST (SettingsFile, PendingNumbersAreReadWithTheBoundTheyAreWrittenWith)
{
    const auto file = settingsLocation();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
    writePending ("999999999999999", "FACTORY/JIG\n", {});
    writePending ("1000000000000000", "FACTORY/DEEP\n", {});
    const auto pastTheBound = [&]
    {
        auto found = file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                               file.getFileName() + ".pending-????????????????*");
        found.removeIf ([] (const juce::File& f) { return ! f.getFileName().fromFirstOccurrenceOf (".pending-", false, false).containsOnly ("0123456789"); });
        return found;
    };

    {
        LockHeldByAnotherProcess otherProcess;
        ASSERT_TRUE (otherProcess.held);
        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        auto& manager = *processor.presetManager;
        EXPECT_EQ (starred (manager), juce::StringArray ("JIG", "TECHNO"));

        presetNamed (manager, "ZAP")->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::notStored);
        EXPECT_TRUE (manager.takeChanges().favouritesNotStored);
        EXPECT_EQ (pastTheBound().size(), 1);
        processor.loadFavourites();
        EXPECT_EQ (starred (manager), juce::StringArray ("JIG", "TECHNO"));
    }

    {
        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        EXPECT_EQ (starred (*processor.presetManager), juce::StringArray ("JIG", "TECHNO"));
    }

    EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\nFACTORY/JIG\n");
    EXPECT_TRUE (pendingChanges().isEmpty());
    EXPECT_TRUE (pastTheBound().isEmpty());
    EXPECT_TRUE (pendingNamed ("1000000000000000.set-aside-1").existsAsFile());

    // One number, two names, made in either order: "05" (ZAP off) comes before "5" (ZAP on).
    for (const bool withZerosFirst : { true, false })
    {
        SCOPED_TRACE (withZerosFirst ? "05 made first" : "5 made first");

        for (const auto& digits : withZerosFirst ? juce::StringArray ("05", "5") : juce::StringArray ("5", "05"))
            writePending (digits, digits == "5" ? "FACTORY/ZAP\n" : "", digits == "5" ? "" : "FACTORY/ZAP\n");

        EXPECT_EQ (favouritesInEffect(), "FACTORY/TECHNO\nFACTORY/JIG\nFACTORY/ZAP\n");
        pendingNamed ("5").deleteFile();
        pendingNamed ("05").deleteFile();
    }
}

// A pending change is applied once. Folded into the file, it is named there in the same write, so
// that one whose removal fails (or never comes: the process stopped right after the write) is not
// applied again: not by a reading, nor by the next fold over a star the user cleared since. The
// next change removes it once it can, a later write drops its name, and a new pending change never
// takes that name meanwhile.
TEST (SettingsFile, AFoldedPendingChangeThatStaysIsNeverAppliedAgain)
{
    const auto file = settingsLocation();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto& manager = *processor.presetManager;

    // Another instance starred ZAP while another process held the lock.
    writePending ("1", "FACTORY/ZAP\n", {});

    {
        const filefaults::FailingRemovals failing (file.getParentDirectory(), EIO);

        // A new instance folds it in; it stays beside the file.
        KestroveProcessor folding;
        folding.prepareToPlay (44100.0, 64);
        EXPECT_EQ (starred (*folding.presetManager), juce::StringArray ("TECHNO", "ZAP"));
        EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\nFACTORY/ZAP\n");
        ASSERT_TRUE (pendingNamed ("1").existsAsFile());

        // The user clears ZAP: it stays cleared, for every reading and every later fold.
        processor.loadFavourites();
        presetNamed (manager, "ZAP")->setFavourite (false);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
        EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\n");
        EXPECT_EQ (favouritesInEffect(), "FACTORY/TECHNO\n");

        {
            KestroveProcessor later;
            later.prepareToPlay (44100.0, 64);
            EXPECT_EQ (starred (*later.presetManager), juce::StringArray ("TECHNO"));
        }

        presetNamed (manager, "JIG")->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
        EXPECT_EQ (storedValue ("favorites"), "FACTORY/JIG\nFACTORY/TECHNO\n");
        processor.loadFavourites();
        EXPECT_EQ (starred (manager), juce::StringArray ("JIG", "TECHNO"));
        EXPECT_TRUE (pendingNamed ("1").existsAsFile());
    }

    // Removed by the next change; its name goes with the write after.
    presetNamed (manager, "DEEP")->setFavourite (true);
    EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
    EXPECT_TRUE (pendingChanges().isEmpty());
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/DEEP\nFACTORY/JIG\nFACTORY/TECHNO\n");
    EXPECT_NE (storedValue ("foldedPending"), "");

    // Its name is not taken again while the file holds it.
    {
        LockHeldByAnotherProcess otherProcess;
        ASSERT_TRUE (otherProcess.held);
        presetNamed (manager, "DEEP")->setFavourite (false);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::keptPending);
        EXPECT_FALSE (pendingNamed ("1").exists());
        EXPECT_TRUE (pendingNamed ("2").existsAsFile());
        EXPECT_EQ (favouritesInEffect(), "FACTORY/JIG\nFACTORY/TECHNO\n");
    }

    ASSERT_TRUE (processor.settingsFile->writeWhatWaits());
    EXPECT_TRUE (pendingChanges().isEmpty());
    presetNamed (manager, "ZAP")->setFavourite (true);
    EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/JIG\nFACTORY/TECHNO\nFACTORY/ZAP\n");
    EXPECT_EQ (storedValue ("foldedPending"), "");
    EXPECT_EQ (starred (manager), juce::StringArray ("JIG", "TECHNO", "ZAP"));
}

// The pending changes together are held to the settings file's own content bound: a reading passes
// over the one that would take them beyond it and every later one, and the lock's holder sets
// them aside. (Each here is within every bound of its own; with them the folding took minutes.)
TEST (SettingsFile, PendingChangesTogetherAreHeldToTheFileContentBound)
{
    const auto file = settingsLocation();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));

    juce::MemoryOutputStream lines;

    for (int i = 0; i < 150000; ++i)
        lines << "USER/LINE " << juce::String (i).paddedLeft ('0', 6) << "\n";

    // 2.5 MB each: the second takes them beyond 4 MB.
    writePending ("1", lines.toString(), {});
    writePending ("2", {}, lines.toString());
    writePending ("3", "FACTORY/ZAP\n", {});
    const auto expected = "FACTORY/TECHNO\n" + lines.toString();

    {
        LockHeldByAnotherProcess otherProcess;
        ASSERT_TRUE (otherProcess.held);
        EXPECT_EQ (favouritesInEffect(), expected);
    }

    {
        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);
    }

    EXPECT_EQ (storedValue ("favorites"), expected);
    EXPECT_TRUE (pendingChanges().isEmpty());

    for (const auto* digits : { "2", "3" })
        EXPECT_TRUE (pendingNamed (juce::String (digits) + ".set-aside-1").existsAsFile()) << digits;
}

// Past the bound of all the pending changes together nothing is read whole: the one that passes it
// is read only as far as it takes to tell, and every later one is not read at all, by a reading
// while another process holds the lock and by the lock's holder, which still sets them aside.
TEST (SettingsFile, PendingChangesPastTheBoundAreNotReadWhole)
{
    const auto file = settingsLocation();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));

    const auto linesOf = [] (const char* name, juce::int64 bytes)
    {
        juce::MemoryOutputStream lines;

        for (int i = 0; (juce::int64) lines.getDataSize() + 30 < bytes; ++i)
            lines << "USER/" << name << " " << juce::String (i).paddedLeft ('0', 7) << "\n";

        return lines.toString();
    };

    // The first leaves room for a few lines: the second passes it, the third alone would fit.
    const auto first = linesOf ("FIRST", settingsfile::maximumContentBytes - 200);
    writePending ("1", first, {});
    writePending ("2", linesOf ("SECOND", 2 * 1024 * 1024), {});
    writePending ("3", "FACTORY/ZAP\n", {});
    const auto expected = "FACTORY/TECHNO\n" + first;

    for (const bool lockHeld : { true, false })
    {
        SCOPED_TRACE (lockHeld ? "a reading while the lock is held" : "the lock's holder");
        const filereads::Counter readFromFirst (pendingNamed ("1")), readFromSecond (pendingNamed ("2")), readFromThird (pendingNamed ("3"));

        if (lockHeld)
        {
            LockHeldByAnotherProcess otherProcess;
            ASSERT_TRUE (otherProcess.held);
            EXPECT_EQ (favouritesInEffect(), expected);
        }
        else
        {
            KestroveProcessor processor;
            processor.prepareToPlay (44100.0, 64);
            EXPECT_EQ (storedValue ("favorites"), expected);
            EXPECT_TRUE (pendingChanges().isEmpty());

            for (const auto* digits : { "2", "3" })
                EXPECT_TRUE (pendingNamed (juce::String (digits) + ".set-aside-1").existsAsFile()) << digits;
        }

        EXPECT_GE (readFromFirst.bytes(), pendingNamed ("1").getSize());
        EXPECT_LT (readFromSecond.bytes(), pendingNamed (lockHeld ? "2" : "2.set-aside-1").getSize() / 4);
        EXPECT_EQ (readFromThird.bytes(), 0);
    }
}

// A star that cannot be stored (a settings folder that cannot be written, a file that must not be
// read and cannot be set aside) goes off again, and the editor is told to say so.
TEST (SettingsFile, AStarThatCannotBeStoredIsUndoneAndTold)
{
    const auto file = settingsLocation();

    const struct
    {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        { "a read-only folder", [] {} },
        { "a FIFO in a read-only folder",
          [&]
          {
              ASSERT_TRUE (file.deleteFile());
              ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.getParentDirectory().deleteRecursively();
        writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));

        KestroveProcessor processor;
        processor.prepareToPlay (44100.0, 64);
        auto& manager = *processor.presetManager;
        ASSERT_EQ (starred (manager), juce::StringArray ("TECHNO"));

        ASSERT_TRUE (file.deleteFile());
        writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));
        c.make();
        const ReadOnlyFolder readOnly (file.getParentDirectory());

        if (! readOnly.isEffective())
            GTEST_SKIP() << "the folder cannot be made read-only here";

        presetNamed (manager, "ZAP")->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::notStored);
        EXPECT_TRUE (manager.takeChanges().favouritesNotStored);
        EXPECT_FALSE (presetNamed (manager, "ZAP")->favourite);
        EXPECT_FALSE (processor.settingsFile->hasWriteWaiting());
    }
}

// A star the disk does not take says why: a full disk while the new file is written (nothing
// changed, the star goes off). A star written into the file, or kept beside it while another
// process holds the lock, whose folder could not then be synced may not be on disk: it is stored,
// told as not confirmed by the disk, and the stars show what the folder holds now. The pending change folded into such a
// write stays beside the file, and the next write that is on disk folds it in again and removes it.
TEST (SettingsFile, AStarTheDiskMayNotKeepIsToldWithWhy)
{
    const auto file = settingsLocation();
    const auto folder = file.getParentDirectory();
    writeSettings (file, juce::PropertiesFile::storeAsCompressedBinary, favouritesOf ("FACTORY/TECHNO\n"));

    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto& manager = *processor.presetManager;
    ASSERT_EQ (starred (manager), juce::StringArray ("TECHNO"));

    const auto expectTold = [&manager] (storage::WriteFailure why)
    {
        const auto changes = manager.takeChanges();
        EXPECT_TRUE (changes.favouritesNotStored);
        EXPECT_EQ (changes.favouritesFailure, why);
    };

    {
        const filefaults::FailingWrites full (folder, ENOSPC);
        presetNamed (manager, "ZAP")->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::notStored);
    }

    expectTold (storage::WriteFailure::noSpace);
    EXPECT_EQ (starred (manager), juce::StringArray ("TECHNO"));
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/TECHNO\n");

    // Another instance kept a star beside the file.
    writePending ("1", "FACTORY/DEEP\n", {});

    // Written, but its folder could not be synced: stored, and told in words of its own.
    const auto expectToldNotDurable = [&manager]
    {
        const auto changes = manager.takeChanges();
        EXPECT_FALSE (changes.favouritesNotStored);
        EXPECT_TRUE (changes.favouritesNotDurable);
    };

    {
        const filefaults::FailingFolderSync failing (folder, EIO);
        presetNamed (manager, "ZAP")->setFavourite (true);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::writtenNotDurable);
    }

    expectToldNotDurable();
    EXPECT_EQ (starred (manager), juce::StringArray ("DEEP", "TECHNO", "ZAP"));
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/DEEP\nFACTORY/TECHNO\nFACTORY/ZAP\n");
    EXPECT_TRUE (pendingNamed ("1").existsAsFile());

    presetNamed (manager, "JIG")->setFavourite (true);
    EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::written);
    EXPECT_FALSE (manager.takeChanges().favouritesNotStored);
    EXPECT_EQ (storedValue ("favorites"), "FACTORY/DEEP\nFACTORY/JIG\nFACTORY/TECHNO\nFACTORY/ZAP\n");
    EXPECT_TRUE (pendingChanges().isEmpty());

    // Kept beside the file while another process holds it.
    LockHeldByAnotherProcess otherProcess;
    ASSERT_TRUE (otherProcess.held);

    {
        const filefaults::FailingFolderSync failing (folder, EIO);
        presetNamed (manager, "DEEP")->setFavourite (false);
        EXPECT_EQ (manager.saveFavourites(), FavouritesSaveResult::writtenNotDurable);
    }

    expectToldNotDurable();
    EXPECT_EQ (starred (manager), juce::StringArray ("JIG", "TECHNO", "ZAP"));
    EXPECT_EQ (pendingChanges().size(), 1);
}

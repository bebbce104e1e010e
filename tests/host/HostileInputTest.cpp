// Preset files, project states and settings files of any content, through the real bundle: no
// crash, no stall, and the documented result.
//
// Speed is not asserted in tests as a rule; here a generous bound (several seconds, far above the
// measured times, which are printed) only catches the multi-second stalls of quadratic parsing.

#include "HostTestSupport.h"
#include "PluginState.h"

#include "support/SettingsFiles.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <numeric>
#include <random>

#include <sys/stat.h>

namespace
{
// Times are printed, not asserted: a loaded machine makes any limit flaky. A stall shows as the
// test's time-out in ctest.

constexpr juce::int64 megabyte = 1024 * 1024;

enum class Kind
{
    presetFile,
    stateBlob
};

/** What the row writes inside the document: its root's extra attributes and its body. Each
    writer streams, so no 50 MB text is held twice. */
struct Row
{
    const char* name;
    std::function<void (juce::OutputStream&)> rootAttributes;
    std::function<void (juce::OutputStream&)> body;
    /** False: the document is cut before its root closes. */
    bool closed = true;
    /** Random bytes in place of the whole text. */
    juce::int64 randomBytes = 0;
    /** Runs in a separate host process whose main thread has a 1 MB stack. */
    bool smallStack = false;
    /** The state applies (with KickTune 55); every other state changes nothing. */
    bool stateApplies = false;
};

void writeRepeated (juce::OutputStream& out, const char* piece, int times)
{
    for (int i = 0; i < times; ++i)
        out << piece;
}

std::function<void (juce::OutputStream&)> nested (int levels, bool close = true)
{
    return [levels, close] (juce::OutputStream& out)
    {
        writeRepeated (out, "<a>", levels);

        if (close)
            writeRepeated (out, "</a>", levels);
    };
}

/** Repeats a piece until the text reaches a size. */
std::function<void (juce::OutputStream&)> filledTo (juce::int64 bytes, const char* piece)
{
    return [bytes, piece] (juce::OutputStream& out)
    {
        const auto start = out.getPosition();

        while (out.getPosition() - start < bytes)
            out << piece;
    };
}

/** Attributes with distinct names in random order (JUCE's name pool inserts in sorted order). */
std::function<void (juce::OutputStream&)> distinctAttributes (juce::int64 bytes, const char* value)
{
    return [bytes, value] (juce::OutputStream& out)
    {
        // Each ' n' + 8 hex digits + '="' + value + '"'.
        const auto count = (int) (bytes / (13 + (juce::int64) std::strlen (value)));
        std::vector<int> numbers ((size_t) count);
        std::iota (numbers.begin(), numbers.end(), 0);
        std::shuffle (numbers.begin(), numbers.end(), std::mt19937 (7));

        for (auto number : numbers)
            out << " n" << juce::String::toHexString (number).paddedLeft ('0', 8) << "=\"" << value << "\"";
    };
}

const Row rows[] = {
    { "Levels30000", {}, nested (30000) },
    { "Levels100000", {}, nested (100000) },
    { "Unclosed30000", {}, nested (30000, false), false },
    { "Levels4000OnA1MBStack", {}, nested (4000), true, 0, true },
    { "ValidContent50MB", {}, filledTo (50 * megabyte, "<key>KickTune</key><real>55</real><PARAM id=\"Future\" value=\"1\"/>") },
    { "RandomBytes50MB", {}, {}, true, 50 * megabyte },
    { "DistinctAttributeNames5MB", distinctAttributes (5 * megabyte, ""), {} },
    { "UnknownRootAttributes1MB", distinctAttributes (megabyte, "1"), {} },
    { "UnknownRootAttributes2000", distinctAttributes (2000 * 14, "1"), {}, true, 0, false, true },
};

/** The text of a row as a preset file or as the XML of a state. */
void writeDocument (juce::OutputStream& out, const Row& row, Kind kind)
{
    if (row.randomBytes > 0)
    {
        juce::Random random (11);
        juce::HeapBlock<char> chunk (megabyte);

        for (juce::int64 written = 0; written < row.randomBytes; written += megabyte)
        {
            random.fillBitsRandomly (chunk.get(), (size_t) megabyte);
            out.write (chunk.get(), (size_t) megabyte);
        }

        return;
    }

    const bool preset = kind == Kind::presetFile;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        << (preset ? "\r\n\r\n<plist version=\"1.0\"" : "<Parameters PresetName=\"DEFAULT\" HasPresetBeenModified=\"0\"");

    if (row.rootAttributes)
        row.rootAttributes (out);

    out << (preset ? ">\r\n  <dict>\r\n    <key>KickTune</key>\r\n    <real>55</real>\r\n"
                   : "><PARAM id=\"KickTune\" value=\"55\"/>");

    if (row.body)
        row.body (out);

    if (row.closed)
        out << (preset ? "  </dict>\r\n</plist>\r\n" : "</Parameters>");
}

/** The processor's bytes of a row's state: "VC2!", the length, the text, a zero byte. */
juce::MemoryBlock stateBlobOf (const Row& row)
{
    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream out (blob, false);
        out.write ("VC2!\0\0\0\0", 8);
        writeDocument (out, row, Kind::stateBlob);
        out.writeByte (0);
    }

    const auto length = (juce::uint32) (blob.getSize() - 9);
    auto* bytes = static_cast<juce::uint8*> (blob.getData());

    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (juce::uint8) (length >> (8 * i));

    return blob;
}

double secondsSince (double startMs)
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

/** Runs the command-line host in a process whose main thread (where the host creates and
    restores instances) has a 1 MB stack, with this process's home folder. The shell stays, so a
    crash comes back as its exit code. */
bool runWithSmallStack (const juce::StringArray& arguments, juce::String& output)
{
    juce::StringArray command { "/bin/sh", "-c", "ulimit -s 1024 && \"$0\" \"$@\"", KESTROVE_HOST_CLI, "--real-home" };
    command.addArray (arguments);

    juce::ChildProcess child;

    if (! child.start (command))
        return false;

    output = child.readAllProcessOutput();
    return child.waitForProcessToFinish (60000) && child.getExitCode() == 0;
}

juce::File presetFolder()
{
    return hosttest::temporaryHome().getChildFile ("Documents/TAMREL/TAMREL Kestrove/Presets");
}

class HostilePresetFile : public ::testing::TestWithParam<Row>
{
};

class HostileStateBlob : public ::testing::TestWithParam<Row>
{
};

std::string rowName (const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

void PrintTo (const Row& row, std::ostream* out)
{
    *out << row.name;
}
} // namespace

// A new instance, as the host scans the plug-in or makes one, reads no user preset's file (the
// folder is listed when the lists are first asked for, and a file is read when it is loaded): it
// comes up with DEFAULT as a new one does, and the file stays as it was.
TEST_P (HostilePresetFile, InstantiationNeitherCrashesNorStallsAndChangesNothing)
{
    const auto& row = GetParam();
    const auto reference = hosttest::createPlugin();
    ASSERT_NE (reference, nullptr);
    const auto referenceState = reference->getProcessorState();

    const auto file = presetFolder().getChildFile ("Hostile.kvtpx");
    // The tests of one process share its home: the file goes even when an assertion ends the test early.
    const struct RemoveOnExit { juce::File f; ~RemoveOnExit() { f.deleteFile(); } } removeOnExit { file };
    ASSERT_TRUE (presetFolder().createDirectory().wasOk());
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        writeDocument (out, row, Kind::presetFile);
    }

    const auto size = file.getSize();
    const auto modified = file.getLastModificationTime();

    if (row.smallStack)
    {
        juce::String output;
        EXPECT_TRUE (runWithSmallStack ({ "info", hosttest::bundle().getFullPathName() }, output)) << output;
        EXPECT_TRUE (output.contains ("name: " KESTROVE_PLUGIN_NAME)) << output;
    }
    else
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto plugin = hosttest::createPlugin();
        const auto instantiation = secondsSince (start);
        ASSERT_NE (plugin, nullptr);

        const auto saveStart = juce::Time::getMillisecondCounterHiRes();
        const auto state = plugin->getProcessorState();
        const auto save = secondsSince (saveStart);

        std::cout << row.name << ": " << size << " bytes, instantiation " << instantiation << " s, state save " << save << " s\n";
        EXPECT_EQ (state, referenceState);
    }

    EXPECT_EQ (file.getSize(), size);
    EXPECT_EQ (file.getLastModificationTime(), modified);
}

// A project state of the row's content, restored through the VST3 client: nothing changes (the
// state is refused whole), or, for a few unknown root attributes, the state applies without them.
// A state save follows each restore. On a 1 MB stack the command-line host restores it through
// JUCE's own host.
TEST_P (HostileStateBlob, RestoreAndSaveNeitherCrashNorStall)
{
    const auto& row = GetParam();
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto before = plugin->getProcessorState();

    auto blob = stateBlobOf (row);

    if (row.smallStack)
    {
        const auto file = hosttest::temporaryHome().getChildFile ("hostile-state.bin");
        ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
        juce::String output;
        EXPECT_TRUE (runWithSmallStack ({ "restore", hosttest::bundle().getFullPathName(), file.getFullPathName() }, output)) << output;
        EXPECT_TRUE (output.contains ("processor state:")) << output;
        file.deleteFile();
        return;
    }

    // Straight to the plug-in's component, as a host hands it the bytes it kept (JUCE's own host
    // would first take seconds over 50 MB of base64 in XML). The VST3 client copies the bytes
    // before the processor sees them: the same bytes under another magic, which the processor
    // refuses at once, show the time of that part beside the whole restore's.
    auto* magic = static_cast<char*> (blob.getData());
    magic[0] = 'X';
    auto start = juce::Time::getMillisecondCounterHiRes();
    plugin->setComponentState (blob.getData(), blob.getSize());
    const auto clientCopy = secondsSince (start);
    magic[0] = 'V';

    start = juce::Time::getMillisecondCounterHiRes();
    plugin->setComponentState (blob.getData(), blob.getSize());
    const auto restore = secondsSince (start);
    const auto blobSize = blob.getSize();
    blob.reset();

    const auto saveStart = juce::Time::getMillisecondCounterHiRes();
    const auto after = plugin->getProcessorState();
    const auto save = secondsSince (saveStart);

    std::cout << row.name << ": " << blobSize << " bytes, restore " << restore << " s (the client's copy alone "
              << clientCopy << " s), state save " << save << " s\n";

    if (! row.stateApplies)
    {
        EXPECT_EQ (after, before);
        return;
    }

    const auto xml = testhost::state::xmlFromProcessorBytes (after);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getChildByAttribute ("id", "KickTune")->getDoubleAttribute ("value"), 55.0);
    EXPECT_LT (after.getSize(), 4096u);
}

INSTANTIATE_TEST_SUITE_P (Rows, HostilePresetFile, ::testing::ValuesIn (rows), rowName);
INSTANTIATE_TEST_SUITE_P (Rows, HostileStateBlob, ::testing::ValuesIn (rows), rowName);

//==============================================================================
namespace
{
juce::File settingsFile()
{
    return hosttest::temporaryHome().getChildFile (".config/" KESTROVE_COMPANY_NAME "/" KESTROVE_PLUGIN_NAME "/" KESTROVE_PLUGIN_NAME ".settings");
}

/** A settings file as JUCE's PropertiesFile writes it in its compressed form ("CPRP", then a zlib
    stream of the property count and the keys and values, each text ending in a zero byte), with
    favouritesBytes of favourites, streamed. */
void writeCompressedSettings (const juce::File& file, juce::int64 favouritesBytes)
{
    juce::FileOutputStream out (file);
    out.writeInt ((int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'));
    juce::GZIPCompressorOutputStream zipped (out, 9);
    zipped.writeInt (2);
    zipped.writeString ("appName");
    zipped.writeString (KESTROVE_PLUGIN_NAME);
    zipped.writeString ("favorites");

    const juce::String line ("FACTORY/TECHNO\n");
    juce::MemoryOutputStream chunk;

    while (chunk.getDataSize() < (size_t) megabyte)
        chunk << line;

    for (juce::int64 written = 0; written < favouritesBytes; written += (juce::int64) chunk.getDataSize())
        zipped.write (chunk.getData(), chunk.getDataSize());

    zipped.writeByte (0);
}

/** A settings file in JUCE's XML form, its favourites attribute filled to a size. */
void writeXmlSettings (const juce::File& file, juce::int64 bytes)
{
    juce::FileOutputStream out (file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"favorites\" val=\"";
    filledTo (bytes, "FACTORY/TECHNO&#10;") (out);
    out << "\"/>\n</PROPERTIES>\n";
}

struct SettingsRow
{
    const char* name;
    std::function<void (const juce::File&)> write;
};

const SettingsRow settingsRows[] = {
    { "Fifo", [] (const juce::File& file) { ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); } },
    { "Folder", [] (const juce::File& file) { ASSERT_TRUE (file.getChildFile ("inside").createDirectory().wasOk()); } },
    // Beyond the bound on disk (about 1.1 MB, as JUCE compresses 550 MB of favourites).
    { "CompressedOf550MB", [] (const juce::File& file) { writeCompressedSettings (file, 550 * megabyte); } },
    // Within the bound on disk (about 226 KB), not once expanded.
    { "CompressedBomb226KB", [] (const juce::File& file) { writeCompressedSettings (file, 116 * megabyte); } },
    { "Xml50MB", [] (const juce::File& file) { writeXmlSettings (file, 50 * megabyte); } },
    // Text that is not UTF-8 in a comment: JUCE's reading walked past the end of it, and every
    // instance creation crashed.
    { "XmlNotUtf8InAComment", [] (const juce::File& file) { settingsfiles::writeXmlWithACommentThatIsNotUtf8 (file); } },
    // Within every size bound (about 400 KB): JUCE looked each key up through all those before it.
    { "Compressed100000Keys",
      [] (const juce::File& file) { settingsfiles::writeBinary (file, true, 100000, settingsfiles::manyKeys (100000)); } },
    // Damaged: JUCE read each as a file without entries, and the instance wrote over it.
    { "CompressedRandomBytes",
      [] (const juce::File& file) { settingsfiles::writeBytes (file, settingsfiles::damagedBinaryFile ("CPRP and 200 random bytes")); } },
    { "CompressedGzipFramed",
      [] (const juce::File& file) { settingsfiles::writeBytes (file, settingsfiles::damagedBinaryFile ("CPRP and a gzip-framed body")); } },
    { "BinaryKeyCutShort",
      [] (const juce::File& file) { settingsfiles::writeBytes (file, settingsfiles::damagedBinaryFile ("PROP, a count and a key cut short")); } },
};

class HostileSettingsFile : public ::testing::TestWithParam<SettingsRow>
{
};

std::string settingsRowName (const ::testing::TestParamInfo<SettingsRow>& info)
{
    return info.param.name;
}

void PrintTo (const SettingsRow& row, std::ostream* out)
{
    *out << row.name;
}

/** Seconds an instance takes to come up (the faster of two). */
double instantiationSeconds()
{
    double fastest = 1.0e9;

    for (int i = 0; i < 2; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto plugin = hosttest::createPlugin();
        fastest = std::min (fastest, secondsSince (start));
    }

    return fastest;
}
} // namespace

// A settings file that JUCE's reading would block on for ever (a FIFO), take seconds and a
// gigabyte over (a small compressed file of hundreds of megabytes, 50 MB of XML), cannot read (a
// folder) or would read as empty (damaged): the instance comes up as it does without one (times printed; a stall is the test's
// time-out), the file is kept whole under another name beside it, and a new one takes its place.
TEST_P (HostileSettingsFile, InstantiationSetsItAsideAndStartsAsWithNone)
{
    const auto& row = GetParam();
    const auto file = settingsFile();
    const auto folder = file.getParentDirectory();
    // The tests of one process share its home: the folder goes even when an assertion ends the test early.
    const struct RemoveOnExit { juce::File f; ~RemoveOnExit() { f.deleteRecursively(); } } removeOnExit { folder };

    folder.deleteRecursively();
    const auto withNone = instantiationSeconds();

    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    row.write (file);
    struct stat before {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    {
        const auto plugin = hosttest::createPlugin();
        ASSERT_NE (plugin, nullptr);
    }
    const auto withRow = secondsSince (start);

    std::cout << row.name << ": " << (juce::int64) before.st_size << " bytes, instantiation " << withRow
              << " s (without a settings file " << withNone << " s)\n";

    const auto aside = folder.getChildFile (file.getFileName() + ".set-aside-1");
    struct stat after {};
    ASSERT_EQ (::stat (aside.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (after.st_ino, before.st_ino);
    EXPECT_EQ (after.st_size, before.st_size);
    EXPECT_EQ (after.st_mode, before.st_mode);

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_LT (file.getSize(), 1024);
}

INSTANTIATE_TEST_SUITE_P (Rows, HostileSettingsFile, ::testing::ValuesIn (settingsRows), settingsRowName);

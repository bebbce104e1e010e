// The command-line test host, in a process of its own as a DAW is, over homes whose settings file
// a first start met badly: XML whose comment holds 200,000 bytes that are not UTF-8 (it crashed
// every instance creation), and a settings folder and file kept as links by a dotfile manager; and
// the first start's writing of the settings file, traced.

#include "HostTestSupport.h"

#include "support/SettingsFiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A home of its own, removed at the end. */
struct Home
{
    Home() : folder (hosttest::temporaryHome().getNonexistentChildFile ("settings-home", {}, false)) {}
    ~Home() { folder.deleteRecursively(); }

    juce::File settingsFolder() const { return folder.getChildFile (".config/" KESTROVE_COMPANY_NAME "/" KESTROVE_PLUGIN_NAME); }
    juce::File settingsFile() const { return settingsFolder().getChildFile (KESTROVE_PLUGIN_NAME ".settings"); }

    /** The environment that makes this home the process's own, then the command. */
    juce::StringArray inThisHome (const juce::StringArray& command) const
    {
        const auto path = folder.getFullPathName();
        juce::StringArray line { "/usr/bin/env", "HOME=" + path, "XDG_CONFIG_HOME=" + path + "/.config",
                                 "XDG_DATA_HOME=" + path + "/.local/share", "XDG_CACHE_HOME=" + path + "/.cache" };
        line.addArray (command);
        return line;
    }

    /** The host's state command on the bundle, with this home as the process's own: the first start
        of an instance. */
    void startAnInstance() const
    {
        juce::ChildProcess host;
        ASSERT_TRUE (host.start (inThisHome ({ KESTROVE_HOST_CLI, "--real-home", "state", hosttest::bundle().getFullPathName() })));
        const auto output = host.readAllProcessOutput();
        ASSERT_TRUE (host.waitForProcessToFinish (120000)) << output;
        EXPECT_EQ (host.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("PresetName=\"DEFAULT\"")) << output;
    }

    juce::File folder;
};

juce::String valueIn (const juce::File& file, const juce::String& key)
{
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    return juce::PropertiesFile (file, options).getValue (key);
}
} // namespace

TEST (SettingsFileInTheHost, TheHostLoadsTheBundleOverAnXmlSettingsFileThatIsNotUtf8AndEndsWell)
{
    const Home home;
    const auto file = home.settingsFile();
    settingsfiles::writeXmlWithACommentThatIsNotUtf8 (file);
    struct stat before {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);

    home.startAnInstance();

    // Kept whole beside a new file.
    struct stat after {};
    ASSERT_EQ (::stat (home.settingsFolder().getChildFile (file.getFileName() + ".set-aside-1").getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (after.st_ino, before.st_ino);
    EXPECT_EQ (after.st_size, before.st_size);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_LT (file.getSize(), 1024);
}

// As dotfile managers lay them out: the settings folder is a link to ~/data/real/sub, and the
// settings file in it a link to "../shared/<name>.settings". The first start writes "appName" into
// the file at the links' end, ~/data/real/shared, and nowhere else: ".." is taken from the folder
// the link really is in, not from the path as written (~/.config/TAMREL/shared).
TEST (SettingsFileInTheHost, TheFirstStartWritesThroughALinkedSettingsFolderAndARelativeLink)
{
    const Home home;
    const auto real = home.folder.getChildFile ("data/real/sub");
    const auto target = home.folder.getChildFile ("data/real/shared/" KESTROVE_PLUGIN_NAME ".settings");
    ASSERT_TRUE (real.createDirectory().wasOk());
    ASSERT_TRUE (home.settingsFolder().getParentDirectory().createDirectory().wasOk());
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), home.settingsFolder().getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("../shared/" KESTROVE_PLUGIN_NAME ".settings", home.settingsFile().getFullPathName().toRawUTF8()), 0);

    // Stored by an earlier version, without "appName".
    settingsfiles::writeBinary (target, true, 1, { { "favorites", "FACTORY/TECHNO\n" } });

    home.startAnInstance();

    EXPECT_EQ (valueIn (target, "appName"), KESTROVE_PLUGIN_NAME);
    EXPECT_EQ (valueIn (target, "favorites"), "FACTORY/TECHNO\n");
    EXPECT_FALSE (home.settingsFolder().getSiblingFile ("shared").exists());

    struct stat info {};
    ASSERT_EQ (::lstat (home.settingsFolder().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISLNK (info.st_mode));
    ASSERT_EQ (::lstat (home.settingsFile().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISLNK (info.st_mode));
}

// A first start writes the settings file durably: its content reaches the disk (fsync of the new
// file) before the file takes its name, and the name reaches it after (fsync of the folder), so a
// power loss leaves either no file or the whole one. The system calls of a new instance in a fresh
// home, traced by strace: the rename (renameat2, never replacing) that names the settings file,
// an fsync of the file it renames before it, and one of the settings folder after it.
TEST (SettingsFileInTheHost, TheFirstStartMakesTheSettingsFileDurable)
{
    const Home home;
    const auto trace = home.folder.getSiblingFile (home.folder.getFileName() + ".trace");
    // LeakSanitizer, in the sanitizers' build, cannot run under a tracer.
    const auto asanOptions = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});
    juce::ChildProcess tracer;
    ASSERT_TRUE (tracer.start (home.inThisHome ({ "ASAN_OPTIONS=" + asanOptions + (asanOptions.isEmpty() ? "" : ":") + "detect_leaks=0",
                                                  "strace", "-f", "-y", "-o", trace.getFullPathName(),
                                                  "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                                                  KESTROVE_HOST_CLI, "--real-home", "info", hosttest::bundle().getFullPathName() })));
    const auto output = tracer.readAllProcessOutput();
    ASSERT_TRUE (tracer.waitForProcessToFinish (120000)) << output;
    ASSERT_NE (tracer.getExitCode(), 127u) << "strace is not installed (scripts/install-deps.sh test installs it)";
    ASSERT_EQ (tracer.getExitCode(), 0u) << output;
    ASSERT_TRUE (home.settingsFile().existsAsFile());

    juce::StringArray lines;
    lines.addLines (trace.loadFileAsString());
    trace.deleteFile();

    const auto settingsPath = home.settingsFile().getFullPathName();
    const auto folderPath = home.settingsFolder().getFullPathName();
    int renameLine = -1;
    juce::String renamedFrom;

    // rename("from", "to") = 0, or renameat2(AT_FDCWD<...>, "from", AT_FDCWD<...>, "to", RENAME_NOREPLACE) = 0
    for (int i = 0; i < lines.size() && renameLine < 0; ++i)
    {
        const auto& line = lines[i];
        juce::StringArray quoted;
        quoted.addTokens (line, "\"", {});

        if (line.contains ("rename") && line.endsWith (" = 0") && quoted.size() >= 5 && quoted[3] == settingsPath)
        {
            renameLine = i;
            renamedFrom = quoted[1];
        }
    }

    ASSERT_GE (renameLine, 0) << "no rename to " << settingsPath << " in:\n" << lines.joinIntoString ("\n");

    // fsync(8</the/path>) = 0
    const auto syncedAt = [&] (int from, int to, const juce::String& path)
    {
        for (int i = from; i < to; ++i)
            if ((lines[i].contains ("fsync(") || lines[i].contains ("fdatasync(")) && lines[i].contains ("<" + path + ">"))
                return true;

        return false;
    };

    EXPECT_TRUE (syncedAt (0, renameLine, renamedFrom)) << "the new file is not synced before its rename:\n" << lines.joinIntoString ("\n");
    EXPECT_TRUE (syncedAt (renameLine + 1, lines.size(), folderPath)) << "the folder is not synced after the rename:\n"
                                                                       << lines.joinIntoString ("\n");
}

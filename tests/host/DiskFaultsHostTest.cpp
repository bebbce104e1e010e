// The real bundle in the command-line test host, each run in a home of its own, where the disk
// fails or a write was stopped: strace makes each fsync of one folder fail with EIO (-P keeps it
// to the calls on that folder), as a failing disk does after a rename; what writes that were
// killed before their rename leave behind (".tmp-" files) is laid out by hand, with its time in
// the past; and a first start is traced to see the folders it makes reach the disk.
//
// Where the editor is clicked (790 x 330): the browser (394,16); in it the USER pack (147,77), the
// first preset row (485,51) and DEEP's star in the ALL pack (297,77), SAVE AS... (302,311), DELETE
// (492,311) and a question's answer (318,196). While a notice or a question lies over the browser,
// the blue of SAVE AS... (210,300,180,22) does not show.

#include "HostCommandSupport.h"
#include "HostTestSupport.h"

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using namespace hosttest;

const char* const noticeShown = "probe 210,300,180,22 00b8f8: 0 pixels\n";

fs::path settingsFolderOf (const HomeWithPresets& home)
{
    return fs::path (home.getFolder().getFullPathName().toStdString()) / ".config" / KESTROVE_COMPANY_NAME / KESTROVE_PLUGIN_NAME;
}

/** LeakSanitizer, in the sanitizers' build, cannot run under a tracer. */
juce::String asanOptionsUnderATracer()
{
    const auto options = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});
    return "ASAN_OPTIONS=" + options + (options.isEmpty() ? "" : ":") + "detect_leaks=0";
}

/** The command with the host run by strace, which first takes these arguments. */
juce::StringArray underStrace (const juce::StringArray& command, const juce::StringArray& straceArguments)
{
    juce::StringArray traced;

    for (const auto& argument : command)
    {
        if (argument == KESTROVE_HOST_CLI)
        {
            traced.add ("strace");
            traced.addArray (straceArguments);
        }

        traced.add (argument);

        if (argument == "/usr/bin/env")
            traced.add (asanOptionsUnderATracer());
    }

    return traced;
}

/** The editor command on the bundle in the home, with these options; its output. */
std::string runEditor (const HomeWithPresets& home, const juce::StringArray& options, const fs::path& failingFolder = {})
{
    juce::StringArray arguments { "editor", bundle().getFullPathName(),
                                  juce::File (KESTROVE_HOST_ARTEFACT_DIR).getChildFile ("host-disk-faults.png").getFullPathName() };
    arguments.addArray (options);
    auto command = home.command (arguments, true);

    if (! failingFolder.empty())
        command = underStrace (command, { "-f", "-o", "/dev/null", "-P", failingFolder.string(), "-e", "trace=fsync",
                                          "-e", "inject=fsync:error=EIO" });

    std::string output;
    const auto exitCode = runCommand (command, output);
    EXPECT_NE (exitCode, 127) << "strace is not installed (scripts/install-deps.sh test installs it)";
    EXPECT_EQ (exitCode, 0) << output;
    expectNoReports (output);
    return output;
}

/** Sets the time of what the path names (a link itself) that many minutes back, as touch -h -d
    does. */
void ageBy (const fs::path& path, int minutes)
{
    timespec then {};
    ::clock_gettime (CLOCK_REALTIME, &then);
    then.tv_sec -= (time_t) minutes * 60;
    const timespec times[2] = { then, then };
    ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::set<std::string> namesIn (const fs::path& folder)
{
    std::set<std::string> names;

    for (const auto& entry : fs::directory_iterator (folder))
        names.insert (entry.path().filename().string());

    return names;
}
} // namespace

// A save, a delete or a star whose new name (or lost one) the folder's fsync could not make
// durable may not survive a power loss: the browser says so in a notice, as for any write that
// failed, and the preset saved so is listed but not loaded. The folder holds what it holds: the
// new file, the file gone, the star stored.
TEST (DiskFaultsInTheHost, AChangeWhoseFolderCannotBeSyncedIsToldAsNotDone)
{
    const struct
    {
        const char* name;
        std::vector<std::string> presets;
        bool inSettingsFolder;
        juce::StringArray clicks;
        std::vector<std::string> expected;
    } cases[] = {
        { "save as", {}, false,
          { "--click", "394,16", "--wait", "500", "--click", "302,311", "--wait", "300", "--type", "My Kick", "--key", "Return",
            "--wait", "500" },
          { "preset: DEFAULT, modified: no\n", "user preset: My Kick.kvtpx KickTune 37\n" } },
        { "delete", { "Kick" }, false,
          { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500", "--click", "492,311",
            "--wait", "500", "--click", "318,196", "--wait", "500" },
          { "preset: Default, modified: no\n" } },
        { "star", {}, true, { "--click", "394,16", "--wait", "500", "--click", "297,77", "--wait", "500", "--settings" },
          { "settings: appName " KESTROVE_PLUGIN_NAME ", favorites FACTORY/DEEP\n" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const HomeWithPresets home (c.presets);
        const auto folder = c.inSettingsFolder ? settingsFolderOf (home) : home.presetFolder();
        fs::create_directories (folder);

        auto options = c.clicks;
        options.addArray ({ "--probe", "210,300,180,22", "00b8f8" });
        const auto output = runEditor (home, options, fs::canonical (folder));

        EXPECT_NE (output.find (noticeShown), std::string::npos) << output;

        for (const auto& expected : c.expected)
            EXPECT_NE (output.find (expected), std::string::npos) << expected << output;

        if (! c.presets.empty())
        {
            EXPECT_FALSE (fs::exists (home.presetFolder() / "Kick.kvtpx"));
        }
    }
}

// A star and a save killed between writing their new file and its rename left ".tmp-" files in the
// settings folder and in Presets. The next star there, and the next save, remove those older than
// any write takes, and nothing else: not one that another instance may be writing now, nor a name
// the plug-in does not give, nor a link.
TEST (DiskFaultsInTheHost, AStarAndASaveRemoveWhatStoppedWritesLeftAndNothingElse)
{
    const HomeWithPresets home (std::vector<std::string> {});

    // A first start: the settings file is there, and the run below writes nothing beside it
    // before the star.
    std::string firstStart;
    ASSERT_EQ (runCommand (home.command ({ "state", bundle().getFullPathName() }, false), firstStart), 0) << firstStart;

    const auto elsewhere = fs::path (home.getFolder().getFullPathName().toStdString()) / "elsewhere";
    writePresetFile (elsewhere, 1);
    ageBy (elsewhere, 120);

    const struct
    {
        const char* name;
        int ageMinutes;
        bool removed;
    } left[] = {
        { ".tmp-1a2b3c4d5e6f7081", 120, true },
        { ".tmp-9", 24 * 60, true },
        { ".tmp-c0ffee", 0, false },
        { ".tmp-C0FFEE", 120, false },
        { "x.tmp-1a2b", 120, false },
    };

    const fs::path folders[] = { settingsFolderOf (home), home.presetFolder() };

    for (const auto& folder : folders)
    {
        for (const auto& file : left)
        {
            writePresetFile (folder / file.name, 2);
            ageBy (folder / file.name, file.ageMinutes);
        }

        fs::create_symlink (elsewhere, folder / ".tmp-abcdef");
        ageBy (folder / ".tmp-abcdef", 120);
    }

    const auto before = std::make_pair (namesIn (folders[0]), namesIn (folders[1]));

    const auto output = runEditor (home, { "--click", "394,16", "--wait", "500", "--click", "297,77", "--wait", "500",
                                           "--click", "302,311", "--wait", "300", "--type", "My Kick", "--key", "Return", "--wait", "500",
                                           "--settings" });
    EXPECT_NE (output.find ("preset: MY KICK, modified: no\n"), std::string::npos) << output;
    EXPECT_NE (output.find ("favorites FACTORY/DEEP\n"), std::string::npos) << output;

    for (const auto& [folder, listedBefore] : { std::pair { folders[0], before.first }, std::pair { folders[1], before.second } })
    {
        SCOPED_TRACE (folder.string());
        auto expected = listedBefore;

        for (const auto& file : left)
            if (file.removed)
                expected.erase (file.name);

        if (folder == home.presetFolder())
            expected.insert ("My Kick.kvtpx");

        EXPECT_EQ (namesIn (folder), expected);
    }

    EXPECT_TRUE (fs::exists (elsewhere));
}

// A first start makes the preset folders under Documents and the settings folder: each folder
// made (mkdir) is followed by an fsync of the folder it was made in, so that a power loss cannot
// take it, and the files written into it, away afterwards.
TEST (DiskFaultsInTheHost, TheFoldersAFirstStartMakesAreMadeDurableInTheirParents)
{
    const HomeWithPresets home (std::vector<std::string> {});
    const auto homePath = fs::path (home.getFolder().getFullPathName().toStdString());
    fs::remove_all (homePath / "Documents");
    const auto trace = home.getFolder().getSiblingFile (home.getFolder().getFileName() + ".trace");

    std::string output;
    const auto exitCode = runCommand (underStrace (home.command ({ "info", bundle().getFullPathName() }, false),
                                                   { "-f", "-y", "-o", trace.getFullPathName(), "-e", "trace=mkdir,mkdirat,fsync" }),
                                      output);
    ASSERT_NE (exitCode, 127) << "strace is not installed (scripts/install-deps.sh test installs it)";
    ASSERT_EQ (exitCode, 0) << output;

    juce::StringArray lines;
    lines.addLines (trace.loadFileAsString());
    trace.deleteFile();

    const fs::path made[] = { "Documents", fs::path ("Documents") / KESTROVE_COMPANY_NAME,
                              fs::path ("Documents") / KESTROVE_COMPANY_NAME / KESTROVE_PLUGIN_NAME,
                              fs::path ("Documents") / KESTROVE_COMPANY_NAME / KESTROVE_PLUGIN_NAME / "Presets",
                              fs::path (".config") / KESTROVE_COMPANY_NAME, fs::path (".config") / KESTROVE_COMPANY_NAME / KESTROVE_PLUGIN_NAME };

    for (const auto& relative : made)
    {
        const auto folder = homePath / relative;
        SCOPED_TRACE (folder.string());
        ASSERT_TRUE (fs::is_directory (folder));

        // mkdir("/the/folder", 0777) = 0, or mkdirat(AT_FDCWD<...>, "/the/folder", 0777) = 0
        int madeAt = -1;

        for (int i = 0; i < lines.size() && madeAt < 0; ++i)
            if (lines[i].contains ("mkdir") && lines[i].contains ("\"" + juce::String (folder.string()) + "\"") && lines[i].endsWith (" = 0"))
                madeAt = i;

        ASSERT_GE (madeAt, 0) << "not made here:\n" << lines.joinIntoString ("\n");

        // fsync(7</the>) = 0, the descriptor's path as the system has it
        const auto parent = juce::String (fs::canonical (folder.parent_path()).string());
        bool parentSynced = false;

        for (int i = madeAt + 1; i < lines.size() && ! parentSynced; ++i)
            parentSynced = lines[i].contains ("fsync(") && lines[i].contains ("<" + parent + ">");

        EXPECT_TRUE (parentSynced) << "its parent is not synced after it was made:\n" << lines.joinIntoString ("\n");
    }
}

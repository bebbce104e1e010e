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

/** The browser opened, SAVE AS... clicked, "My Kick" typed and saved. */
juce::StringArray saveAsMyKick()
{
    return { "--click", "394,16", "--wait", "500", "--click", "302,311", "--wait", "300", "--type", "My Kick",
             "--key", "Return", "--wait", "500" };
}

fs::path settingsFolderOf (const HomeWithPresets& home)
{
    return fs::path (home.getFolder().getFullPathName().toStdString()) / ".config" / KESTROVE_COMPANY_NAME / KESTROVE_PLUGIN_NAME;
}

/** The sanitizers' options of this process with one more. */
juce::String asanOptionsWith (const char* option)
{
    const auto options = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});
    return "ASAN_OPTIONS=" + options + (options.isEmpty() ? "" : ":") + option;
}

/** LeakSanitizer, in the sanitizers' build, cannot run under a tracer. */
juce::String asanOptionsUnderATracer()
{
    return asanOptionsWith ("detect_leaks=0");
}

/** The command with the host's opening of the folder for its sync failing with the error: a
    library preloaded into the host fails the folder's open as a folder (strace cannot tell it from
    a listing's). It comes before the sanitizers' runtime, which is told to allow that. */
juce::StringArray withFolderOpenFailing (const juce::StringArray& command, const fs::path& folder, int error)
{
    juce::StringArray changed;

    for (const auto& argument : command)
    {
        changed.add (argument);

        if (argument == "/usr/bin/env")
            changed.addArray ({ juce::String ("LD_PRELOAD=") + KESTROVE_FOLDER_OPEN_FAULTS,
                                "KESTROVE_FAIL_FOLDER_OPEN=" + juce::String (folder.string()),
                                "KESTROVE_FAIL_FOLDER_OPEN_ERRNO=" + juce::String (error),
                                asanOptionsWith ("verify_asan_link_order=0") });
    }

    return changed;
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

/** strace's arguments that make each call of a kind on these paths fail with EIO. */
juce::StringArray failing (const char* call, const std::vector<fs::path>& paths)
{
    juce::StringArray arguments { "-f", "-o", "/dev/null" };

    for (const auto& path : paths)
        arguments.addArray ({ "-P", path.string() });

    arguments.addArray ({ "-e", juce::String ("trace=") + call, "-e", juce::String ("inject=") + call + ":error=EIO" });
    return arguments;
}

/** The editor command on the bundle in the home, with these options, under strace with these
    arguments when given, or with the folder's opening for its sync failing with an error when
    given; its output. */
std::string runEditor (const HomeWithPresets& home, const juce::StringArray& options, const juce::StringArray& straceArguments = {},
                       const fs::path& folderFailingToOpen = {}, int openError = 0)
{
    juce::StringArray arguments { "editor", bundle().getFullPathName(),
                                  juce::File (KESTROVE_HOST_ARTEFACT_DIR).getChildFile ("host-disk-faults.png").getFullPathName() };
    arguments.addArray (options);
    auto command = home.command (arguments, true);

    if (! straceArguments.isEmpty())
        command = underStrace (command, straceArguments);

    if (openError != 0)
        command = withFolderOpenFailing (command, folderFailingToOpen, openError);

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
// durable, or whose folder could not even be opened for its sync, may not survive a power loss:
// the browser says so in a notice, and the screen shows the folder as it is: the preset saved so
// is loaded, the one deleted is gone, the star stored.
TEST (DiskFaultsInTheHost, AChangeWhoseFolderCannotBeSyncedIsToldAsNotConfirmed)
{
    const auto saveAs = saveAsMyKick();
    const std::vector<std::string> savedAs { "preset: MY KICK, modified: no\n", "user preset: My Kick.kvtpx KickTune 37\n" };

    const struct
    {
        const char* name;
        std::vector<std::string> presets;
        bool inSettingsFolder;
        juce::StringArray clicks;
        std::vector<std::string> expected;
        // 0: the folder's fsync fails (EIO); otherwise the folder cannot even be opened for it.
        int openError = 0;
    } cases[] = {
        { "save as", {}, false, saveAs, savedAs },
        { "delete", { "Kick" }, false,
          { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500", "--click", "492,311",
            "--wait", "500", "--click", "318,196", "--wait", "500" },
          { "preset: Default, modified: no\n" } },
        { "star", {}, true, { "--click", "394,16", "--wait", "500", "--click", "297,77", "--wait", "500", "--settings" },
          { "settings: appName " KESTROVE_PLUGIN_NAME ", favorites FACTORY/DEEP\n" } },
        { "save as, the folder's opening: too many open files", {}, false, saveAs, savedAs, EMFILE },
        { "save as, the folder's opening: the disk", {}, false, saveAs, savedAs, EIO },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const HomeWithPresets home (c.presets);
        const auto folder = c.inSettingsFolder ? settingsFolderOf (home) : home.presetFolder();

        // A first start before: the settings file is there, so that the run below writes only
        // the change (a first start's own write that the disk did not confirm is told too).
        std::string firstStart;
        ASSERT_EQ (runCommand (home.command ({ "state", bundle().getFullPathName() }, false), firstStart), 0) << firstStart;
        ASSERT_TRUE (fs::is_directory (folder));

        auto options = c.clicks;
        options.addArray ({ "--probe", "210,300,180,22", "00b8f8" });
        const auto output = c.openError != 0 ? runEditor (home, options, {}, folder, c.openError)
                                             : runEditor (home, options, failing ("fsync", { fs::canonical (folder) }));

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

// The settings file and a user preset are links into another program's folder, which holds its
// own ".tmp-" file of three hours. A star and a SAVE of the loaded preset (TUNE changed) write
// through the links, and what stopped writes left is looked for only in the plug-in's own folders:
// the other program's file stays.
TEST (DiskFaultsInTheHost, WritesThroughLinksSweepOnlyThePluginsOwnFolders)
{
    const HomeWithPresets home (std::vector<std::string> { "Kick" });
    std::string firstStart;
    ASSERT_EQ (runCommand (home.command ({ "state", bundle().getFullPathName() }, false), firstStart), 0) << firstStart;

    const auto other = fs::path (home.getFolder().getFullPathName().toStdString()) / "other program";
    fs::create_directories (other);
    const auto settings = settingsFolderOf (home) / (KESTROVE_PLUGIN_NAME ".settings");
    const auto preset = home.presetFolder() / "Kick.kvtpx";

    for (const auto& linked : { settings, preset })
    {
        fs::rename (linked, other / linked.filename());
        fs::create_symlink (other / linked.filename(), linked);
    }

    const auto othersTemporary = other / ".tmp-0a1b2c3d";
    writePresetFile (othersTemporary, 3);
    ageBy (othersTemporary, 180);

    const auto output = runEditor (home, { "--click", "394,16", "--wait", "500", "--click", "297,77", "--wait", "500",
                                           "--click", "147,77", "--click", "485,51", "--wait", "500", "--click", "682,311",
                                           "--click", "94,90", "--click", "394,16", "--wait", "500", "--click", "112,311",
                                           "--wait", "500", "--click", "318,196", "--wait", "500", "--settings" });
    EXPECT_NE (output.find ("favorites FACTORY/DEEP\n"), std::string::npos) << output;
    EXPECT_NE (output.find ("preset: KICK, modified: no\n"), std::string::npos) << output;

    // Both writes went through the links: the links stay, the files they lead to changed.
    EXPECT_TRUE (fs::is_symlink (settings));
    EXPECT_TRUE (fs::is_symlink (preset));
    EXPECT_NE (output.find ("user preset: Kick.kvtpx KickTune "), std::string::npos) << output;
    EXPECT_EQ (output.find ("user preset: Kick.kvtpx KickTune 30\n"), std::string::npos) << output;
    EXPECT_TRUE (fs::exists (othersTemporary));
}

// The disk fails the new file's own fsync, before its rename (the run's first fsync gives EIO): a
// SAVE AS saves nothing, leaves no temporary behind, and the browser says so.
TEST (DiskFaultsInTheHost, ASaveWhoseNewFileTheDiskCannotSyncSavesNothing)
{
    const HomeWithPresets home (std::vector<std::string> {});
    std::string firstStart;
    ASSERT_EQ (runCommand (home.command ({ "state", bundle().getFullPathName() }, false), firstStart), 0) << firstStart;

    auto options = saveAsMyKick();
    options.addArray ({ "--probe", "210,300,180,22", "00b8f8" });
    const auto output = runEditor (home, options,
                                   { "-f", "-o", "/dev/null", "-e", "trace=fsync,fdatasync", "-e", "inject=fsync,fdatasync:error=EIO:when=1" });

    EXPECT_NE (output.find (noticeShown), std::string::npos) << output;
    EXPECT_EQ (output.find ("user preset: "), std::string::npos) << output;
    EXPECT_EQ (output.find ("preset: MY KICK"), std::string::npos) << output;
    EXPECT_TRUE (namesIn (home.presetFolder()).empty());
}

// Another process holds the settings file's lock: DEEP's star (297,77) waits beside the file as a
// pending change, folded in once the lock is free, but the pending file's removal fails (unlink
// gives EIO) and it stays. DEEP's star cleared after, and the first row's (297,51) taken, keep
// DEEP cleared (the first row is DEFAULT, in the ALL pack): a pending change folded in once is
// never applied again.
TEST (DiskFaultsInTheHost, AFoldedStarWhosePendingFileStaysIsNotAppliedAgain)
{
    const HomeWithPresets home (std::vector<std::string> {});
    std::string firstStart;
    ASSERT_EQ (runCommand (home.command ({ "state", bundle().getFullPathName() }, false), firstStart), 0) << firstStart;

    const auto pending = settingsFolderOf (home) / (KESTROVE_PLUGIN_NAME ".settings.pending-1");
    const auto output = runEditor (home,
                                   { "--lock-settings", "--click", "394,16", "--wait", "500", "--click", "297,77", "--wait", "500",
                                     "--unlock-settings", "--wait", "1500", "--settings", "--click", "297,77", "--wait", "500",
                                     "--click", "297,51", "--wait", "500", "--settings" },
                                   failing ("unlink,unlinkat", { settingsFolderOf (home) / pending.filename() }));

    const auto folded = output.find ("favorites FACTORY/DEEP\n");
    ASSERT_NE (folded, std::string::npos) << output;
    const auto last = output.find ("settings: ", folded);
    ASSERT_NE (last, std::string::npos) << output;
    EXPECT_EQ (output.substr (last, output.find ('\n', last) - last), "settings: appName " KESTROVE_PLUGIN_NAME ", favorites ALL/DEFAULT");
    // The fault was real: the pending file could not be removed.
    EXPECT_TRUE (fs::exists (pending));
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

namespace
{
const char* const noticeProbe[] = { "--probe", "210,300,180,22", "00b8f8" };

/** The probes of SAVE AS's blue in the output, in their order: 0 where a notice or a question hid it. */
std::vector<std::string> probesOfSaveAs (const std::string& output)
{
    std::vector<std::string> probes;
    const std::string start = "probe 210,300,180,22 00b8f8: ";

    for (auto at = output.find (start); at != std::string::npos; at = output.find (start, at + 1))
        probes.push_back (output.substr (at + start.size(), output.find ('\n', at) - at - start.size()));

    return probes;
}
} // namespace

// Tom.kvtpx of the product folder is loaded, TUNE changed, SAVE confirmed; the removal of that file
// after the preset reached Presets fails (unlink gives EIO). The save holds, the older file stays as
// it was, and the browser says so.
TEST (DiskFaultsInTheHost, AMovedPresetsOlderFileThatCannotBeRemovedStaysAndIsTold)
{
    const HomeWithPresets home (std::vector<std::string> {});
    const auto older = home.productFolder() / "Tom.kvtpx";
    writePresetFile (older, 44);
    const auto olderBefore = readBytes (older);

    auto options = juce::StringArray { "--click", "394,16", "--wait", "500", "--click", "147,77", "--click", "485,51", "--wait", "500",
                                       "--click", "682,311", "--click", "94,90", "--click", "394,16", "--wait", "500",
                                       "--click", "112,311", "--wait", "500", "--click", "318,196", "--wait", "500" };
    options.addArray (juce::StringArray (noticeProbe, 3));
    const auto output = runEditor (home, options, failing ("unlink,unlinkat", { fs::canonical (older) }));

    EXPECT_EQ (probesOfSaveAs (output), std::vector<std::string> { "0 pixels" }) << output;
    EXPECT_EQ (readBytes (older), olderBefore);
    ASSERT_TRUE (fs::exists (home.presetFolder() / "Tom.kvtpx"));
    EXPECT_NE (readBytes (home.presetFolder() / "Tom.kvtpx"), olderBefore);
}

// A first start makes the preset folders, and sets aside a damaged settings file and writes a new
// one, with no browser open; the disk confirms none of it (each fsync of Documents and of the
// settings folder fails). The browser says so when it first opens, and, opened again, says no more.
TEST (DiskFaultsInTheHost, WhatAFirstStartCouldNotMakeSureOfIsToldOnceWhenTheBrowserOpens)
{
    const HomeWithPresets home (std::vector<std::string> {});
    const auto documents = fs::path (home.getFolder().getFullPathName().toStdString()) / "Documents";
    fs::remove_all (documents / KESTROVE_COMPANY_NAME);
    fs::create_directories (settingsFolderOf (home));
    writePresetFile (settingsFolderOf (home) / (KESTROVE_PLUGIN_NAME ".settings"), 1);

    auto options = juce::StringArray { "--click", "394,16", "--wait", "500" };
    options.addArray (juce::StringArray (noticeProbe, 3));
    options.addArray ({ "--key", "Return", "--wait", "300", "--click", "394,16", "--wait", "300", "--click", "394,16", "--wait", "500" });
    options.addArray (juce::StringArray (noticeProbe, 3));
    const auto output = runEditor (home, options, failing ("fsync", { fs::canonical (documents), fs::canonical (settingsFolderOf (home)) }));

    const auto probes = probesOfSaveAs (output);
    ASSERT_EQ (probes.size(), 2u) << output;
    EXPECT_EQ (probes[0], "0 pixels") << output;
    EXPECT_NE (probes[1], "0 pixels") << output;
    EXPECT_TRUE (fs::is_directory (documents / KESTROVE_COMPANY_NAME / KESTROVE_PLUGIN_NAME / "Presets"));
    EXPECT_TRUE (fs::exists (settingsFolderOf (home) / (KESTROVE_PLUGIN_NAME ".settings.set-aside-1")));
}

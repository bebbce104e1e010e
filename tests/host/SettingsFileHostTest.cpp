// The command-line test host, in a process of its own as a DAW is, over a home whose settings file
// crashed every instance creation: XML whose comment holds 200,000 bytes that are not UTF-8.

#include "HostTestSupport.h"

#include "support/SettingsFiles.h"

#include <sys/stat.h>

TEST (SettingsFileInTheHost, TheHostLoadsTheBundleOverAnXmlSettingsFileThatIsNotUtf8AndEndsWell)
{
    const auto home = hosttest::temporaryHome().getNonexistentChildFile ("settings-home", {}, false);
    const struct RemoveOnExit { juce::File f; ~RemoveOnExit() { f.deleteRecursively(); } } removeOnExit { home };
    const auto folder = home.getChildFile (".config/" KESTROVE_COMPANY_NAME "/" KESTROVE_PLUGIN_NAME);
    const auto file = folder.getChildFile (KESTROVE_PLUGIN_NAME ".settings");
    settingsfiles::writeXmlWithACommentThatIsNotUtf8 (file);
    struct stat before {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);

    const auto path = home.getFullPathName();
    juce::ChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray { "/usr/bin/env", "HOME=" + path, "XDG_CONFIG_HOME=" + path + "/.config",
                                                 "XDG_DATA_HOME=" + path + "/.local/share", "XDG_CACHE_HOME=" + path + "/.cache",
                                                 KESTROVE_HOST_CLI, "--real-home", "state", hosttest::bundle().getFullPathName() }));
    const auto output = host.readAllProcessOutput();
    ASSERT_TRUE (host.waitForProcessToFinish (120000)) << output;
    EXPECT_EQ (host.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("PresetName=\"DEFAULT\"")) << output;

    // Kept whole beside a new file.
    struct stat after {};
    ASSERT_EQ (::stat (folder.getChildFile (file.getFileName() + ".set-aside-1").getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (after.st_ino, before.st_ino);
    EXPECT_EQ (after.st_size, before.st_size);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_LT (file.getSize(), 1024);
}

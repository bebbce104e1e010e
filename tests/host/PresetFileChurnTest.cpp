// Instances of the real bundle start and restore states while another program keeps changing a
// user preset's file. The plug-in's own message thread runs meanwhile (as it does in every Linux
// host before an editor is open); the sanitizer stage fails a test that prints a failed assertion.

#include "HostTestSupport.h"
#include "PluginState.h"

#include <atomic>
#include <thread>

namespace
{
juce::File presetFolder()
{
    return hosttest::temporaryHome().getChildFile ("Documents/TAMREL/TAMREL Kestrove/Presets");
}

const char* const wholePreset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist version=\"1.0\">\r\n  <dict>\r\n"
                                "    <key>KickTune</key>\r\n    <real>44</real>\r\n"
                                "    <key>KickDecay</key>\r\n    <real>444</real>\r\n  </dict>\r\n</plist>\r\n";

/** Rewrites, truncates, renames and deletes one preset file, over and over, until stopped. */
class FileChurn
{
public:
    explicit FileChurn (const juce::File& presetFile) : file (presetFile)
    {
        thread = std::thread ([this] { run(); });
    }

    ~FileChurn()
    {
        stop = true;
        thread.join();
        file.deleteFile();
        file.getSiblingFile ("Churn Moved.kvtpx").deleteFile();
    }

    int rounds() const { return completed.load(); }

private:
    void run()
    {
        const auto moved = file.getSiblingFile ("Churn Moved.kvtpx");
        const juce::String text (wholePreset);

        while (! stop)
        {
            {
                // Written in two halves, as a slow writer would: a reader may find either.
                juce::FileOutputStream out (file);

                if (out.openedOk())
                {
                    out.setPosition (0);
                    out.truncate();
                    out.writeText (text.substring (0, text.length() / 2), false, false, nullptr);
                    out.flush();
                    out.writeText (text.substring (text.length() / 2), false, false, nullptr);
                }
            }

            {
                juce::FileOutputStream out (file);

                if (out.openedOk())
                {
                    out.setPosition (text.length() / 3);
                    out.truncate();
                }
            }

            file.moveFileTo (moved);
            moved.moveFileTo (file);
            file.deleteFile();
            ++completed;
        }
    }

    juce::File file;
    std::atomic<bool> stop { false };
    std::atomic<int> completed { 0 };
    std::thread thread;
};

std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& processorBytes)
{
    return testhost::state::xmlFromProcessorBytes (processorBytes);
}
} // namespace

TEST (PresetFileChurn, InstancesStartAndRestoreStatesWhileAPresetFileChanges)
{
    ASSERT_TRUE (presetFolder().createDirectory().wasOk());

    // What a new instance saves, and a state that names the changing preset with values of its own.
    juce::MemoryBlock fresh;
    juce::MemoryBlock naming;
    {
        const auto plugin = hosttest::createPlugin();
        ASSERT_NE (plugin, nullptr);
        fresh = plugin->getProcessorState();

        auto xml = stateXml (fresh);
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("PresetName", "CHURN");
        xml->getChildByAttribute ("id", "KickTune")->setAttribute ("value", 61.0);
        naming = testhost::state::processorBytesFromXml (*xml);
    }

    const auto expected = stateXml (naming);
    const FileChurn churn (presetFolder().getChildFile ("Churn.kvtpx"));

    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE (round);

        // A new instance comes up as every new one does, whatever the file holds meanwhile.
        const auto started = hosttest::createPlugin();
        ASSERT_NE (started, nullptr);
        EXPECT_EQ (started->getProcessorState(), fresh);

        // Another restores the state: its values, never the preset's, whole or cut.
        const auto restoring = hosttest::createPlugin();
        ASSERT_NE (restoring, nullptr);
        restoring->setProcessorState (naming.getData(), naming.getSize());
        const auto saved = stateXml (restoring->getProcessorState());
        ASSERT_NE (saved, nullptr);

        for (const auto* child : expected->getChildIterator())
        {
            const auto id = child->getStringAttribute ("id");
            const auto* restored = saved->getChildByAttribute ("id", id);
            ASSERT_NE (restored, nullptr) << id;
            EXPECT_FLOAT_EQ ((float) restored->getDoubleAttribute ("value"), (float) child->getDoubleAttribute ("value")) << id;
        }

        // The preset is current when its file was there at that moment; DEFAULT stays otherwise.
        EXPECT_TRUE (saved->getStringAttribute ("PresetName") == "CHURN" || saved->getStringAttribute ("PresetName") == "DEFAULT")
            << saved->getStringAttribute ("PresetName");
        EXPECT_EQ (saved->getStringAttribute ("HasPresetBeenModified"), "0");
    }

    EXPECT_GT (churn.rounds(), 0);
}

// Preset files a user may receive from anyone: nothing loads half a preset under its name, and
// nothing a save writes differs from what was heard.

#include "PresetTestSupport.h"

#include "engine/xml/XmlSafety.h"
#include "support/StateBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include <unistd.h>

using namespace presettest;

namespace
{
std::vector<float> allValues (PluginProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));

    return values;
}

juce::String repeated (const juce::String& text, int times)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < times; ++i)
        out << text;

    return out.toUTF8();
}

/** The value text a preset file holds for a key ("" when the key is absent). */
juce::String fileValue (const juce::File& file, const juce::String& key)
{
    const auto text = file.loadFileAsString();
    const auto keyTag = "<key>" + key + "</key>";

    if (! text.contains (keyTag))
        return {};

    return text.fromFirstOccurrenceOf (keyTag, false, false)
        .fromFirstOccurrenceOf (">", false, false)
        .upToFirstOccurrenceOf ("<", false, false);
}
} // namespace

// Of all the cuts of a saved preset, only those that keep the whole document load, and they load
// exactly what the whole file holds; every other cut fails and leaves the values, the loaded
// preset and its modified mark alone, so a later save cannot write a half-loaded mix over the file.
TEST (HostilePresetFiles, ACutAtAnyByteLoadsAsTheWholeFileOrChangesNothing)
{
    FixtureProcessor processor (buildArchive ({}));
    auto& manager = *processor.presetManager;
    auto* defaultPreset = manager.getPresets().front();

    const std::pair<const char*, float> values[] = {
        { "KickTune", 44.0f }, { "KickDecay", 512.0f }, { "Step03", 99.0f }, { "GhostMode", 1.0f },
        { "CompressorRelease", 733.0f }, { "Trigger", 1.0f }, { "CompressorAttack", 12.0f }, { "Groove", 61.0f },
    };

    for (const auto& [id, value] : values)
        setValue (processor, id, value);

    ASSERT_EQ (manager.savePreset ("Whole", { "Kick", "Sub & Bass" }), PresetSaveResult::saved);
    auto* whole = manager.getLoadedPreset();
    ASSERT_NE (whole, nullptr);
    const auto expected = allValues (processor);
    manager.loadPreset (defaultPreset);
    ASSERT_NE (allValues (processor), expected);

    const auto file = userPresetFolder().getChildFile ("Whole.kvtpx");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_TRUE (bytes.toString().endsWith ("</plist>\r\n"));

    std::vector<juce::int64> loadedCuts;
    setValue (processor, "KickTune", 21.0f);
    auto before = allValues (processor);

    // From the whole file down to nothing, cutting the same file shorter each time.
    for (auto length = (juce::int64) bytes.getSize(); length >= 0; --length)
    {
        SCOPED_TRACE (length);
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) length), 0);

        if (manager.loadPreset (whole))
        {
            loadedCuts.push_back (length);
            EXPECT_EQ (allValues (processor), expected);
            EXPECT_EQ (manager.getLoadedPreset(), whole);
            EXPECT_FALSE (manager.isModified());

            manager.loadPreset (defaultPreset);
            setValue (processor, "KickTune", 21.0f);
            before = allValues (processor);
        }
        else
        {
            EXPECT_EQ (allValues (processor), before);
            EXPECT_EQ (manager.getLoadedPreset(), defaultPreset);
            EXPECT_TRUE (manager.isModified());
        }
    }

    // The whole file, "...</plist>\r" and "...</plist>".
    const auto size = (juce::int64) bytes.getSize();
    EXPECT_EQ (loadedCuts, (std::vector<juce::int64> { size, size - 1, size - 2 }));
}

// Files the scan of the preset folder meets at every instantiation: each is listed by its file
// name without categories, does not load, and stays on disk as it was.
TEST (HostilePresetFiles, UnreadableFilesAreListedRefusedOnLoadAndLeftAlone)
{
    const juce::String start ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                              "<key>Categories</key><array><string>kick</string></array><key>KickTune</key><real>50</real>");
    const juce::String end ("</dict></plist>");

    const std::pair<const char*, juce::String> files[] = {
        { "Nested", start + repeated ("<a>", 30000) + repeated ("</a>", 30000) + end },
        { "Unclosed", start + repeated ("<a>", 30000) },
        { "Crossed", start + "<a></dict></a>" + end },
        { "Cut", start },
        { "Entity", start + "<key>KickDecay</key><real>&x;</real>" + end },
        { "Names", start + "<key x=\"1\"" + repeated (" y=\"\"", xmlsafety::maximumNames) + ">Step01</key><real>5</real>" + end },
    };

    for (const auto& [name, text] : files)
        writeFile (userPresetFolder().getChildFile (juce::String (name) + ".kvtpx"), text);

    // Beyond the size bound: a sparse file that starts as a whole preset.
    const auto sparse = userPresetFolder().getChildFile ("Huge.kvtpx");
    writeFile (sparse, start + end);
    ASSERT_EQ (::truncate (sparse.getFullPathName().toRawUTF8(), 50 * 1024 * 1024), 0);

    // The same preset within the bounds reads.
    writeFile (userPresetFolder().getChildFile ("Good.kvtpx"), start + end);

    FixtureProcessor processor (buildArchive ({}));
    auto& manager = *processor.presetManager;
    auto* defaultPreset = manager.getPresets().front();

    for (const auto* name : { "NESTED", "UNCLOSED", "CROSSED", "CUT", "ENTITY", "NAMES", "HUGE" })
    {
        SCOPED_TRACE (name);
        auto* preset = findPreset (manager, name, presetTypeUser);
        ASSERT_NE (preset, nullptr);
        EXPECT_TRUE (manager.getCategories (preset).empty());

        setValue (processor, "KickTune", 66.0f);
        const auto before = allValues (processor);
        EXPECT_FALSE (manager.loadPreset (preset));
        EXPECT_TRUE (manager.isUnreadable (preset));
        EXPECT_EQ (allValues (processor), before);
        EXPECT_EQ (manager.getLoadedPreset(), defaultPreset);
    }

    for (const auto& [name, text] : files)
        EXPECT_EQ (userPresetFolder().getChildFile (juce::String (name) + ".kvtpx").loadFileAsString(), text) << name;

    EXPECT_EQ (sparse.getSize(), 50 * 1024 * 1024);

    auto* good = findPreset (manager, "GOOD", presetTypeUser);
    ASSERT_NE (good, nullptr);
    EXPECT_EQ (manager.getCategories (good), (std::vector<juce::String> { "kick" }));
    EXPECT_TRUE (manager.loadPreset (good));
    EXPECT_FALSE (manager.isUnreadable (good));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 50.0f);
}

// A number beyond the float range, in a state or a preset, where the parameter already sits at
// its limit: the tree used to keep it as it stood, and the next save wrote "inf", which reads back
// as absent.
TEST (HostilePresetFiles, ValuesBeyondTheFloatRangeAreSavedAsTheLimitTheyGave)
{
    FixtureProcessor processor (buildArchive ({}));
    auto& manager = *processor.presetManager;

    // Through the plug-in state.
    setValue (processor, "KickTune", 100.0f);
    setValue (processor, "KickDecay", 200.0f);
    auto state = savedState (processor);
    state->getChildByAttribute ("id", "KickTune")->setAttribute ("value", "1e39");
    state->getChildByAttribute ("id", "KickDecay")->setAttribute ("value", "-1e39");
    const auto block = stateWithText (state->toString (juce::XmlElement::TextFormat().singleLine()));
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 100.0f);

    // The tree, which the next state save and preset save write, holds the limits.
    const auto treeValue = [&processor] (const char* id)
    {
        return processor.parameterState.copyState().getChildWithProperty ("id", id).getProperty ("value").toString();
    };

    EXPECT_EQ (treeValue ("KickTune").getDoubleValue(), 100.0);
    EXPECT_EQ (treeValue ("KickDecay").getDoubleValue(), 200.0);

    ASSERT_EQ (manager.savePreset ("From State", {}), PresetSaveResult::saved);
    const auto fromState = userPresetFolder().getChildFile ("From State.kvtpx");
    EXPECT_EQ (fileValue (fromState, "KickTune"), "100");
    EXPECT_EQ (fileValue (fromState, "KickDecay"), "200");

    // Through a preset file.
    writeFile (userPresetFolder().getChildFile ("Beyond.kvtpx"),
               presetDocument ({ { "KickTune", "1e39" }, { "KickDecay", "-1e39" } }));
    manager.rescanUserPresets();
    manager.selectPresetByName ("DEFAULT", true);
    setValue (processor, "KickTune", 100.0f);
    setValue (processor, "KickDecay", 200.0f);
    ASSERT_EQ (treeValue ("KickTune").getDoubleValue(), 100.0); // a save in between, as hosts make
    ASSERT_TRUE (manager.selectPresetByName ("BEYOND", true));
    EXPECT_FLOAT_EQ (valueOf (processor, "KickTune"), 100.0f);
    EXPECT_EQ (treeValue ("KickTune").getDoubleValue(), 100.0);
    EXPECT_EQ (treeValue ("KickDecay").getDoubleValue(), 200.0);

    ASSERT_EQ (manager.savePreset ("From File", {}), PresetSaveResult::saved);
    const auto fromFile = userPresetFolder().getChildFile ("From File.kvtpx");
    EXPECT_EQ (fileValue (fromFile, "KickTune"), "100");
    EXPECT_EQ (fileValue (fromFile, "KickDecay"), "200");

    for (const auto& file : { fromState, fromFile })
    {
        EXPECT_FALSE (file.loadFileAsString().containsIgnoreCase ("inf")) << file.getFileName();
        EXPECT_FALSE (file.loadFileAsString().containsIgnoreCase ("nan")) << file.getFileName();
    }
}

TEST (HostilePresetFiles, TheWriterNeverWritesANonFiniteNumber)
{
    PresetParser parser;
    TamrelKestroveParameterList list;
    juce::ValueTree state ("Parameters");

    const std::pair<const char*, double> values[] = {
        { "KickTune", std::numeric_limits<double>::infinity() }, { "KickDecay", -1.0e39 },
        { "KickBody", std::numeric_limits<double>::quiet_NaN() }, { "Unknown", std::numeric_limits<double>::infinity() },
        { "Other", std::numeric_limits<double>::quiet_NaN() }, { "Step01", 64.0 },
    };

    for (const auto& [id, value] : values)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        state.appendChild (child, nullptr);
    }

    const std::unique_ptr<juce::XmlElement> document (parser.writePreset (state, &list, {}));
    const auto text = document->toString();
    EXPECT_FALSE (text.containsIgnoreCase ("inf"));
    EXPECT_FALSE (text.containsIgnoreCase ("nan"));

    const auto* kickBody = list.findParameter ("KickBody");
    const auto* kickDecay = list.findParameter ("KickDecay");
    EXPECT_TRUE (text.contains ("<key>KickTune</key>\r\n    <real>100</real>"));
    EXPECT_TRUE (text.contains ("<key>KickDecay</key>\r\n    <real>" + juce::String (kickDecay->minimum) + "</real>"));
    EXPECT_TRUE (text.contains ("<key>KickBody</key>\r\n    <real>" + juce::String (kickBody->defaultValue) + "</real>"));
    EXPECT_TRUE (text.contains ("<key>Step01</key>\r\n    <real>64</real>"));
    EXPECT_FALSE (text.contains ("Unknown"));
    EXPECT_FALSE (text.contains ("Other"));
}

// The temporary file of a save is not named after the preset, so every name that fits as the
// preset file's name can be saved; a longer one fails and leaves nothing behind.
TEST (HostilePresetFiles, EveryNameThatFitsTheFileSystemSaves)
{
    FixtureProcessor processor (buildArchive ({}));
    auto& manager = *processor.presetManager;
    setValue (processor, "KickTune", 77.0f);

    // 249 bytes, and so 255 with ".kvtpx": ASCII, and two-byte characters.
    const auto ascii = repeated ("k", 249);
    const auto umlauts = repeated (juce::CharPointer_UTF8 ("\xc3\x9c"), 124) + "k";
    ASSERT_EQ (umlauts.getNumBytesAsUTF8(), 249u);

    for (const auto& name : { ascii, umlauts })
    {
        ASSERT_EQ (manager.savePreset (name, {}), PresetSaveResult::saved);
        EXPECT_TRUE (userPresetFolder().getChildFile (name + ".kvtpx").existsAsFile());
        ASSERT_NE (manager.getLoadedPreset(), nullptr);
        EXPECT_EQ (manager.getLoadedPreset()->name, name.toUpperCase());
        EXPECT_FALSE (manager.isModified());
    }

    const auto before = snapshot (productFolder());
    const auto presetsBefore = namesOf (manager.getPresets());

    // Longer names are refused before anything is written.
    for (const auto& name : { umlauts + "k", repeated ("k", 4000) })
    {
        SCOPED_TRACE (name.length());
        EXPECT_EQ (manager.savePreset (name, {}), PresetSaveResult::nameRefused);
        EXPECT_EQ (snapshot (productFolder()), before);
        EXPECT_EQ (namesOf (manager.getPresets()), presetsBefore);
    }
}

// Another program keeps rewriting, cutting, renaming and deleting a preset's file while it is
// loaded again and again: each load takes all of one whole version, or none of it and marks the
// preset unreadable.
TEST (HostilePresetFiles, AFileChangingWhileItLoadsLoadsWholeOrIsMarkedUnreadable)
{
    const auto file = userPresetFolder().getChildFile ("Churn.kvtpx");
    const auto moved = userPresetFolder().getChildFile ("Churn Moved.kvtpx");
    const juce::String versions[] = { presetDocument ({ { "KickTune", "41" }, { "KickDecay", "401" } }),
                                      presetDocument ({ { "KickTune", "42" }, { "KickDecay", "402" } }) };
    writeFile (file, versions[0]);

    FixtureProcessor processor (buildArchive ({}));
    auto& manager = *processor.presetManager;
    auto* churning = findPreset (manager, "CHURN", presetTypeUser);
    auto* defaultPreset = manager.getPresets().front();
    ASSERT_NE (churning, nullptr);

    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        for (int round = 0; ! stop.load(); ++round)
        {
            const auto& text = versions[round % 2];
            {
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

            if (round % 3 == 0)
            {
                juce::FileOutputStream out (file);

                if (out.openedOk())
                {
                    out.setPosition (text.length() / 3);
                    out.truncate();
                }
            }

            if (round % 5 == 0)
            {
                file.moveFileTo (moved);
                moved.moveFileTo (file);
            }

            if (round % 7 == 0)
                file.deleteFile();
        }
    });

    for (int i = 0; i < 400; ++i)
    {
        ASSERT_TRUE (manager.loadPreset (defaultPreset) || manager.getLoadedPreset() == defaultPreset);

        if (manager.loadPreset (churning))
        {
            const auto tune = valueOf (processor, "KickTune");
            EXPECT_TRUE (tune == 41.0f || tune == 42.0f) << tune;
            EXPECT_FLOAT_EQ (valueOf (processor, "KickDecay"), tune == 41.0f ? 401.0f : 402.0f);
            EXPECT_FALSE (manager.isUnreadable (churning));
        }
        else
        {
            EXPECT_TRUE (manager.isUnreadable (churning));
            EXPECT_EQ (manager.getLoadedPreset(), defaultPreset);
        }
    }

    stop = true;
    writer.join();
}

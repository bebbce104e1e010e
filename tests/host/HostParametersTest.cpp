// The host's view of the 36 parameters and of the processor's state, on the real bundle.

#include "HostTestSupport.h"
#include "PluginState.h"

#include <limits>

namespace
{
struct ExpectedParameter
{
    juce::String id;
    juce::String defaultText;
    juce::String textAtZero;
    juce::String textAtOne;
};

std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> table { { "Trigger", "Off", "Off", "On" } };

    for (int i = 1; i <= 16; ++i)
        table.push_back ({ juce::String (i < 10 ? "Step0" : "Step") + juce::String (i), (i - 1) % 4 == 0 ? "127.0" : "0.0",
                           "0.0", "127.0" });

    const ExpectedParameter rest[] = {
        { "SequenceLength", "16", "4", "16" },
        { "StepsPerBeat", "16th", "8th", "32th" },
        { "Groove", "50", "50", "75" },
        { "KickWaveform", "0.0", "0.0", "1.0" },
        { "KickHardness", "0%", "0%", "100%" },
        { "KickTune", "37Hz", "20Hz", "100Hz" },
        { "KickBody", "-15dB", "-18dB", "0dB" },
        { "KickImpact", "-3dB", "-36dB", "0dB" },
        { "KickPunch", "50%", "0%", "100%" },
        { "KickPunchDecay", "80ms", "20ms", "500ms" },
        { "KickDecay", "300ms", "200ms", "1.0s" },
        { "KickVolume", "0dB", "-46dB", "6dB" },
        { "GhostMode", "Off", "Off", "On" },
        { "CompressorAttack", "10ms", "0ms", "100ms" },
        { "CompressorRelease", "100ms", "20ms", "2.0s" },
        { "CompressorThreshold", "-10dB", "-60dB", "10dB" },
        { "CompressorRatio", "30.0", "1.0", "100.0" },
        { "CompressorMakeUp", "0dB", "-6dB", "12dB" },
        { "MidiNotes", "Off", "Off", "On" },
    };

    table.insert (table.end(), std::begin (rest), std::end (rest));
    return table;
}

juce::String idOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->paramID;

    return parameter.getName (100);
}
} // namespace

TEST (HostParameters, TheThirtySixInOrderWithTheirRangesDefaultsAndTexts)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto parameters = plugin->getPluginParameters();
    const auto expected = expectedParameters();
    ASSERT_EQ (parameters.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto& p = *parameters[i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.id.toStdString());

        EXPECT_EQ (p.getName (100), e.id);
        EXPECT_EQ (p.getCurrentValueAsText(), e.defaultText);
        EXPECT_EQ (p.getText (0.0f, 100), e.textAtZero);
        EXPECT_EQ (p.getText (1.0f, 100), e.textAtOne);
    }

    // The cubic release curve: 100 ms sits at 0.343, and the middle of the range is 267.5 ms.
    auto* release = plugin->findParameter ("CompressorRelease");
    ASSERT_NE (release, nullptr);
    EXPECT_NEAR (release->getDefaultValue(), 0.343f, 1.0e-6f);
    EXPECT_EQ (release->getText (0.5f, 100), "268ms");
    EXPECT_EQ (plugin->findParameter ("StepsPerBeat")->getText (1.0f, 100), "32th");
}

TEST (HostParameters, TypedTextsReadAsTheControlEditorReadsThem)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    // A DAW's typed text, through the VST3 client's text-to-value: the value it reads as, shown
    // as the parameter's text. A text that names no value reads as the value the parameter has.
    struct Case
    {
        const char* parameter;
        const char* typed;
        const char* readsAs;
    };

    const Case cases[] = {
        { "CompressorRelease", "1,2 s", "1.2s" },
        { "CompressorRelease", "1.5 sec", "1.5s" },
        { "CompressorRelease", "1.5s", "1.5s" },
        { "CompressorRelease", "250 msec", "250ms" },
        { "CompressorRelease", "250", "250ms" },
        { "CompressorRelease", "5 Hz", "100ms" },
        { "CompressorRelease", "abc", "100ms" },
        { "KickTune", "0,05 kHz", "50Hz" },
        { "KickTune", "70 dB", "37Hz" },
        { "KickTune", "200", "100Hz" },
        { "KickHardness", "1e999", "100%" },
        { "KickVolume", "-6db", "-6dB" },
        { "StepsPerBeat", "32TH", "32th" },
        { "StepsPerBeat", "8th t.", "8th T." },
        // A bare number is the note value it names; one that names none leaves the value.
        { "StepsPerBeat", "16", "16th" },
        { "StepsPerBeat", "8", "8th" },
        { "StepsPerBeat", "32", "32th" },
        { "StepsPerBeat", "3", "16th" },
        { "StepsPerBeat", "sixteenth", "16th" },
        { "SequenceLength", "8", "8" },
        { "GhostMode", "On", "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.parameter) + " \"" + c.typed + "\"");
        auto* parameter = plugin->findParameter (c.parameter);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getText (parameter->getValueForText (juce::String::fromUTF8 (c.typed)), 100), c.readsAs);
    }
}

// The on/off parameters read a DAW's typed text as the control editor does: their texts in any
// case and spacing, or a number, which the range keeps. Text that names no value leaves them as
// they were, on or off.
TEST (HostParameters, OnOffTextsTypedInTheHostReadAsTheControlEditorReadsThem)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const char* const leaveAsItWas[] = { "maybe", "abc", "", "16th", "-6 dB", "yes", "nan" };
    const std::pair<const char*, const char*> readsAs[] = {
        { "On", "On" }, { "Off", "Off" }, { "on", "On" }, { " OFF ", "Off" }, { "oN", "On" }, { "1", "On" }, { "0", "Off" },
    };

    for (const auto* id : { "GhostMode", "MidiNotes", "Trigger" })
    {
        auto* parameter = plugin->findParameter (id);
        ASSERT_NE (parameter, nullptr);

        for (const float start : { 0.0f, 1.0f })
        {
            parameter->setValueNotifyingHost (start);
            const auto was = parameter->getCurrentValueAsText();
            ASSERT_EQ (was, start > 0.5f ? "On" : "Off");

            for (const auto* typed : leaveAsItWas)
            {
                SCOPED_TRACE (juce::String (id) + " at " + was + ", \"" + typed + "\"");
                EXPECT_EQ (parameter->getText (parameter->getValueForText (typed), 100), was);
            }

            for (const auto& [typed, text] : readsAs)
            {
                SCOPED_TRACE (juce::String (id) + " at " + was + ", \"" + typed + "\"");
                EXPECT_EQ (parameter->getText (parameter->getValueForText (typed), 100), text);
            }
        }
    }
}

// A host that keeps parameter positions to 6 digits gives MAKEUP's 0 dB back as -0.000006 dB: the
// host's text for it is "0dB", as for 0 dB itself, with no sign.
TEST (HostParameters, AValueJustBelowZeroShowsAsZeroWithoutASign)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 256);

    const float storedZero = 0.333333f; // (0 dB + 6 dB) / 18 dB, to 6 digits
    ASSERT_TRUE (plugin->setParameter ("CompressorMakeUp", storedZero, testhost::ValueUnits::normalised));
    testhost::RenderRequest request;
    request.numSamples = 256;
    request.blockSizes = { 256 };
    plugin->render (request);

    // The processor holds a value just below 0 dB, which shows as zero.
    const auto state = testhost::state::xmlFromProcessorBytes (plugin->getProcessorState());
    ASSERT_NE (state, nullptr);
    const auto* makeUp = state->getChildByAttribute ("id", "CompressorMakeUp");
    ASSERT_NE (makeUp, nullptr);
    EXPECT_LT (makeUp->getDoubleAttribute ("value"), 0.0);
    EXPECT_GT (makeUp->getDoubleAttribute ("value"), -0.0001);

    EXPECT_EQ (plugin->getParameterText ("CompressorMakeUp"), "0dB");
    EXPECT_EQ (plugin->findParameter ("CompressorMakeUp")->getText (storedZero, 100), "0dB");
    // Half a step below zero is still zero; a whole step keeps its sign.
    EXPECT_EQ (plugin->findParameter ("CompressorMakeUp")->getText ((6.0f - 0.49f) / 18.0f, 100), "0dB");
    EXPECT_EQ (plugin->findParameter ("CompressorMakeUp")->getText (5.0f / 18.0f, 100), "-1dB");
}

TEST (HostParameters, AutomationOfEachParameterReachesTheProcessorAndItsState)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (44100.0, 256);

    const auto before = testhost::state::xmlFromProcessorBytes (plugin->getProcessorState());
    ASSERT_NE (before, nullptr);
    const auto parameters = plugin->getPluginParameters();

    // Every parameter moves, as host automation would move it within one block.
    testhost::RenderRequest request;
    request.numSamples = 512;
    request.blockSizes = { 256 };
    request.beforeBlock = [&parameters] (testhost::BlockContext& block)
    {
        if (block.index == 0)
            for (auto* p : parameters)
                p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.8f : 0.2f);
    };
    plugin->render (request);

    const auto after = testhost::state::xmlFromProcessorBytes (plugin->getProcessorState());
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->getStringAttribute ("HasPresetBeenModified"), "1");

    for (auto* p : parameters)
    {
        const auto id = idOf (*p);
        const auto* was = before->getChildByAttribute ("id", id);
        const auto* now = after->getChildByAttribute ("id", id);
        ASSERT_NE (was, nullptr) << id;
        ASSERT_NE (now, nullptr) << id;
        EXPECT_NE (was->getDoubleAttribute ("value"), now->getDoubleAttribute ("value")) << id;
    }
}

TEST (ProcessorState, BytesAndOrderOfTheRealBundle)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto bytes = plugin->getProcessorState();
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    ASSERT_GT (bytes.getSize(), 9u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (data), 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (data + 4), bytes.getSize() - 9);
    EXPECT_EQ (data[bytes.getSize() - 1], 0);

    const auto xml = testhost::state::xmlFromProcessorBytes (bytes);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "0");

    juce::StringArray ids;

    for (auto* param : xml->getChildIterator())
        ids.add (param->getStringAttribute ("id"));

    ASSERT_EQ (ids.size(), 36);
    auto sorted = ids;
    sorted.sort (false);
    EXPECT_EQ (ids, sorted);
    EXPECT_EQ (ids[0], "CompressorAttack");
    EXPECT_EQ (ids[35], "Trigger");
}

// A NaN as the first value a host sends each parameter changes none, so the preset is not
// modified: the state says so and the host shows no "*".
TEST (HostParameters, NaNAsTheFirstValueLeavesThePresetUnmodified)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (44100.0, 256);
    const auto parameters = plugin->getPluginParameters();

    testhost::RenderRequest request;
    request.numSamples = 1024;
    request.blockSizes = { 256 };
    request.beforeBlock = [&parameters] (testhost::BlockContext& block)
    {
        if (block.index == 0)
            for (auto* p : parameters)
                p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    };
    plugin->render (request);

    const auto state = testhost::state::xmlFromProcessorBytes (plugin->getProcessorState());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("HasPresetBeenModified"), "0");
}

// A host that sends NaN as a parameter's automation, through the VST3 client as a DAW does: the
// plug-in keeps the value it had, so the sound is that of the value, the saved state holds no
// "nan" and the host is shown the value's own text (not "nanHz").
TEST (HostParameters, NaNAutomationKeepsThePreviousValue)
{
    const char* const ids[] = { "KickTune", "CompressorRelease", "KickDecay", "SequenceLength", "StepsPerBeat", "GhostMode", "Step02" };
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto* id : ids)
    {
        SCOPED_TRACE (id);
        auto reference = hosttest::createPlugin();
        auto sent = hosttest::createPlugin();
        ASSERT_NE (reference, nullptr);
        ASSERT_NE (sent, nullptr);

        const auto renderWith = [id, nan] (testhost::HostedPlugin& plugin, bool sendNaN)
        {
            plugin.prepare (44100.0, 256);
            auto* parameter = plugin.findParameter (id);

            testhost::RenderRequest request;
            request.numSamples = 44100;
            request.blockSizes = { 256 };
            request.input = testhost::InputSignal::sine (110.0, 0.25f);
            request.beforeBlock = [parameter, sendNaN, nan] (testhost::BlockContext& block)
            {
                if (block.index == 0)
                    parameter->setValueNotifyingHost (0.7f);

                if (block.index == 3 && sendNaN)
                    parameter->setValueNotifyingHost (nan);
            };

            return plugin.render (request);
        };

        const auto expected = renderWith (*reference, false);
        const auto result = renderWith (*sent, true);
        EXPECT_EQ (hosttest::maxDifference (result.main, expected.main), 0.0f);
        EXPECT_EQ (hosttest::maxDifference (result.output2, expected.output2), 0.0f);

        // The host's own copy holds NaN; the plug-in's text for it is the value's.
        EXPECT_EQ (sent->findParameter (id)->getCurrentValueAsText(), reference->findParameter (id)->getCurrentValueAsText());

        const auto state = testhost::state::xmlFromProcessorBytes (sent->getProcessorState());
        const auto referenceState = testhost::state::xmlFromProcessorBytes (reference->getProcessorState());
        ASSERT_NE (state, nullptr);
        ASSERT_NE (referenceState, nullptr);
        EXPECT_FALSE (state->toString().containsIgnoreCase ("nan"));
        EXPECT_EQ (state->getChildByAttribute ("id", id)->getStringAttribute ("value"),
                   referenceState->getChildByAttribute ("id", id)->getStringAttribute ("value"));
    }
}

// What a VST3 host learns about the plug-in before it plays a note: identity, buses, MIDI and
// the parameter list.

#include "HostTestSupport.h"

// Reads only the description the host holds for the bundle and checks it against the build's
// identity macros, the VST3 format, and an effect category rather than an instrument.
TEST (PluginDescription, IdentifiesItselfAsTheProductFromTheVendor)
{
    const auto& description = hosttest::pluginHost().getDescription();

    EXPECT_EQ (description.name, KESTROVE_PLUGIN_NAME);
    EXPECT_EQ (description.manufacturerName, KESTROVE_COMPANY_NAME);
    EXPECT_EQ (description.version, KESTROVE_VERSION);
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (description.isInstrument);
}

TEST (PluginDescription, OffersAStereoInputAndTwoStereoOutputs)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    struct ExpectedBus
    {
        bool isInput;
        int index;
        const char* name;
    };

    // Each row is one bus the instance must expose. The loop checks that each is named as listed,
    // is stereo by default and currently, and is enabled.
    const ExpectedBus expected[] = { { true, 0, "Main Input" }, { false, 0, "Main Output" }, { false, 1, "Output 2" } };

    // The counts are asserted first, so a missing or extra bus stops the test before the loop
    // looks buses up by index.
    ASSERT_EQ (instance.getBusCount (true), 1);
    ASSERT_EQ (instance.getBusCount (false), 2);

    for (const auto& bus : expected)
    {
        // Tags any failure inside the loop with the bus it concerns.
        SCOPED_TRACE (bus.name);
        const auto* actual = instance.getBus (bus.isInput, bus.index);
        ASSERT_NE (actual, nullptr);
        EXPECT_EQ (actual->getName(), bus.name);
        EXPECT_EQ (actual->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (actual->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (actual->isEnabled());
    }

    // Neither side may grow, so a host cannot add a bus to the fixed layout checked above.
    EXPECT_FALSE (instance.canAddBus (true));
    EXPECT_FALSE (instance.canAddBus (false));
}

TEST (PluginDescription, TakesMidiAndReturnsNone)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    EXPECT_TRUE (plugin->getInstance().acceptsMidi());
    EXPECT_FALSE (plugin->getInstance().producesMidi());

    // Notes, a controller and a pitch bend in; nothing may come back.
    plugin->prepare (48000.0, 512);
    // The events fall at several points within 4096 samples and use channels 1, 2 and 16. So MIDI
    // off channel 1, and a controller and a pitch bend as well as notes, all have to produce no
    // output MIDI.
    testhost::RenderRequest request;
    request.numSamples = 4096;
    request.midi = { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) },
                     { 700, juce::MidiMessage::controllerEvent (1, 7, 64) },
                     { 1500, juce::MidiMessage::noteOff (1, 36) },
                     { 2000, juce::MidiMessage::pitchWheel (2, 9000) },
                     { 3000, juce::MidiMessage::noteOn (16, 60, (juce::uint8) 1) } };

    const auto result = plugin->render (request);
    EXPECT_EQ (result.midiOut.getNumEvents(), 0);
}

TEST (PluginDescription, ParameterListLeavesOutTheClientsMidiControllersAndBypass)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    // JUCE's VST3 client maps 16 channels of 130 controllers to hidden parameters.
    EXPECT_EQ (plugin->getNumMidiControllerParameters(), 16 * 130);

    // The client's bypass parameter must exist, be findable by its name, and start off.
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (64), "Bypass");
    EXPECT_EQ (plugin->findParameter ("Bypass"), bypass);
    EXPECT_FALSE (plugin->isBypassed());

    // None of the listed parameters may be the bypass or one of the hidden controller parameters,
    // and each must be automatable.
    for (auto* parameter : plugin->getPluginParameters())
    {
        // The name is cut to 64 characters only for the trace. The lookup below uses 1024, so a
        // long name is matched in full.
        SCOPED_TRACE (parameter->getName (64).toStdString());
        EXPECT_NE (parameter, bypass);
        EXPECT_FALSE (parameter->getName (64).startsWith ("MIDI CC"));
        EXPECT_TRUE (parameter->isAutomatable());

        // Every own parameter can be found again by its name, which is also its text ID.
        EXPECT_EQ (plugin->findParameter (parameter->getName (1024)), parameter);
    }
}

// The state a host saves with its project, and the host's bypass.

#include "HostTestSupport.h"
#include "PluginState.h"

namespace
{
// Saves one instance's host state and loads it into a second. The test passes when the second
// reports the same processor bytes as the saved state's processor part, and the same value for
// every parameter.
TEST (HostState, RestoresIntoAFreshInstanceUnchanged)
{
    auto source = hosttest::createPlugin();
    auto destination = hosttest::createPlugin();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);

    const auto saved = source->getState();
    // Takes the component's share of the host state, then cuts it into the processor's bytes and
    // the client's private data.
    const auto component = testhost::state::splitComponentState (testhost::state::componentStateFromHostState (saved));

    // JUCE's client puts its own data (the bypass) behind the processor's bytes.
    EXPECT_TRUE (component.hasPrivateData);
    // A fresh instance is not bypassed, so the private data records 0.
    EXPECT_EQ (testhost::state::bypassFromPrivateData (component.privateData), 0);

    destination->setState (saved);
    // Byte-for-byte equality shows that restoring neither drops nor adds anything to the
    // processor's state.
    EXPECT_EQ (destination->getProcessorState(), component.processorBytes);

    const auto sourceParameters = source->getPluginParameters();
    const auto destinationParameters = destination->getPluginParameters();
    ASSERT_EQ (sourceParameters.size(), destinationParameters.size());

    // Parameters are paired by index, so both instances must list them in the same order; the
    // name, up to 64 characters, labels a mismatch.
    for (size_t i = 0; i < sourceParameters.size(); ++i)
        EXPECT_EQ (sourceParameters[i]->getValue(), destinationParameters[i]->getValue()) << sourceParameters[i]->getName (64);
}

TEST (HostState, CarriesTheBypass)
{
    auto source = hosttest::createPlugin();
    auto destination = hosttest::createPlugin();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);

    ASSERT_TRUE (source->setBypassed (true));
    const auto saved = source->getState();
    const auto component = testhost::state::splitComponentState (testhost::state::componentStateFromHostState (saved));
    // The bypass travels in the private data, here as 1, and setState below reads it back from
    // there.
    EXPECT_EQ (testhost::state::bypassFromPrivateData (component.privateData), 1);

    destination->setState (saved);
    EXPECT_TRUE (destination->isBypassed());
}

TEST (ProcessorState, MalformedBytesChangeNothing)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto before = plugin->getProcessorState();

    juce::XmlElement plist ("plist");
    plist.setAttribute ("version", "1.0");

    // A state over 40 bytes is cut to its first half. A shorter one is replaced by a 13-byte
    // header whose length field of 0x40 promises far more than the five bytes that follow it.
    const auto truncated = before.getSize() > 40 ? juce::MemoryBlock (before.getData(), before.getSize() / 2) : juce::MemoryBlock ("VC2!\x40\0\0\0<?xml", 13);

    juce::MemoryBlock garbage (1000);
    // The fixed seed makes the random case the same on every run.
    juce::Random random (42);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // Most cases keep the shape of a four-byte prefix, a 32-bit length and text, and break one
    // part of it. Lengths of all ones or 0x7fffffff overrun the data.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "one byte", juce::MemoryBlock ("V", 1) },
        { "magic and zero length", juce::MemoryBlock ("VC2!\0\0\0\0", 8) },
        { "magic, zero length, one byte", juce::MemoryBlock ("VC2!\0\0\0\0x", 9) },
        { "negative length", juce::MemoryBlock ("VC2!\xff\xff\xff\xff<a/>", 13) },
        { "length beyond the data", juce::MemoryBlock ("VC2!\xff\xff\xff\x7f<a/>", 13) },
        { "another magic", juce::MemoryBlock ("VC3!\x04\0\0\0<a/>\0", 13) },
        { "text that does not parse", juce::MemoryBlock ("VC2!\x05\0\0\0<a <b\0", 14) },
        { "plist root", testhost::state::processorBytesFromXml (plist) },
        { "cut in half", truncated },
        { "random bytes", garbage },
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        plugin->setProcessorState (bytes.getData(), bytes.getSize());
        // The check runs after every case, so a case that half-applied fails here and does not
        // pass its damage on to the next one.
        EXPECT_EQ (plugin->getProcessorState(), before);
    }

    // After every rejected input, the plug-in must still prepare and render plausible samples.
    plugin->prepare (44100.0, 256);
    EXPECT_EQ (hosttest::countImplausible (plugin->renderSilence (1024, 256).main), 0);
}

// A bypassed render must copy the sine input to the main output exactly, even though the note-ons
// are still sent. Blocks of 256, 100 and 1 samples check that uneven block sizes change nothing,
// and output 2 must stay silent.
TEST (Bypass, PassesTheMainInputAndSilencesOutput2)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 256);

    testhost::RenderRequest request;
    request.numSamples = 4096;
    request.blockSizes = { 256, 100, 1 };
    request.input = testhost::InputSignal::sine (330.0, 0.5f);
    request.midi = { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) },
                     { 2000, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) } };

    ASSERT_TRUE (plugin->setBypassed (true));
    const auto bypassed = plugin->render (request);

    EXPECT_EQ (hosttest::maxDifference (bypassed.main, hosttest::renderInput (request.input, 2, 4096, 48000.0)), 0.0f);
    EXPECT_EQ (bypassed.output2.getMagnitude (0, 4096), 0.0f);
    EXPECT_EQ (hosttest::countImplausible (bypassed.output2), 0);
}

TEST (Bypass, TakesEffectFromTheBlockAfterTheChange)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 512);

    testhost::RenderRequest request;
    request.numSamples = 8 * 512;
    request.input = testhost::InputSignal::dc (0.25f);
    // Bypass is switched on before block 2 and off before block 5, so blocks 2 to 4 render
    // bypassed.
    request.beforeBlock = [] (testhost::BlockContext& block)
    {
        if (block.index == 2)
            block.plugin.setBypassed (true);

        if (block.index == 5)
            block.plugin.setBypassed (false);
    };

    const auto result = plugin->render (request);
    const auto input = hosttest::renderInput (request.input, 2, request.numSamples, 48000.0);

    for (int block = 2; block < 5; ++block)
    {
        SCOPED_TRACE (block);
        juce::AudioBuffer<float> main (2, 512), expected (2, 512), output2 (2, 512);

        for (int channel = 0; channel < 2; ++channel)
        {
            // Each slice starts at block * 512; block 3, for example, starts at sample 1536.
            main.copyFrom (channel, 0, result.main, channel, block * 512, 512);
            expected.copyFrom (channel, 0, input, channel, block * 512, 512);
            output2.copyFrom (channel, 0, result.output2, channel, block * 512, 512);
        }

        EXPECT_EQ (hosttest::maxDifference (main, expected), 0.0f);
        EXPECT_EQ (output2.getMagnitude (0, 512), 0.0f);
    }

    // The switch before block 5 must leave the plug-in unbypassed once rendering ends.
    EXPECT_FALSE (plugin->isBypassed());
}
} // namespace

// JUCE's VST3 client, as the build patches it (cmake/patches/), through the real bundle: a stored
// state of any bytes, handed over by a stream of any habit, a block longer than the host prepared
// the plug-in for, parameter changes with several points a block, and a host's questions about
// the MIDI controller mapping with any numbers. Nothing crashes or reads beyond what it was given
// (the AddressSanitizer build shows what would), and the outcome is the documented one.

#include "HostCommandSupport.h"
#include "HostTestSupport.h"
#include "PluginState.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr const char* privateDataIdentifier = "JUCEPrivateData";

/** The processor's bytes of a state: DEFAULT, modified, KickTune 55. */
juce::MemoryBlock processorBytes()
{
    juce::XmlElement xml ("Parameters");
    xml.setAttribute ("PresetName", "DEFAULT");
    xml.setAttribute ("HasPresetBeenModified", "1");
    auto* param = xml.createNewChildElement ("PARAM");
    param->setAttribute ("id", "KickTune");
    param->setAttribute ("value", "55");
    return testhost::state::processorBytesFromXml (xml);
}

/** The client's private data as it writes it: a value tree "JUCEPrivateData" holding "Bypass". */
juce::MemoryBlock privateTree (bool bypass)
{
    juce::ValueTree tree (privateDataIdentifier);
    tree.setProperty ("Bypass", bypass, nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** A component state as the client writes one: the processor's bytes, 8 zero bytes, the private
    data, its size (64 bits) and the identifier. The size written is the data's own unless given. */
juce::MemoryBlock componentState (const juce::MemoryBlock& privateData, std::optional<juce::uint64> writtenSize = {})
{
    juce::MemoryOutputStream out;
    out << processorBytes();
    out.writeInt64 (0);
    out << privateData;
    out.writeInt64 ((juce::int64) writtenSize.value_or (privateData.getSize()));
    out << privateDataIdentifier;
    return out.getMemoryBlock();
}

/** Whether the client is bypassed, as its own private data says (the host's copy of the bypass
    parameter is not refreshed when the component's state is set directly). */
bool clientBypassed (testhost::HostedPlugin& plugin)
{
    const auto component = testhost::state::splitComponentState (testhost::state::componentStateFromHostState (plugin.getState()));
    return testhost::state::bypassFromPrivateData (component.privateData) == 1;
}

double kickTuneOf (testhost::HostedPlugin& plugin)
{
    if (const auto xml = testhost::state::xmlFromProcessorBytes (plugin.getProcessorState()))
        if (const auto* param = xml->getChildByAttribute ("id", "KickTune"))
            return param->getDoubleAttribute ("value");

    return std::nan ("");
}

/** Runs the command-line host; its exit code (-1 when it did not end) and what it printed. */
int runHost (const juce::StringArray& arguments, juce::String& output)
{
    juce::StringArray command { KESTROVE_HOST_CLI };
    command.addArray (arguments);
    juce::ChildProcess child;

    if (! child.start (command))
        return -1;

    output = child.readAllProcessOutput();
    return child.waitForProcessToFinish (120000) ? (int) child.getExitCode() : -1;
}

struct SizeRow
{
    const char* name;
    /** The size written before the identifier, from the private data's true size. */
    std::function<juce::uint64 (juce::uint64 trueSize, juce::uint64 stateSize)> written;
};

const SizeRow sizeRows[] = {
    { "ItsOwn", [] (juce::uint64 size, juce::uint64) { return size; } },
    { "Hex7fffffff", [] (juce::uint64, juce::uint64) { return (juce::uint64) 0x7fffffff; } },
    { "AllOnes", [] (juce::uint64, juce::uint64) { return ~(juce::uint64) 0; } },
    { "TwoToThe63", [] (juce::uint64, juce::uint64) { return (juce::uint64) 1 << 63; } },
    { "TheWholeStates", [] (juce::uint64, juce::uint64 state) { return state; } },
    // The identifier, the size, 8 bytes and the data take 31 bytes more than the data.
    { "OneMoreThanFits", [] (juce::uint64, juce::uint64 state) { return state - 30; } },
    { "Zero", [] (juce::uint64, juce::uint64) { return (juce::uint64) 0; } },
};

class PrivateDataSize : public ::testing::TestWithParam<SizeRow>
{
};

std::string sizeRowName (const ::testing::TestParamInfo<SizeRow>& info)
{
    return info.param.name;
}

void PrintTo (const SizeRow& row, std::ostream* out)
{
    *out << row.name;
}
} // namespace

// The size before the identifier replaced: the command-line host restores the state through JUCE's
// own host and exits well. A size that does not fit reads the state whole, as one without private
// data: the processor's values are restored all the same (its bytes come first, their length
// says where they end).
TEST_P (PrivateDataSize, TheHostRestoresTheStateAndEndsWell)
{
    const auto trueSize = (juce::uint64) privateTree (true).getSize();
    auto state = componentState (privateTree (true));
    const auto written = GetParam().written (trueSize, (juce::uint64) state.getSize());
    state = componentState (privateTree (true), written);

    const auto file = hosttest::temporaryHome().getNonexistentChildFile ("component-state", ".bin", false);
    ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize()));

    juce::String output;
    EXPECT_EQ (runHost ({ "restore", hosttest::bundle().getFullPathName(), file.getFullPathName() }, output), 0) << output;
    file.deleteFile();

    EXPECT_TRUE (output.contains ("<PARAM id=\"KickTune\" value=\"55.0\"/>")) << output;

    for (const auto* report : { "JUCE Assertion failure", "AddressSanitizer", "runtime error:", "LeakSanitizer" })
        EXPECT_FALSE (output.contains (report)) << output;
}

INSTANTIATE_TEST_SUITE_P (Sizes, PrivateDataSize, ::testing::ValuesIn (sizeRows), sizeRowName);

namespace
{
/** Bytes as OutputStream::writeCompressedInt writes a count (a width, then little-endian bytes). */
std::string count (juce::uint32 value)
{
    std::string bytes (1, '\0');

    for (; value > 0; value >>= 8)
    {
        bytes += (char) (value & 0xff);
        ++bytes[0];
    }

    return bytes;
}

std::string name (const std::string& text)
{
    return text + '\0';
}

struct TreeRow
{
    const char* name;
    std::function<std::string()> bytes;
    /** The bypass it gives; every form but the client's own gives none. */
    bool bypass = false;
};

const std::string bypassOn = name ("Bypass") + count (1) + "\x02";

const TreeRow treeRows[] = {
    { "TheClientsOwn", [] { return name (privateDataIdentifier) + count (1) + bypassOn + count (0); }, true },
    // ValueTree reserves a slot per child it is told of, at once.
    { "ChildCountOf2Pow31Minus1", [] { return name (privateDataIdentifier) + count (1) + bypassOn + count (0x7fffffff); } },
    // It recurses once per level: a million levels in 4 MB.
    { "AMillionLevels",
      []
      {
          std::string bytes = name (privateDataIdentifier) + count (1) + bypassOn + count (1);

          for (int level = 0; level < 1000000; ++level)
              bytes += name ("a") + count (0) + count (1);

          return bytes + name ("a") + count (0) + count (0);
      } },
    // A value that is an array of 2^31 - 1 elements, read one by one when no bytes are left.
    { "ArrayOf2Pow31Minus1", [] { return name (privateDataIdentifier) + count (1) + name ("Bypass") + count (5) + "\x07" + count (0x7fffffff); } },
    { "PropertyCountOf2Pow31Minus1", [] { return name (privateDataIdentifier) + count (0x7fffffff); } },
    { "NameCutShort", [] { return name (privateDataIdentifier) + count (1) + "Bypass\xf0"; } },
    { "NameNotUtf8", [] { return name (privateDataIdentifier) + count (1) + name ("Bypass\xe2") + count (1) + "\x02" + count (0); } },
    { "EmptyName", [] { return name (privateDataIdentifier) + count (1) + name ("") + count (1) + "\x02" + count (0); } },
    { "TextValue", [] { return name (privateDataIdentifier) + count (1) + name ("Bypass") + count (2) + "\x05" + "1" + count (0); } },
    { "ValueLongerThanItsKind", [] { return name (privateDataIdentifier) + count (1) + name ("Bypass") + count (9) + "\x02" + std::string (8, '\x01') + count (0); } },
    { "NegativeCount", [] { return name (privateDataIdentifier) + "\x81\x01"; } },
    { "WidthOf5", [] { return name (privateDataIdentifier) + "\x05\x01\x01\x01\x01\x01"; } },
    { "NoTypeEnd", [] { return std::string ("JUCEPrivate"); } },
};

class PrivateDataForm : public ::testing::TestWithParam<TreeRow>
{
};

std::string treeRowName (const ::testing::TestParamInfo<TreeRow>& info)
{
    return info.param.name;
}

void PrintTo (const TreeRow& row, std::ostream* out)
{
    *out << row.name;
}
} // namespace

// Private data in any form but the client's own reads as data without "Bypass" (so the plug-in is
// not bypassed, as after private data ValueTree cannot read); the processor's state applies.
TEST_P (PrivateDataForm, OnlyTheClientsOwnFormIsRead)
{
    const auto& row = GetParam();
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setBypassed (! row.bypass));

    const auto tree = row.bytes();
    const auto state = componentState (juce::MemoryBlock (tree.data(), tree.size()));
    plugin->setProcessorState (state.getData(), state.getSize());

    EXPECT_EQ (clientBypassed (*plugin), row.bypass);
    EXPECT_EQ (kickTuneOf (*plugin), 55.0);
}

INSTANTIATE_TEST_SUITE_P (Forms, PrivateDataForm, ::testing::ValuesIn (treeRows), treeRowName);

// A host's stream may hand the state over in pieces, with or without telling its size first (the
// client reads a stream that tells it at once, and one that does not in pieces of its own).
TEST (StateStream, PiecesMakeTheWholeState)
{
    const auto state = componentState (privateTree (true));

    for (const bool tellsItsSize : { true, false })
    {
        for (const int piece : { 1, 7, 100, 4096 })
        {
            SCOPED_TRACE (juce::String (piece) + (tellsItsSize ? " bytes a read, size told" : " bytes a read"));
            auto plugin = hosttest::createPlugin();
            ASSERT_NE (plugin, nullptr);

            testhost::StateStream stream;
            stream.piece = piece;
            stream.tellsItsSize = tellsItsSize;
            plugin->setComponentState (state.getData(), state.getSize(), stream);

            EXPECT_EQ (kickTuneOf (*plugin), 55.0);
            EXPECT_TRUE (clientBypassed (*plugin));
        }
    }
}

// A stream that reports more bytes than it gave: nothing is read beyond the client's buffers (the
// AddressSanitizer build would report it), whatever becomes of the state.
TEST (StateStream, ReadsThatOverstateTheirSizeReadNothingBeyondTheBuffers)
{
    // Longer than the client's piece of 4096 bytes.
    juce::MemoryOutputStream padded;
    padded << processorBytes();
    padded.writeRepeatedByte (' ', 10000);
    const auto state = padded.getMemoryBlock();

    for (const bool tellsItsSize : { true, false })
    {
        for (const int overstated : { 1, 4096, 1 << 20 })
        {
            SCOPED_TRACE (juce::String (overstated) + (tellsItsSize ? " more, size told" : " more"));
            auto plugin = hosttest::createPlugin();
            ASSERT_NE (plugin, nullptr);

            testhost::StateStream stream;
            stream.piece = 4096;
            stream.overstated = overstated;
            stream.tellsItsSize = tellsItsSize;
            plugin->setComponentState (state.getData(), state.getSize(), stream);

            plugin->prepare (48000.0, 256);
            EXPECT_EQ (hosttest::countImplausible (plugin->renderSilence (1024, 256).main), 0);
        }
    }
}

// Whole component states with their sizes and bytes changed (seeded, so every run is the same):
// no crash and no report in any build; every value stays finite and in its range, and the
// plug-in plays on.
TEST (ComponentState, FuzzedStatesNeverCrash)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto valid = componentState (privateTree (true));
    const auto processorSize = processorBytes().getSize();
    const auto sizeField = valid.getSize() - std::strlen (privateDataIdentifier) - 8;
    std::mt19937_64 random (20261214);

    const auto between = [&random] (size_t low, size_t high) { return low + (size_t) (random() % (high - low + 1)); };

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock state (valid);
        auto* bytes = static_cast<juce::uint8*> (state.getData());

        const auto writeSize = [&] (juce::uint64 size) { std::memcpy (bytes + sizeField, &size, sizeof (size)); };

        switch (round % 7)
        {
            case 0: // the private data's size: any 64 bits, of any magnitude
                writeSize (random() >> (random() % 64));
                break;

            case 1: // the private data's size near its own, and near the state's
                writeSize ((juce::uint64) (int) between (0, 80) - 40 + (round % 2 == 0 ? privateTree (true).getSize() : state.getSize()));
                break;

            case 2: // the processor's length field
            {
                const auto length = (juce::uint32) random();
                std::memcpy (bytes + 4, &length, 4);
                break;
            }

            case 3: // bytes of the private data and its framing changed
                for (int i = 0, changes = (int) between (1, 8); i < changes; ++i)
                    bytes[between (processorSize, sizeField + 7)] = (juce::uint8) random();
                break;

            case 4: // bytes changed anywhere
                for (int i = 0, changes = (int) between (1, 8); i < changes; ++i)
                    bytes[between (0, state.getSize() - 1)] = (juce::uint8) random();
                break;

            case 5: // cut short at either end, or noise before the identifier
            {
                const auto cut = between (0, state.getSize());

                if (round % 3 == 0)
                    state.removeSection (0, cut);
                else if (round % 3 == 1)
                    state.setSize (cut);
                else
                    for (size_t i = processorSize; i < sizeField + 8; ++i)
                        bytes[i] = (juce::uint8) random();

                break;
            }

            default: // a private data of noise, of any length
            {
                juce::MemoryBlock noise (between (0, 64));

                for (size_t i = 0; i < noise.getSize(); ++i)
                    static_cast<juce::uint8*> (noise.getData())[i] = (juce::uint8) random();

                state = componentState (noise, round % 2 == 0 ? std::optional<juce::uint64>() : std::optional<juce::uint64> (random() % 256));
                break;
            }
        }

        testhost::StateStream stream;
        stream.tellsItsSize = round % 2 == 0;
        stream.piece = round % 5 == 0 ? (int) between (1, 64) : 0;
        plugin->setComponentState (state.getData(), state.getSize(), stream);
    }

    // The processor's own values (the host's copies are not refreshed by the component's state).
    const auto xml = testhost::state::xmlFromProcessorBytes (plugin->getProcessorState());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 36);

    for (const auto* param : xml->getChildIterator())
        EXPECT_TRUE (std::isfinite (param->getDoubleAttribute ("value", std::nan ("")))) << param->toString();

    plugin->prepare (48000.0, 256);
    const auto result = plugin->renderSilence (4096, 256);
    EXPECT_EQ (hosttest::countImplausible (result.main), 0);
    EXPECT_EQ (hosttest::countImplausible (result.output2), 0);
}

// A block longer than the host prepared the plug-in for (VST3 forbids it): its outputs are cleared
// and the blocks around it play as ever; a parameter change that comes with it still applies.
TEST (OversizedBlock, IsClearedAndTheBlocksAroundItPlay)
{
    auto plugin = hosttest::createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 256);

    testhost::RenderRequest request;
    request.beyondPreparedMaximum = true;
    request.blockSizes = { 256, 1024, 256, 8192, 256 };
    request.numSamples = 256 + 1024 + 256 + 8192 + 256;
    request.input = testhost::InputSignal::sine (220.0, 0.5f);
    request.midi = { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) },
                     { 300, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) },
                     { 1300, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) } };
    request.beforeBlock = [] (testhost::BlockContext& block)
    {
        if (block.index == 1)
            block.plugin.setParameter ("KickTune", 80.0);
    };

    const auto result = plugin->render (request);
    ASSERT_EQ (result.numBlocks, 5);

    const auto level = [] (const juce::AudioBuffer<float>& bus, int start, int length)
    {
        return bus.getNumChannels() > 0 ? bus.getMagnitude (start, length) : 0.0f;
    };

    for (const auto& [start, length] : { std::pair { 256, 1024 }, std::pair { 1536, 8192 } })
    {
        SCOPED_TRACE (start);
        EXPECT_EQ (level (result.main, start, length), 0.0f);
        EXPECT_EQ (level (result.output2, start, length), 0.0f);
    }

    // The blocks the host may send: the input passes (ducked, with the kick), the kick sounds.
    for (const auto start : { 0, 1280, 9728 })
    {
        SCOPED_TRACE (start);
        EXPECT_GT (level (result.main, start, 256), 0.01f);
    }

    EXPECT_GT (level (result.output2, 1280, 256), 0.01f);
    EXPECT_EQ (hosttest::countImplausible (result.main), 0);
    EXPECT_EQ (hosttest::countImplausible (result.output2), 0);
    EXPECT_NEAR (kickTuneOf (*plugin), 80.0, 1.0e-3);
}

namespace
{
constexpr int pointsBlock = 512;
constexpr int pointsBlocks = 240; // 2.56 s at 48 kHz: a kick has died away to silence long before
constexpr int tuneBlock = 2;

using BlockPoints = std::map<int, std::vector<testhost::ParameterPoint>>;

/** "Output 2" (the dry kick, channel 0) of blocks of silence sent through the plug-in's own
    IAudioProcessor::process, each block with the points given for it. */
juce::AudioBuffer<float> kickOfRawBlocks (const BlockPoints& trigger, const BlockPoints& tune)
{
    auto plugin = hosttest::createPlugin();

    if (plugin == nullptr)
        return {};

    plugin->prepare (48000.0, pointsBlock);
    const auto triggerId = plugin->getVstParameterId ("Trigger");
    const auto tuneId = plugin->getVstParameterId ("KickTune");
    EXPECT_NE (triggerId, 0u);
    EXPECT_NE (tuneId, 0u);

    juce::AudioBuffer<float> kick (1, pointsBlock * pointsBlocks);

    for (int block = 0; block < pointsBlocks; ++block)
    {
        std::vector<testhost::ParameterQueue> changes;

        for (const auto& [id, points] : { std::pair { triggerId, &trigger }, std::pair { tuneId, &tune } })
            if (const auto found = points->find (block); found != points->end())
                changes.push_back ({ id, found->second });

        const auto result = plugin->processRaw (pointsBlock, changes);

        if (result.output2.getNumChannels() == 0)
        {
            ADD_FAILURE() << "no \"Output 2\"";
            return {};
        }

        kick.copyFrom (0, block * pointsBlock, result.output2, 0, 0, pointsBlock);
    }

    return kick;
}

struct PointsRow
{
    const char* name;
    /** The points of "Trigger", by block. */
    BlockPoints trigger;
    /** The blocks whose first sample fires a kick. */
    std::vector<int> kickBlocks;
};

BlockPoints heldOnFrom (int first)
{
    // A host that sends the held value again in every block, twice.
    BlockPoints points { { first, { { 10, 1.0 } } } };

    for (int block = first + 1; block < pointsBlocks; ++block)
        points[block] = { { 0, 1.0 }, { 300, 1.0 } };

    return points;
}

const PointsRow pointsRows[] = {
    { "PulseWithinOneBlock", { { 4, { { 10, 1.0 }, { 200, 0.0 } } } }, { 4 } },
    { "PulseEndingOnTheBlocksLastSample", { { 4, { { 10, 1.0 }, { 511, 0.0 } } } }, { 4 } },
    { "PulseAcrossTwoBlocks", { { 4, { { 10, 1.0 } } }, { 5, { { 200, 0.0 } } } }, { 4 } },
    { "RiseWithoutFall", { { 4, { { 10, 1.0 } } } }, { 4 } },
    { "OneHeldOverManyBlocks", heldOnFrom (4), { 4 } },
    // A host that draws the pulse's edges as ramps, point by point.
    { "PulseDrawnAsRamps",
      { { 4, { { 10, 0.25 }, { 20, 0.5 }, { 30, 0.75 }, { 40, 1.0 }, { 50, 0.75 }, { 60, 0.5 }, { 70, 0.25 }, { 80, 0.0 } } } },
      { 4 } },
    { "PulsesInTwoBlocks", { { 4, { { 10, 1.0 }, { 200, 0.0 } } }, { 150, { { 0, 1.0 }, { 1, 0.0 } } } }, { 4, 150 } },
};

class ParameterPoints : public ::testing::TestWithParam<PointsRow>
{
};

std::string pointsRowName (const ::testing::TestParamInfo<PointsRow>& info)
{
    return info.param.name;
}

void PrintTo (const PointsRow& row, std::ostream* out)
{
    *out << row.name;
}
} // namespace

// A host sending sample-accurate automation: every point of a block reaches the parameter, in
// order. Each rise of "Trigger" to 1 after a return to 0 fires one kick, on the first sample of
// its block; the same kick, sample for sample, as one fired by a single point at the block's
// start. "KickTune", sent three points in one block, ends the block on its last point.
TEST_P (ParameterPoints, EveryPointReachesTheParameterInOrder)
{
    const auto& row = GetParam();
    const BlockPoints tunePoints { { tuneBlock, { { 0, 0.2 }, { 100, 0.9 }, { 400, 0.5 } } } };
    const auto kick = kickOfRawBlocks (row.trigger, tunePoints);
    ASSERT_EQ (kick.getNumSamples(), pointsBlock * pointsBlocks);

    // The same kicks, each from one point at its block's start and one in the next block.
    BlockPoints single;

    for (const auto block : row.kickBlocks)
    {
        single[block] = { { 0, 1.0 } };
        single[block + 1] = { { 0, 0.0 } };
    }

    const auto expected = kickOfRawBlocks (single, { { tuneBlock, { { 0, 0.5 } } } });
    ASSERT_EQ (expected.getNumSamples(), kick.getNumSamples());

    std::vector<juce::int64> starts;

    for (const auto block : row.kickBlocks)
        starts.push_back ((juce::int64) block * pointsBlock);

    EXPECT_EQ (hosttest::onsets (expected), starts);
    EXPECT_EQ (hosttest::onsets (kick), starts);
    EXPECT_EQ (hosttest::maxDifference (kick, expected), 0.0f);
    EXPECT_EQ (kick.getMagnitude (kick.getNumSamples() - pointsBlock, pointsBlock), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Rows, ParameterPoints, ::testing::ValuesIn (pointsRows), pointsRowName);

namespace
{
struct MappingRow
{
    const char* name;
    int bus, channel, controller;
    /** Whether the controller maps to a parameter: its own, "MIDI CC <channel>|<controller>". */
    bool answers;
};

const MappingRow mappingRows[] = {
    { "FirstControllerOfTheFirstChannel", 0, 0, 0, true },
    { "ModWheelOfChannel3", 0, 2, 1, true },
    { "LastControllerOfTheLastChannel", 0, 15, 129, true },
    // The controller one past the last (the VST3 validator asks it).
    { "Controller130", 0, 0, 130, false },
    { "Controller130OfTheLastChannel", 0, 15, 130, false },
    { "ControllerMinus1", 0, 1, -1, false },
    { "Controller32767", 0, 0, 32767, false },
    { "ControllerMinus32768", 0, 0, -32768, false },
    { "Channel16", 0, 16, 0, false },
    { "ChannelMinus1", 0, -1, 0, false },
    { "Channel32767", 0, 32767, 0, false },
    { "ChannelMinus32768", 0, -32768, 0, false },
    { "ChannelAndController32767", 0, 32767, 32767, false },
    // The plug-in has one event bus.
    { "Bus1", 1, 0, 0, false },
    { "BusMinus1", -1, 0, 0, false },
    { "BusIntMax", INT_MAX, 3, 7, false },
    { "BusIntMin", INT_MIN, 3, 7, false },
};

class MidiMapping : public ::testing::TestWithParam<MappingRow>
{
};

std::string mappingRowName (const ::testing::TestParamInfo<MappingRow>& info)
{
    return info.param.name;
}

void PrintTo (const MappingRow& row, std::ostream* out)
{
    *out << row.name;
}
} // namespace

// A host asks the edit controller (created from the module's factory and connected to its
// component, as a host does) which parameter a MIDI controller drives. Any bus, channel or
// controller outside the mapping's 1 x 16 x 130 answers kResultFalse; the others answer with
// their own parameter. The calls run in the command-line host, in a process of its own: a crash
// fails the row, as does an answer that never came.
TEST_P (MidiMapping, AnswersOnlyForTheControllersItMaps)
{
    const auto& row = GetParam();
    std::string output;
    const auto exitCode = hosttest::runCommand ({ KESTROVE_HOST_CLI, "midi-mapping", hosttest::bundle().getFullPathName(),
                                                  juce::String (row.bus), juce::String (row.channel), juce::String (row.controller) },
                                                output);

    EXPECT_EQ (exitCode, 0) << output;
    hosttest::expectNoReports (output);

    const auto question = "bus " + std::to_string (row.bus) + " channel " + std::to_string (row.channel)
                          + " controller " + std::to_string (row.controller) + ": ";
    const auto expected = question + (row.answers ? "kResultTrue id " : "kResultFalse\n");
    const auto at = output.find (expected);
    ASSERT_NE (at, std::string::npos) << output;

    if (row.answers)
    {
        const auto line = output.substr (at, output.find ('\n', at) - at);
        const auto title = "\"MIDI CC " + std::to_string (row.channel) + "|" + std::to_string (row.controller) + "\"";
        EXPECT_NE (line.find (title), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, MidiMapping, ::testing::ValuesIn (mappingRows), mappingRowName);

/*
 * Checks how EffectProcessor cuts a host block into kernel calls. SpyKernel records each process
 * call with the MIDI status bytes it was handed since the previous call, and writes 0.5 into every
 * channel it is given. render builds a fresh SpyProcessor with one stereo input and two stereo
 * outputs, feeds it one block with messages at given positions, and returns the recorded calls.
 * stretches builds the matching list, two calls per stretch: bus 0 with the MIDI, then bus 1 with
 * none. Further tests check that the host gets no MIDI back, that channels the kernel never sees
 * are zeroed, and that the play head's transport reaches the kernel.
 */
#include "engine/kernel/DSPKernel.h"
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/processor/EffectProcessor.h"
#include "presets/PresetManager.h"
#include "resources/Resources.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
/** Records what the processor asks of its kernel, and writes a marker into every channel it gets. */
class SpyKernel : public FilterDSPKernel
{
public:
    struct Call
    {
        std::uint64_t count;
        std::uint64_t start;
        int bus;
        std::vector<int> midiStatuses; // MIDI handed over since the previous render call

        bool operator== (const Call& other) const
        {
            return count == other.count && start == other.start && bus == other.bus && midiStatuses == other.midiStatuses;
        }
    };

    SpyKernel() : FilterDSPKernel (1, 2) { bindParameterList (std::make_unique<TamrelKestroveParameterList>()); }

    // Recording before clearing ties each call to the MIDI since the previous call, so the bus 1
    // call that follows bus 0 in the same stretch always records none.
    void process (std::uint64_t count, std::uint64_t start, int bus) override
    {
        calls.push_back ({ count, start, bus, pendingMidi });
        pendingMidi.clear();

        // Writes only [start, start + count) and skips null channels, so a test can tell which
        // samples the kernel reached.
        for (auto* channel : outputBuses[(size_t) bus].channels)
            if (channel != nullptr)
                for (std::uint64_t i = start; i < start + count; ++i)
                    channel[i] = 0.5f;
    }

    // Keeps only the first byte of each message, its status.
    void handleMidi (const std::uint8_t* data, int, std::int64_t) override { pendingMidi.push_back (data[0]); }
    void setParameterImmediate (int, float) override {}
    void beforeStateChange() override {}

    std::vector<Call> calls;
    std::vector<int> pendingMidi;
};

class SpyProcessor : public EffectProcessor
{
public:
    // spy refers to the kernel that was handed to the base as a unique_ptr; the static_cast holds
    // because that kernel was made as a SpyKernel.
    SpyProcessor()
        : EffectProcessor (std::make_unique<SpyKernel>(), "spy",
                           std::make_unique<PresetManager> ("kvtpx", factoryPresetArchive(), "Default",
                                                            std::make_unique<PresetParser>()),
                           BusesProperties()
                               .withInput ("Main Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output 2", juce::AudioChannelSet::stereo(), true)),
          spy (static_cast<SpyKernel&> (*kernel))
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    SpyKernel& spy;
};

struct Event
{
    int position;
    int status;
};

using Calls = std::vector<SpyKernel::Call>;

/** Expected calls for stretches [start, end) with the MIDI each one starts with. */
Calls stretches (std::initializer_list<std::tuple<int, int, std::vector<int>>> list)
{
    Calls calls;

    for (const auto& [start, end, midi] : list)
    {
        // E.g. {100, 300, {0x90}} gives a count of 200 from start 100 on bus 0 with 0x90, then the
        // same stretch on bus 1 with no MIDI.
        calls.push_back ({ (std::uint64_t) (end - start), (std::uint64_t) start, 0, midi });
        calls.push_back ({ (std::uint64_t) (end - start), (std::uint64_t) start, 1, {} });
    }

    return calls;
}

// A fresh processor each time, prepared with the block's own size, so the returned calls belong to
// this block alone.
Calls render (int numSamples, const std::vector<Event>& events, juce::MidiBuffer* midiOut = nullptr)
{
    SpyProcessor processor;
    auto* kernel = &processor.spy;
    processor.prepareToPlay (44100.0, numSamples);

    // JUCE lays inputs and outputs over the same channels, so four channels cover one stereo input
    // and two stereo outputs.
    juce::AudioBuffer<float> buffer (4, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;

    for (const auto& e : events)
        midi.addEvent (juce::MidiMessage (e.status, 60, 100), e.position);

    processor.processBlock (buffer, midi);

    // Copied after processBlock, so the caller sees what the processor left in the host's buffer.
    if (midiOut != nullptr)
        *midiOut = midi;

    return kernel->calls;
}
} // namespace

TEST (BlockProcessing, NoteEventsCutTheBlockIntoStretches)
{
    struct Case
    {
        const char* what;
        int numSamples;
        std::vector<Event> events;
        Calls expected;
    };

    // A controller never cuts a stretch but rides along with the next call, a note at 500 in a
    // 64-sample block is expected at 63, and one at −20 at 0. No stretch is longer than 4096: with
    // a note at 10 in 9000 samples the cuts fall at 10, 4106, 8202 and 9000. An empty block makes
    // no call.
    const Case cases[] = {
        { "no MIDI", 512, {}, stretches ({ { 0, 512, {} } }) },
        { "note-on 100, note-off 300", 512, { { 100, 0x90 }, { 300, 0x80 } },
          stretches ({ { 0, 100, {} }, { 100, 300, { 0x90 } }, { 300, 512, { 0x80 } } }) },
        { "note-on at 0", 512, { { 0, 0x91 } }, stretches ({ { 0, 512, { 0x91 } } }) },
        { "two note-ons at 200", 512, { { 200, 0x90 }, { 200, 0x92 } },
          stretches ({ { 0, 200, {} }, { 200, 512, { 0x90, 0x92 } } }) },
        { "a controller does not cut", 512, { { 150, 0xb0 } }, stretches ({ { 0, 512, { 0xb0 } } }) },
        { "controller then note", 512, { { 150, 0xb0 }, { 400, 0x90 } },
          stretches ({ { 0, 400, { 0xb0 } }, { 400, 512, { 0x90 } } }) },
        { "note on the last sample", 64, { { 63, 0x90 } }, stretches ({ { 0, 63, {} }, { 63, 64, { 0x90 } } }) },
        { "note beyond the block", 64, { { 500, 0x90 } }, stretches ({ { 0, 63, {} }, { 63, 64, { 0x90 } } }) },
        { "note before the block", 64, { { -20, 0x90 } }, stretches ({ { 0, 64, { 0x90 } } }) },
        { "one sample", 1, { { 0, 0x90 } }, stretches ({ { 0, 1, { 0x90 } } }) },
        { "longer than the kernel's buffers", 8192, {}, stretches ({ { 0, 4096, {} }, { 4096, 8192, {} } }) },
        { "one past the buffers", 4097, { { 4000, 0x90 } },
          stretches ({ { 0, 4000, {} }, { 4000, 4097, { 0x90 } } }) },
        { "a long stretch after a note", 9000, { { 10, 0x90 } },
          stretches ({ { 0, 10, {} }, { 10, 4106, { 0x90 } }, { 4106, 8202, {} }, { 8202, 9000, {} } }) },
        { "empty block", 0, {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (render (c.numSamples, c.events), c.expected) << c.what;
}

TEST (BlockProcessing, TheHostGetsNoMidiBack)
{
    juce::MidiBuffer midi;
    render (256, { { 10, 0x90 }, { 20, 0xb0 } }, &midi);
    // The processor takes the MIDI it was given and hands the host an empty buffer.
    EXPECT_TRUE (midi.isEmpty());
}

TEST (BlockProcessing, ChannelsNothingWritesAreCleared)
{
    SpyProcessor processor;

    // A mono main bus with a six-channel "Output 2": the kernel gets the main channel and the
    // first two of "Output 2", whatever the main bus's width.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::create5point1());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (44100.0, 64);

    // Seven channels: the larger of one input and the one-plus-six outputs.
    juce::AudioBuffer<float> buffer (7, 64);

    for (int c = 0; c < 7; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), std::numeric_limits<float>::quiet_NaN(), 64);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 10), 0.5f); // main output, written by the kernel
    EXPECT_EQ (buffer.getSample (1, 10), 0.5f); // "Output 2", first channel
    EXPECT_EQ (buffer.getSample (2, 10), 0.5f); // "Output 2", second channel

    for (int c = 3; c < 7; ++c)
        EXPECT_EQ (buffer.getSample (c, 10), 0.0f) << c; // the rest of "Output 2": nothing writes it
}

TEST (BlockProcessing, TheTransportReachesTheKernel)
{
    SpyProcessor processor;
    auto* kernel = &processor.spy;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (4, 64);
    juce::MidiBuffer midi;

    // TestPlayHead.set takes the tempo, position, play state and time in samples that the checks
    // below read back from the kernel.
    playHead.set (133.0, 17.5, true, 4410);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (kernel->tempo, 133.0);
    EXPECT_EQ (kernel->position, 17.5);
    EXPECT_TRUE (kernel->playing);
    EXPECT_EQ (kernel->timeInSamples, 4410.0);

    // A host that reports nothing leaves the last values.
    playHead.transport.reportsPosition = false;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (kernel->tempo, 133.0);
    EXPECT_TRUE (kernel->playing);
}

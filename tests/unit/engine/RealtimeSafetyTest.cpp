/*
 * Counts heap allocations while processBlock runs through changing block sizes, MIDI, automation
 * and transport, and expects none. A second test confirms that the counter registers allocations
 * at all, so a count of zero from the first test means something. Both tests skip when the
 * allocation hooks are not built in.
 */
#include "engine/processor/KestroveProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (RealtimeSafety, ProcessBlockAllocatesNothing)
{
    if (! allocationcounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are not built into sanitizer builds";

    KestroveProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);

    // 4097 samples fit the largest block size listed below, and every block is a view onto this
    // storage, so the loop creates no buffers of its own.
    juce::AudioBuffer<float> buffer (4, 4097);
    juce::MidiBuffer midi;
    // Reserving MIDI storage ahead of time keeps addEvent inside the counted loop from growing the
    // buffer.
    midi.ensureSize (4096);
    buffer.clear();

    setPlainValue (processor, "MidiNotes", 1.0f);
    playHead.set (120.0, 0.0, true);
    processor.processBlock (buffer, midi); // the first block asks the message thread for its housekeeping

    auto& parameters = processor.getParameters();
    // The sizes include the edge cases of 0, 1 and 4097 samples; 200 blocks cycle through all six
    // sizes.
    const int blockSizes[] = { 64, 512, 1, 4097, 0, 333 };
    double ppq = 0.0;

    // Allocations are counted from here until finish is called.
    allocationcounter::Scope scope;

    for (int block = 0; block < 200; ++block)
    {
        const int n = blockSizes[block % 6];
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 4, n);

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), n / 2);
        midi.addEvent (juce::MidiMessage::noteOff (1, 36), n - 1);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 0);

        // Automation and transport changes, as a host makes them on the audio thread: tempo and
        // play state, a loop the position wraps in, a position that stalls or goes missing.
        parameters[block % parameters.size()]->setValueNotifyingHost ((float) (block % 7) / 6.0f);
        // Parameter 0 flips between its extremes on every block, on top of the rotating automation
        // above.
        parameters[0]->setValueNotifyingHost (block % 2 == 0 ? 1.0f : 0.0f);
        // The tempo drops to 90 on every 50th block, and the transport stops on each block where
        // block % 40 is 39.
        playHead.set (block % 50 == 0 ? 90.0 : 120.0, ppq, block % 40 != 39);
        // From block 100 onward the host reports a loop from beat 0.5 to beat 1.5.
        playHead.transport.looping = block >= 100;
        playHead.transport.loopPoints = juce::AudioPlayHead::LoopPoints { 0.5, 1.5 };
        // The position goes missing on every 11th block.
        playHead.transport.reportsPosition = block % 11 != 10;

        processor.processBlock (view, midi);

        // The position stalls on blocks where block % 7 is 3; otherwise it advances n / 48000
        // seconds at 2 beats per second (120 bpm).
        if (block % 7 != 3)
            ppq += n / 48000.0 * 2.0;

        // Once looping is on, the position wraps into the loop; for example, 1.6 becomes 0.5 +
        // fmod(1.1, 1.0) = 0.6.
        if (block >= 100 && ppq >= 1.5)
            ppq = 0.5 + std::fmod (ppq - 0.5, 1.0);
    }

    EXPECT_EQ (scope.finish(), 0u);
}

TEST (RealtimeSafety, TheCounterSeesAllocations)
{
    if (! allocationcounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are not built into sanitizer builds";

    allocationcounter::Scope scope;
    // A vector of 100 ints and a string too long for inline storage, doubled afterwards, each need
    // the heap, so at least two allocations are expected.
    auto vector = std::make_unique<std::vector<int>> (100);
    juce::String text ("made on the heap, long enough to leave any small buffer");
    text += text;
    EXPECT_GE (scope.finish(), 2u);
}

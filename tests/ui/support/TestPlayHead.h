/*
 * Drives a processor's processBlock from a test with silent blocks, while a fake play head reports
 * a running 4/4 transport. AudioDriver installs the play head and prepares the processor in its
 * constructor. It advances the transport after each block and removes the play head in its
 * destructor.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace uitest
{
/** A transport that plays at 120 bpm from the start and moves on by each block it is asked for. */
struct PlayingTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (samples);
        return info;
    }

    void advance (int numSamples, double sampleRate)
    {
        samples += numSamples;
        // At 120 bpm a quarter note lasts half a second, so ppq grows by seconds times 2. For
        // example, 512 samples at 48000 Hz add about 0.0213.
        ppq += (double) numSamples / sampleRate * 2.0;
    }

    double ppq = 0.0;
    juce::int64 samples = 0;
};

/** Plays blocks of silence through a processor on the calling thread. */
struct AudioDriver
{
    // The buffer has as many channels as the larger of the input and output counts, so
    // processBlock can read and write every channel in place.
    explicit AudioDriver (juce::AudioProcessor& p, double rate = 48000.0, int blockSize = 512)
        : processor (p), sampleRate (rate), buffer (p.getTotalNumInputChannels() > p.getTotalNumOutputChannels()
                                                       ? p.getTotalNumInputChannels()
                                                       : p.getTotalNumOutputChannels(),
                                                   blockSize)
    {
        processor.setPlayHead (&transport);
        processor.prepareToPlay (rate, blockSize);
    }

    // The play head is cleared so the processor keeps no pointer to the transport once it is
    // destroyed.
    ~AudioDriver() { processor.setPlayHead (nullptr); }

    void play (int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            transport.advance (buffer.getNumSamples(), sampleRate);
        }
    }

    juce::AudioProcessor& processor;
    double sampleRate;
    PlayingTransport transport;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace uitest

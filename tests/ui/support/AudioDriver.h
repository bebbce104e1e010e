#pragma once

#include "tests/support/TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace uitest
{
/** Plays blocks of silence through a processor on the calling thread, with a transport that plays
    at 120 bpm from the start and moves on by each block. */
struct AudioDriver
{
    explicit AudioDriver (juce::AudioProcessor& p, double rate = 48000.0, int blockSize = 512)
        : processor (p), sampleRate (rate), buffer (p.getTotalNumInputChannels() > p.getTotalNumOutputChannels()
                                                       ? p.getTotalNumInputChannels()
                                                       : p.getTotalNumOutputChannels(),
                                                   blockSize)
    {
        transport.sampleRate = rate;
        processor.setPlayHead (&transport);
        processor.prepareToPlay (rate, blockSize);
    }

    ~AudioDriver() { processor.setPlayHead (nullptr); }

    void play (int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            transport.advance (buffer.getNumSamples());
        }
    }

    juce::AudioProcessor& processor;
    double sampleRate;
    TestPlayHead transport;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace uitest

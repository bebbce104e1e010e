#pragma once

#include "tests/support/TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace uitest
{
/** Plays blocks through a processor on the calling thread (silence, unless an input is given), with
    a transport that plays at 120 bpm from the start and moves on by each block. */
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
            if (input != nullptr)
                input (buffer);
            midi.clear();
            processor.processBlock (buffer, midi);
            transport.advance (buffer.getNumSamples());
        }
    }

    /** Fills the input channels of each block, after it is cleared. */
    std::function<void (juce::AudioBuffer<float>&)> input;

    juce::AudioProcessor& processor;
    double sampleRate;
    TestPlayHead transport;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace uitest

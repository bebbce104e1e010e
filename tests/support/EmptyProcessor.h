#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    A processor that does nothing, with the buses it is given: the baseline that the benchmarks and
    the empty plug-in time the host's own share with, and a holder of parameters for tests.
*/
class EmptyProcessor : public juce::AudioProcessor
{
public:
    explicit EmptyProcessor (const BusesProperties& buses = {}, juce::String processorName = "Empty")
        : juce::AudioProcessor (buses), name (std::move (processorName))
    {
    }

    /** Kestrove's buses: stereo in and out, and "Output 2". */
    static BusesProperties kestroveBuses()
    {
        return BusesProperties()
            .withInput ("Main Input", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output 2", juce::AudioChannelSet::stereo(), true);
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const juce::String name;
};

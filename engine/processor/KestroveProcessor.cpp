#include "engine/processor/KestroveProcessor.h"

KestroveProcessor::KestroveProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Main Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output 2", juce::AudioChannelSet::stereo(), true))
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KestroveProcessor();
}

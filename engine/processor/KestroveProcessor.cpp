/*
 * Builds this product's processor: a stereo main input, a stereo main output and a second stereo
 * output bus, all enabled by default. The EffectProcessor base gets the product kernel, the
 * identifier and a preset manager fed by the factory preset archive. createPluginFilter is the
 * entry JUCE calls to make each instance, and the editor comes from createKestroveEditor.
 */
#include "engine/processor/KestroveProcessor.h"

#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "presets/PresetManager.h"
#include "presets/PresetParser.h"
#include "resources/Resources.h"

#include <memory>

juce::AudioProcessor::BusesProperties KestroveProcessor::kestroveBuses()
{
    return juce::AudioProcessor::BusesProperties()
        .withInput ("Main Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output 2", juce::AudioChannelSet::stereo(), true);
}

KestroveProcessor::KestroveProcessor()
    : EffectProcessor (std::make_unique<TamrelKestroveDSPKernel>(), "dovirizadaro",
                       std::make_unique<PresetManager> ("kvtpx", factoryPresetArchive(), "Default",
                                                        std::make_unique<PresetParser>()),
                       kestroveBuses())
{
}

juce::AudioProcessorEditor* KestroveProcessor::createEditor()
{
    return createKestroveEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KestroveProcessor();
}

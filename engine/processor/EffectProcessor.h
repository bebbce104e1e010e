#pragma once

#include "engine/processor/PluginProcessor.h"

/** A processor that renders its buses through a FilterDSPKernel's channel tables. */
class EffectProcessor : public PluginProcessor
{
public:
    /** The kernel must be a FilterDSPKernel with a table entry per bus. */
    EffectProcessor (FilterDSPKernel* kernelToOwn, std::string identifier, PresetManager* presetManagerToOwn,
                     const BusesProperties& buses);

    void renderRange (juce::AudioBuffer<float>& buffer, juce::int64 count, juce::int64 startSample) override;

private:
    FilterDSPKernel& filterKernel;
};

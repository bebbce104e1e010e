#pragma once

#include "engine/processor/PluginProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** A processor that renders its buses through a FilterDSPKernel's channel tables. */
class EffectProcessor : public PluginProcessor
{
public:
    /** The kernel must be a FilterDSPKernel with a table entry per bus. */
    EffectProcessor (std::unique_ptr<FilterDSPKernel> kernelToOwn, std::string identifier,
                     std::unique_ptr<PresetManager> presetManagerToOwn, const BusesProperties& buses);

    void renderRange (juce::AudioBuffer<float>& buffer, juce::int64 count, juce::int64 startSample) override;

    /** The framework's notice of a new bus layout: the channel map is worked out again. */
    void processorLayoutsChanged() override;

private:
    /** Where each channel handed to the kernel lies in the block's buffer, per bus; -1 where the
        kernel gets no channel. Worked out on the audio thread after a layout change, or when a
        block's buffer has another width, without allocating. */
    using BusMap = std::array<int, FilterDSPKernel::maxChannelsPerBus>;

    void mapChannels (int bufferChannels);

    FilterDSPKernel& filterKernel;
    std::vector<BusMap> inputMap, outputMap;
    int mappedBufferChannels = -1;
    std::atomic<bool> layoutChanged { true };
};

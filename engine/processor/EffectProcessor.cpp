/*
 * Maps the block buffer's channels into the filter kernel's per-bus channel pointer tables, then
 * runs the kernel once per output bus. processorLayoutsChanged only raises an atomic flag.
 * renderRange, on the audio thread, rebuilds both maps through mapChannels when that flag is set
 * or when the buffer's width differs from the last mapping, then writes the pointers into the
 * kernel's buses before processing. The maps are sized once in the constructor from the kernel's
 * bus tables, so remapping never resizes them.
 */
#include "engine/processor/EffectProcessor.h"

EffectProcessor::EffectProcessor (std::unique_ptr<FilterDSPKernel> kernelToOwn, std::string identifier,
                                  std::unique_ptr<PresetManager> presetManagerToOwn, const BusesProperties& buses)
    : PluginProcessor (std::move (kernelToOwn), std::move (identifier), std::move (presetManagerToOwn), buses),
      // The base holds the kernel that was handed over, a FilterDSPKernel.
      filterKernel (static_cast<FilterDSPKernel&> (*kernel)),
      inputMap (filterKernel.inputBuses.size()),
      outputMap (filterKernel.outputBuses.size())
{
}

void EffectProcessor::processorLayoutsChanged()
{
    layoutChanged.store (true);
}

void EffectProcessor::mapChannels (int bufferChannels)
{
    auto indexOf = [this, bufferChannels] (bool isInput, int bus, int channel)
    {
        const int index = getChannelIndexInProcessBlockBuffer (isInput, bus, channel);
        // A channel the framework places outside this buffer maps to -1, so the kernel gets a null
        // pointer rather than one past the buffer's channels.
        return index >= 0 && index < bufferChannels ? index : -1;
    };

    // Main output channels beyond the main input were cleared with the block (processBlock).
    const int mainOutputChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    // The main output hands the kernel only the channels that both the bus and the kernel's table
    // hold: a mono main output gives 1.
    const int kernelChannels = juce::jmin (mainOutputChannels, FilterDSPKernel::maxChannelsPerBus);

    for (int bus = 0; bus < (int) inputMap.size(); ++bus)
    {
        const int busChannels = bus < getBusCount (true) ? getChannelCountOfBus (true, bus) : 0;

        for (int channel = 0; channel < FilterDSPKernel::maxChannelsPerBus; ++channel)
            inputMap[(size_t) bus][(size_t) channel] = channel < busChannels ? indexOf (true, bus, channel) : -1;
    }

    // The main output's channels are the kernel's; the other output buses get their own first
    // two, so a stereo "Output 2" carries the kick on both channels behind a mono main bus too.
    for (int bus = 0; bus < (int) outputMap.size(); ++bus)
    {
        const int busChannels = bus < getBusCount (false) ? getChannelCountOfBus (false, bus) : 0;
        // Only bus 0 is capped by kernelChannels; every other output bus hands over as many
        // channels as it has, up to the table's width.
        const int handed = bus == 0 ? juce::jmin (kernelChannels, busChannels) : busChannels;

        for (int channel = 0; channel < FilterDSPKernel::maxChannelsPerBus; ++channel)
            outputMap[(size_t) bus][(size_t) channel] = channel < handed ? indexOf (false, bus, channel) : -1;
    }

    // Kept so renderRange remaps when a later block's buffer has another channel count.
    mappedBufferChannels = bufferChannels;
}

void EffectProcessor::renderRange (juce::AudioBuffer<float>& buffer, juce::int64 count, juce::int64 startSample)
{
    const int numChannels = buffer.getNumChannels();

    // The exchange clears the flag in the same step, so a layout notice that arrives while
    // mapChannels runs sets it again and is picked up on the next call.
    if (layoutChanged.exchange (false) || numChannels != mappedBufferChannels)
        mapChannels (numChannels);

    auto pointerAt = [&buffer] (int index) { return index >= 0 ? buffer.getWritePointer (index) : nullptr; };

    for (size_t bus = 0; bus < inputMap.size(); ++bus)
        for (size_t channel = 0; channel < (size_t) FilterDSPKernel::maxChannelsPerBus; ++channel)
            filterKernel.inputBuses[bus].channels[channel] = pointerAt (inputMap[bus][channel]);

    for (size_t bus = 0; bus < outputMap.size(); ++bus)
        for (size_t channel = 0; channel < (size_t) FilterDSPKernel::maxChannelsPerBus; ++channel)
            filterKernel.outputBuses[bus].channels[channel] = pointerAt (outputMap[bus][channel]);

    // Each pass renders one output bus's channels for count samples from startSample, with every
    // bus's pointers already in place.
    for (int bus = 0; bus < (int) filterKernel.outputBuses.size(); ++bus)
        kernel->process ((std::uint64_t) count, (std::uint64_t) startSample, bus);
}

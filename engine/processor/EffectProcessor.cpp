#include "engine/processor/EffectProcessor.h"

EffectProcessor::EffectProcessor (FilterDSPKernel* kernelToOwn, std::string identifier,
                                  PresetManager* presetManagerToOwn, const BusesProperties& buses)
    : PluginProcessor (kernelToOwn, std::move (identifier), presetManagerToOwn, buses),
      filterKernel (*kernelToOwn)
{
}

void EffectProcessor::renderRange (juce::AudioBuffer<float>& buffer, juce::int64 count, juce::int64 startSample)
{
    const int numChannels = buffer.getNumChannels();
    auto channelPointer = [this, &buffer, numChannels] (bool isInput, int bus, int channel) -> float*
    {
        const int index = getChannelIndexInProcessBlockBuffer (isInput, bus, channel);
        return index >= 0 && index < numChannels ? buffer.getWritePointer (index) : nullptr;
    };

    // Main output channels beyond the main input were cleared with the block (processBlock).
    const int mainOutputChannels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    const int kernelChannels = juce::jmin (mainOutputChannels, FilterDSPKernel::maxChannelsPerBus);

    for (int bus = 0; bus < (int) filterKernel.inputBuses.size(); ++bus)
    {
        auto& table = filterKernel.inputBuses[(size_t) bus];
        const int busChannels = bus < getBusCount (true) ? getChannelCountOfBus (true, bus) : 0;

        for (int channel = 0; channel < FilterDSPKernel::maxChannelsPerBus; ++channel)
            table.channels[channel] = channel < busChannels ? channelPointer (true, bus, channel) : nullptr;
    }

    // The main output's channels are the kernel's; the other output buses get their own first
    // two, so a stereo "Output 2" carries the kick on both channels behind a mono main bus too.
    for (int bus = 0; bus < (int) filterKernel.outputBuses.size(); ++bus)
    {
        auto& table = filterKernel.outputBuses[(size_t) bus];
        const int busChannels = bus < getBusCount (false) ? getChannelCountOfBus (false, bus) : 0;
        const int handed = bus == 0 ? juce::jmin (kernelChannels, busChannels) : busChannels;

        for (int channel = 0; channel < FilterDSPKernel::maxChannelsPerBus; ++channel)
            table.channels[channel] = channel < handed ? channelPointer (false, bus, channel) : nullptr;
    }

    for (int bus = 0; bus < (int) filterKernel.outputBuses.size(); ++bus)
        kernel->process ((std::uint64_t) count, (std::uint64_t) startSample, bus);
}

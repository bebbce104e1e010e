#pragma once

// Header-only, so that the unit and UI tests share it without a library.

#include <juce_audio_processors/juce_audio_processors.h>

/** Sets the preset's modified mark as a host's project does: the processor's own state restored
    with "HasPresetBeenModified" set so. The parameters and the current preset stay. */
inline void restoreModifiedMark (juce::AudioProcessor& processor, bool modified)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
    {
        xml->setAttribute ("HasPresetBeenModified", modified ? 1 : 0);
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }
}

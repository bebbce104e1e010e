#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace testhost
{
/** Writes a buffer as a 32-bit float WAV file (replacing the file). Returns an error text, or
    an empty string on success.
*/
juce::String writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);

/** Reads a WAV or AIFF file into buffer and its rate (Hz) into sampleRate. Returns an error
    text, or an empty string on success.
*/
juce::String readAudioFile (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate);
} // namespace testhost

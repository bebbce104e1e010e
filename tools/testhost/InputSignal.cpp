/*
 * Builds and plays the test input a render feeds to the plug-in. The static makers each set a kind
 * plus only the fields that kind reads, and fill() later switches on the kind to write samples.
 * Every kind is computed from the absolute sample position passed in, so a caller can fill
 * consecutive blocks in any size without tracking phase or read offsets itself. Copies of a
 * sample-buffer signal share one immutable buffer.
 */
#include "InputSignal.h"

#include <cmath>

namespace testhost
{
// Same as a default-constructed signal, whose kind starts as silence.
InputSignal InputSignal::silence()
{
    return {};
}

InputSignal InputSignal::dc (float newLevel)
{
    InputSignal signal;
    signal.kind = Kind::dc;
    signal.level = newLevel;
    return signal;
}

InputSignal InputSignal::sine (double frequencyHz, float amplitude)
{
    InputSignal signal;
    signal.kind = Kind::sine;
    signal.frequency = frequencyHz;
    signal.level = amplitude;
    return signal;
}

InputSignal InputSignal::samples (juce::AudioBuffer<float> source)
{
    InputSignal signal;
    signal.kind = Kind::samples;
    // The buffer is moved into a shared, const holder, so copying the signal never copies the
    // audio.
    signal.buffer = std::make_shared<const juce::AudioBuffer<float>> (std::move (source));
    return signal;
}

InputSignal InputSignal::generated (Generator function)
{
    InputSignal signal;
    signal.kind = Kind::generated;
    signal.generator = std::move (function);
    return signal;
}

// Only the channel range [firstChannel, firstChannel + numChannels) and its first numSamples
// samples are written; other channels keep their contents.
void InputSignal::fill (juce::AudioBuffer<float>& destination, int firstChannel, int numChannels,
                        juce::int64 startSample, int numSamples, double sampleRate) const
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* out = destination.getWritePointer (firstChannel + channel);

        switch (kind)
        {
            case Kind::silence:
                juce::FloatVectorOperations::clear (out, numSamples);
                break;

            case Kind::dc:
                juce::FloatVectorOperations::fill (out, level, numSamples);
                break;

            // Example: 1000 Hz at 48000 Hz gives a step of 2π/48; position 48 wraps to phase 0,
            // whichever block it falls in. Wrapping with fmod keeps the argument to sin small at
            // large positions.
            case Kind::sine:
            {
                // Phase from the absolute position, so that block boundaries leave no seams.
                const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;

                for (int i = 0; i < numSamples; ++i)
                    out[i] = level * (float) std::sin (std::fmod (step * (double) (startSample + i), juce::MathConstants<double>::twoPi));

                break;
            }

            case Kind::samples:
            {
                // Extra channels repeat the last source channel: filling channel 3 from a
                // 2-channel buffer reads channel 1. A buffer with no channels gives -1, which the
                // check below turns into silence.
                const auto sourceChannel = juce::jmin (channel, buffer->getNumChannels() - 1);
                const auto available = (juce::int64) buffer->getNumSamples();

                for (int i = 0; i < numSamples; ++i)
                {
                    const auto position = startSample + i;
                    // Positions before 0 or past the buffer's end yield 0, so playback runs once
                    // from sample 0 and then goes quiet.
                    out[i] = (sourceChannel >= 0 && position >= 0 && position < available)
                                 ? buffer->getSample (sourceChannel, (int) position)
                                 : 0.0f;
                }

                break;
            }

            case Kind::generated:
                for (int i = 0; i < numSamples; ++i)
                    out[i] = generator (channel, startSample + i, sampleRate);

                break;
        }
    }
}
} // namespace testhost

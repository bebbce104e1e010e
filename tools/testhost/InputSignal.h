#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

namespace testhost
{
/** The audio a render feeds into the plug-in's main input: silence, a constant, a sine, the
    samples of an audio file, or any function of channel and sample position.
*/
class InputSignal
{
public:
    /** A function giving the sample of a channel at an absolute sample position and rate (Hz). */
    using Generator = std::function<float (int channel, juce::int64 sample, double sampleRate)>;

    /** Silence (the default). */
    InputSignal() = default;

    /** Silence. */
    static InputSignal silence();

    /** A constant level on every channel (any float, NaN and infinities included). */
    static InputSignal dc (float level);

    /** A sine of frequencyHz at the given peak amplitude, the same on every channel. */
    static InputSignal sine (double frequencyHz, float amplitude = 0.5f);

    /** The samples of a buffer from sample 0 on, then silence; channels beyond the buffer's
        repeat its last channel. The buffer is played as it is, at whatever rate the host runs.
    */
    static InputSignal samples (juce::AudioBuffer<float> buffer);

    /** Any function of channel, sample position and sample rate. */
    static InputSignal generated (Generator generator);

    /** Writes numSamples from absolute position startSample into channels [firstChannel,
        firstChannel + numChannels) of destination, from its sample 0.
    */
    void fill (juce::AudioBuffer<float>& destination, int firstChannel, int numChannels,
               juce::int64 startSample, int numSamples, double sampleRate) const;

    /** True when the signal is silence. */
    bool isSilence() const noexcept { return kind == Kind::silence; }

private:
    enum class Kind
    {
        silence,
        dc,
        sine,
        samples,
        generated
    };

    Kind kind = Kind::silence;
    float level = 0.0f;
    double frequency = 0.0;
    std::shared_ptr<const juce::AudioBuffer<float>> buffer;
    Generator generator;
};
} // namespace testhost

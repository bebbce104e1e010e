/*
 * Writes buffers as 32-bit float WAV files and reads files in JUCE's basic formats into float
 * buffers; both return an error text, empty on success.
 */
#include "WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace testhost
{
juce::String writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    if (buffer.getNumChannels() <= 0)
        return "nothing to write to " + file.getFullPathName();

    // Deleted first because JUCE's file output stream appends to an existing file instead of
    // truncating it.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return "cannot write " + file.getFullPathName();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) buffer.getNumChannels(),
                                                                          32, {}, 0));
    if (writer == nullptr)
        return "cannot create a WAV writer for " + file.getFullPathName();

    // Released only once the writer exists; if creating it failed, the unique_ptr still deletes
    // the stream.
    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        return "writing " + file.getFullPathName() + " failed";

    return {};
}

juce::String readAudioFile (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return "cannot read audio file " + file.getFullPathName();

    // AudioBuffer sizes are int, so longer files are refused before the casts below.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return "audio file too long: " + file.getFullPathName();

    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Reads the whole file into the start of the buffer, every channel included.
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    return {};
}
} // namespace testhost

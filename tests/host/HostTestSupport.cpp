/*
 * Helpers shared by the host tests: a snapshot of a folder tree, plug-in instances created from
 * the shared host, and read-only checks on rendered buffers. The checks count implausible samples,
 * measure the largest difference between two buffers, render an input by itself and find where
 * Output 2 starts sounding after silence.
 */
#include "HostTestSupport.h"

#include <cmath>
#include <limits>

namespace hosttest
{
// Recursive: each path is relative to root and maps to true for a folder.
std::map<std::string, bool> listTree (const juce::File& root)
{
    std::map<std::string, bool> tree;

    // Hidden entries included: the settings live under .config.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        tree[entry.getFile().getRelativePathFrom (root).toStdString()] = entry.isDirectory();

    return tree;
}

std::unique_ptr<testhost::HostedPlugin> createPlugin()
{
    juce::String error;
    auto plugin = pluginHost().createPlugin (error);

    // The failure is recorded but the test goes on, so callers must still check for null.
    if (plugin == nullptr)
        ADD_FAILURE() << "cannot create the plug-in: " << error;

    return plugin;
}

int countImplausible (const juce::AudioBuffer<float>& buffer)
{
    int count = 0;

    // The check is written as a negated less-than so that NaN also counts, because every
    // comparison with NaN is false. Infinity counts as well.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (const auto sample = buffer.getSample (channel, i); ! (std::abs (sample) < implausibleLevel))
                ++count;

    return count;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // A shape mismatch returns infinity, which fails any tolerance check.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();

    float largest = 0.0f;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto difference = std::abs (a.getSample (channel, i) - b.getSample (channel, i));

            // NaN or infinity in either buffer ends the scan at once with infinity.
            if (! std::isfinite (difference))
                return std::numeric_limits<float>::infinity();

            largest = std::max (largest, difference);
        }
    }

    return largest;
}

juce::AudioBuffer<float> renderInput (const testhost::InputSignal& input, int numChannels,
                                      juce::int64 numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (numChannels, (int) numSamples);
    // Every channel is filled from sample 0 over the full length, at the given rate.
    input.fill (buffer, 0, numChannels, 0, (int) numSamples, sampleRate);
    return buffer;
}

std::vector<juce::int64> onsets (const juce::AudioBuffer<float>& output2)
{
    std::vector<juce::int64> result;
    const float* data = output2.getReadPointer (0);
    bool silent = true;

    // Because silent starts true, a nonzero first sample is an onset at 0. For example, 0, 0, x,
    // y, 0, z gives onsets 2 and 5, and only channel 0 is read.
    for (int i = 0; i < output2.getNumSamples(); ++i)
    {
        if (silent && data[i] != 0.0f)
            result.push_back (i);

        silent = data[i] == 0.0f;
    }

    return result;
}
} // namespace hosttest

#pragma once

#include "HostedPlugin.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hosttest
{
/** The built bundle under test. */
juce::File bundle();

/** The host that scanned the bundle (created once per test process, after JUCE started). */
const testhost::PluginHost& pluginHost();

/** The temporary home folder of this test process. */
juce::File temporaryHome();

/** Every file and folder under the temporary home when the process started, before the bundle
    was loaded: relative path -> true for a folder.
*/
const std::map<std::string, bool>& homeAtStart();

/** Lists every file and folder under a folder: relative path -> true for a folder. */
std::map<std::string, bool> listTree (const juce::File& root);

/** A new instance wrapped by the host; null after reporting a test failure. */
std::unique_ptr<testhost::HostedPlugin> createPlugin();

/** The byte glibc writes into freed heap memory in this test process; fresh allocations get its
    complement, so every float in memory nobody wrote reads 0x7f7f7f7f (3.4e38).
*/
constexpr int heapPerturbByte = 0x80;

/** A level no output of this plug-in reaches (+120 dBFS); only unwritten memory or a runaway
    does.
*/
constexpr float implausibleLevel = 1.0e6f;

/** Number of samples that are not finite or whose magnitude reaches implausibleLevel. */
int countImplausible (const juce::AudioBuffer<float>& buffer);

/** Largest absolute difference between two buffers of the same shape (infinity when shapes
    differ or a sample is not finite).
*/
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** The input signal rendered by itself, as the main bus would carry it unprocessed. */
juce::AudioBuffer<float> renderInput (const testhost::InputSignal& input, int numChannels,
                                      juce::int64 numSamples, double sampleRate);
/** The samples where a bus (channel 0) starts to sound after exact silence. */
std::vector<juce::int64> onsets (const juce::AudioBuffer<float>& output2);
} // namespace hosttest

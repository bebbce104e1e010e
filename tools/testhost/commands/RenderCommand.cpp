// render <bundle> <scenario.json> <outdir>: outdir/main.wav and outdir/output2.wav.

#include "CommandSupport.h"
#include "Commands.h"
#include "WavFiles.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace testhost::commands
{
namespace
{
// Counts non-finite samples over all channels and takes the peak of the absolute values of the
// finite ones only, so a NaN cannot hide or inflate the peak. An empty buffer reports peak 0.
void printBusSummary (const char* name, const juce::AudioBuffer<float>& buffer)
{
    int nonFinite = 0;
    float peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (! std::isfinite (samples[i]))
                ++nonFinite;
            else
                peak = std::max (peak, std::abs (samples[i]));
        }
    }

    std::cout << name << ": " << buffer.getNumChannels() << " ch, " << buffer.getNumSamples()
              << " samples, peak " << peak << ", non-finite samples " << nonFinite << "\n";
}
} // namespace

// Loads the scenario, opens the plug-in, creates the output folder, renders, and writes both
// output buses as float WAV files at the scenario's sample rate. The first step that fails returns
// exitFailure, and no summary is printed after a failure.
int runRender (const juce::StringArray& args)
{
    if (args.size() < 3)
        return exitUsage;

    Scenario scenario;

    if (! loadScenarioOrReport (args[1], scenario))
        return exitFailure;

    const auto opened = openPlugin (args[0]);

    if (opened.plugin == nullptr)
        return exitFailure;

    const auto outputFolder = argumentFile (args[2]);

    if (! outputFolder.createDirectory())
    {
        reportError ("cannot create " + outputFolder.getFullPathName());
        return exitFailure;
    }

    const auto result = renderScenario (*opened.plugin, scenario);

    // main.wav is written before output2.wav. If output2.wav fails, main.wav is left on disk.
    for (const auto& [name, buffer] : { std::pair { "main.wav", &result.main }, std::pair { "output2.wav", &result.output2 } })
    {
        // writeFloatWav reports failure as error text, and an empty text means the file was
        // written.
        if (auto error = writeFloatWav (outputFolder.getChildFile (name), *buffer, scenario.sampleRate); error.isNotEmpty())
        {
            reportError (error);
            return exitFailure;
        }
    }

    std::cout << "blocks: " << result.numBlocks << "\n";
    printBusSummary ("main", result.main);
    printBusSummary ("output2", result.output2);
    std::cout << "midi out events: " << result.midiOut.getNumEvents() << "\n";
    return 0;
}
} // namespace testhost::commands

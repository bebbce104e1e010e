// layouts <bundle>: which bus layouts the plug-in accepts.

#include "CommandSupport.h"
#include "Commands.h"

#include <iostream>

namespace testhost::commands
{
// Prints one row for each of the 64 combinations (four sets cubed) of main input, main output and
// second output. The sets are disabled, mono, stereo and 5.1, and each row says whether the hosted
// plug-in's supportsLayout accepts the layout built from them.
int runLayouts (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    const auto opened = openPlugin (args[0]);

    if (opened.plugin == nullptr)
        return exitFailure;

    const juce::AudioChannelSet sets[] = { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(),
                                           juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1() };

    std::cout << "main input\tmain output\toutput 2\taccepted\n";

    for (const auto& input : sets)
        for (const auto& output : sets)
            for (const auto& output2 : sets)
                std::cout << layoutText (input) << "\t" << layoutText (output) << "\t" << layoutText (output2) << "\t"
                          << (opened.plugin->supportsLayout (HostedPlugin::makeLayout (input, output, output2)) ? "yes" : "no")
                          << "\n";

    return 0;
}
} // namespace testhost::commands

// bench <bundle> <scenario.json> [runs] [--baseline <bundle>]: render timing and real-time factor.

#include "CommandSupport.h"
#include "Commands.h"

#include <algorithm>
#include <iostream>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace testhost::commands
{
namespace
{
/** Times runs of a scenario, after one run to warm up; the seconds of each run. */
std::vector<double> timeRenders (HostedPlugin& plugin, const Scenario& scenario, int runs)
{
    renderScenario (plugin, scenario); // warm-up
    std::vector<double> seconds;

    for (int run = 0; run < runs; ++run)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        renderScenario (plugin, scenario);
        seconds.push_back ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
    }

    return seconds;
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}
} // namespace

int runBench (juce::StringArray args)
{
    // --baseline <bundle>: a plug-in that does nothing, hosted the same way; its time is the
    // host's own share of a render, taken off the plug-in's.
    juce::String baselinePath;

    if (const auto flag = args.indexOf ("--baseline"); flag >= 0)
    {
        if (flag + 1 >= args.size())
            return exitUsage;

        baselinePath = args[flag + 1];
        args.removeRange (flag, 2);
    }

    if (args.size() < 2)
        return exitUsage;

    Scenario scenario;

    if (! loadScenarioOrReport (args[1], scenario))
        return exitFailure;

    const auto runs = juce::jmax (1, args.size() > 2 ? args[2].getIntValue() : 5);
    const auto opened = openPlugin (args[0]);

    if (opened.plugin == nullptr)
        return exitFailure;

    OpenedPlugin baseline;

    if (baselinePath.isNotEmpty())
    {
        baseline = openPlugin (baselinePath);

        if (baseline.plugin == nullptr)
            return exitFailure;
    }

   #if defined (__GLIBC__)
    // Each render allocates its result buffers: kept on the heap, they are reused from run to run
    // instead of mapped and faulted in afresh, which only adds noise to the timings.
    mallopt (M_MMAP_THRESHOLD, 1 << 30);
    mallopt (M_TRIM_THRESHOLD, 1 << 30);
   #endif

    // The baseline has none of the plug-in's parameters: it renders the same blocks without them.
    auto baselineScenario = scenario;
    baselineScenario.parameters.clear();

    for (auto& change : baselineScenario.changes)
        change.parameters.clear();

    // The two in turn, a run at a time, so that both see the same load on the machine.
    std::vector<double> times, baselineTimes;

    for (int run = 0; run < runs; ++run)
    {
        times.push_back (timeRenders (*opened.plugin, scenario, 1).front());

        if (baseline.plugin != nullptr)
            baselineTimes.push_back (timeRenders (*baseline.plugin, baselineScenario, 1).front());
    }

    const auto audioSeconds = (double) scenario.numSamples / scenario.sampleRate;
    const auto best = *std::min_element (times.begin(), times.end());
    const auto median = medianOf (times);

    std::cout << "audio: " << audioSeconds << " s in blocks of " << scenario.getMaximumBlockSize() << " at "
              << scenario.sampleRate << " Hz, " << runs << " runs\n"
              << "best: " << best << " s (" << audioSeconds / best << "x real time)\n"
              << "median: " << median << " s (" << audioSeconds / median << "x real time)\n";

    if (baseline.plugin != nullptr)
    {
        const auto baselineBest = *std::min_element (baselineTimes.begin(), baselineTimes.end());
        const auto baselineMedian = medianOf (baselineTimes);
        const auto ownBest = best - baselineBest;
        const auto ownMedian = median - baselineMedian;
        std::cout << "baseline best: " << baselineBest << " s, median: " << baselineMedian << " s\n"
                  << "plug-in's own best: " << ownBest << " s (" << audioSeconds / ownBest << "x real time)\n"
                  << "plug-in's own median: " << ownMedian << " s (" << audioSeconds / ownMedian << "x real time)\n";
    }

    return 0;
}
} // namespace testhost::commands

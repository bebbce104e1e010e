// state-roundtrip <bundle> [scenario.json]: saves a state, restores it into a new instance,
// compares.

#include "CommandSupport.h"
#include "Commands.h"
#include "PluginState.h"

#include <algorithm>
#include <iostream>

namespace testhost::commands
{
int runStateRoundtrip (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    std::optional<Scenario> scenario;
    OpenedPlugin opened;

    if (! openWithScenario (args, scenario, opened))
        return exitFailure;

    auto* source = opened.plugin.get();
    // The second instance comes from the same host as the first and receives only the saved state.
    auto destination = createOrReport (*opened.host);

    // The source is settled with the scenario. The destination is later settled without one, so
    // only the restored state shapes it.
    if (source == nullptr || destination == nullptr || ! settle (*source, scenario))
        return exitFailure;

    const auto saved = source->getState();
    destination->setState (saved);

    if (! settle (*destination, std::nullopt))
        return exitFailure;

    // "before" is the processor part of the saved host state, and "after" is what the destination
    // reports once restored. Their bytes are compared exactly.
    const auto before = state::processorBytesFromHostState (saved);
    const auto after = destination->getProcessorState();
    printProcessorState (before);

    auto sameBytes = before == after;
    std::cout << "processor state after restore: " << after.getSize() << " bytes, "
              << (sameBytes ? "identical" : "DIFFERENT") << "\n";

    int differentValues = 0;
    const auto sourceParameters = source->getPluginParameters();
    const auto destinationParameters = destination->getPluginParameters();

    // Parameters are paired by position up to the shorter list, and any extra ones are not
    // counted. Values are compared for exact float equality.
    for (size_t i = 0; i < std::min (sourceParameters.size(), destinationParameters.size()); ++i)
    {
        if (sourceParameters[i]->getValue() != destinationParameters[i]->getValue())
        {
            ++differentValues;
            std::cout << "parameter " << sourceParameters[i]->getName (1024) << ": "
                      << sourceParameters[i]->getCurrentValueAsText() << " became "
                      << destinationParameters[i]->getCurrentValueAsText() << "\n";
        }
    }

    std::cout << "parameters with other values after restore: " << differentValues << "\n";
    // Returns 0 only when the bytes match and no paired parameter differs.
    return (sameBytes && differentValues == 0) ? 0 : exitFailure;
}
} // namespace testhost::commands

// state <bundle> [scenario.json]: the processor's state after the scenario's settings.

#include "CommandSupport.h"
#include "Commands.h"
#include "PluginState.h"

#include <iostream>

namespace testhost::commands
{
// Opens and settles the plug-in with the optional scenario, then reduces the host state to
// component state. It prints the processor bytes, whether client private data exists, and the
// bypass value read from that data.
int runState (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    OpenedPlugin opened;

    if (! openSettled (args, opened))
        return exitFailure;

    const auto component = state::splitComponentState (state::componentStateFromHostState (opened.plugin->getState()));
    printProcessorState (component.processorBytes);
    std::cout << "client private data: " << (component.hasPrivateData ? "yes" : "no")
              << ", bypass " << state::bypassFromPrivateData (component.privateData) << "\n";
    return 0;
}
} // namespace testhost::commands

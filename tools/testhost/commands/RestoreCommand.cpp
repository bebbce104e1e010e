// restore <bundle> <bytes-file>: the file's bytes as the processor's state, then its state.

#include "CommandSupport.h"
#include "Commands.h"

namespace testhost::commands
{
int runRestore (const juce::StringArray& args)
{
    if (args.size() < 2)
        return exitUsage;

    juce::MemoryBlock bytes;

    if (! argumentFile (args[1]).loadFileAsData (bytes))
    {
        reportError ("cannot read " + args[1]);
        return exitFailure;
    }

    const auto opened = openPlugin (args[0]);

    if (opened.plugin == nullptr)
        return exitFailure;

    opened.plugin->setProcessorState (bytes.getData(), bytes.getSize());
    printProcessorState (opened.plugin->getProcessorState());
    return 0;
}
} // namespace testhost::commands

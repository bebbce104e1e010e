// A plug-in that does nothing, with Kestrove's buses: hosted the same way, it times the host's
// own share of a render, which a timing of the real bundle has subtracted.

#include "tests/support/EmptyProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyProcessor (EmptyProcessor::kestroveBuses(), "Kestrove Empty");
}

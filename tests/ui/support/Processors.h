#pragma once

#include "engine/processor/PluginProcessor.h"

#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace uitest
{
/** The product's processor, as a host creates it. */
inline std::unique_ptr<PluginProcessor> makeProductProcessor()
{
    std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    auto* processor = dynamic_cast<PluginProcessor*> (created.get());

    if (processor == nullptr)
        return nullptr;

    created.release();
    return std::unique_ptr<PluginProcessor> (processor);
}

/** The plain value of one of a processor's host parameters (either processor). */
inline float plainValue (PluginProcessor& processor, const juce::String& parameterId)
{
    auto* p = processor.parameterState.getParameter (parameterId);
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : -1.0e9f;
}

/** Sets a host parameter from its plain value, as host automation does. */
inline void setPlainValue (PluginProcessor& processor, const juce::String& parameterId, float plain)
{
    if (auto* p = processor.parameterState.getParameter (parameterId))
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
}
} // namespace uitest

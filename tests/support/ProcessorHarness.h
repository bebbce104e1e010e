#pragma once

#include "TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Sets a host parameter of a processor from its plain value, telling the listeners. */
inline void setPlainValue (juce::AudioProcessor& processor, const juce::String& parameterId, float plain)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == parameterId)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (plain));
}

/** The plain value of a host parameter. */
inline float getPlainValue (juce::AudioProcessor& processor, const juce::String& parameterId)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == parameterId)
                return ranged->convertFrom0to1 (ranged->getValue());

    return std::numeric_limits<float>::quiet_NaN();
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

/**
    Sets a host parameter to a plain value as the kit's controls do: snapped to the parameter's
    legal values, normalised by its own range and handed to the host, and only when that changes
    the value. Works for float, integer and on/off parameters alike. Returns whether it wrote.
*/
inline bool setHostParameterValue (juce::RangedAudioParameter* hostParameter, float plainValue)
{
    if (hostParameter == nullptr || std::isnan (plainValue))
        return false;

    const float normalised = hostParameter->convertTo0to1 (plainValue);

    if (hostParameter->getValue() == normalised)
        return false;

    hostParameter->setValueNotifyingHost (normalised);
    return true;
}

/** The plain value a host parameter holds now. */
inline float hostParameterValue (const juce::RangedAudioParameter& hostParameter)
{
    return hostParameter.convertFrom0to1 (hostParameter.getValue());
}

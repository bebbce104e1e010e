#pragma once

#include "engine/parameters/Parameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** The host parameter of a kernel Parameter, of the kind its unit asks for: integer (unitInteger),
    on/off (unitOnOff) or real (any other). On ordinary values it is what JUCE's AudioParameterInt,
    AudioParameterBool or AudioParameterFloat is with the same range and default: the same
    positions, snapping, steps, default and category, and the Parameter's own texts.

    It differs on purpose where theirs do harm. A normalised value that is not a number, from
    whatever sets it (host automation through the VST3 client, a host's parameter set, the
    editor), leaves the value as it is: JUCE's keep NaN (the state then holds "nan" and the host
    shows "nanHz") or make some integer of it. Infinities and values beyond 0 to 1 are clamped to
    the range's ends, an on/off's too. The text of a NaN position is that of the current value. A
    text typed in the host is read as the control editor reads it (readParameterValueText): text
    that names no value leaves the value as it is, where JUCE's on/off would read "maybe" as off.

    The Parameter must outlive it (its texts are read from it). */
class HostParameter final : public juce::RangedAudioParameter
{
public:
    explicit HostParameter (const Parameter& parameter);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultPosition; }
    bool isDiscrete() const override { return onOff; }
    bool isBoolean() const override { return onOff; }
    juce::String getText (float normalised, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    /** The plain value at a position; an on/off is on from 0.5, as JUCE's reads it. */
    float plainAt (float normalised) const;

    const Parameter& parameter;
    const bool onOff;
    const juce::NormalisableRange<float> range;
    /** The plain value; an on/off keeps the position it was given, as JUCE's does (0.3 is off). */
    std::atomic<float> value;
    const float defaultPosition;
};

/** The host parameter of a kernel Parameter (HostParameter). */
std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const Parameter& parameter);

#include "engine/processor/HostParameters.h"

#include "engine/parameters/TypedValue.h"

#include <cmath>

namespace
{
constexpr float normalisedQuantum = 0.001f;

float quantiseNormalised (float n)
{
    return std::round (n / normalisedQuantum) * normalisedQuantum;
}

/** The range JUCE's class of the parameter's kind has. Integers round as JUCE's do, halves to
    even: "Groove" at 0.5 is 62. A mapped range moves in steps of 0.001 of its position. */
juce::NormalisableRange<float> rangeOf (const Parameter& p)
{
    if (p.unitType == unitOnOff)
        return { 0.0f, 1.0f, 1.0f };

    if (p.unitType == unitInteger)
    {
        juce::NormalisableRange<float> integers {
            (float) (int) p.minimum, (float) (int) p.maximum,
            [] (float start, float end, float v) { return juce::jlimit (start, end, v * (end - start) + start); },
            [] (float start, float end, float v) { return juce::jlimit (0.0f, 1.0f, (v - start) / (end - start)); },
            [] (float start, float end, float v) { return (float) juce::roundToInt (juce::jlimit (start, end, v)); }
        };
        integers.interval = 1.0f;
        return integers;
    }

    if (! p.hasMapping())
        return { p.minimum, p.maximum, 0.0f, 1.0f, false };

    return { p.minimum, p.maximum,
             [from = p.fromNormalised] (float start, float end, float normalised)
             {
                 float value = quantiseNormalised (normalised);
                 from (start, end, &value, 1);
                 return value;
             },
             [to = p.toNormalised] (float start, float end, float value)
             {
                 to (start, end, &value, 1);
                 return quantiseNormalised (value);
             } };
}

/** The default as JUCE's class of the parameter's kind holds it: an integer truncated, an on/off
    on for anything but 0. */
float plainDefaultOf (const Parameter& p)
{
    if (p.unitType == unitOnOff)
        return p.defaultValue != 0.0f ? 1.0f : 0.0f;

    return p.unitType == unitInteger ? (float) (int) p.defaultValue : p.defaultValue;
}
} // namespace

HostParameter::HostParameter (const Parameter& p)
    : juce::RangedAudioParameter (juce::ParameterID (p.name, 1), p.name),
      parameter (p),
      onOff (p.unitType == unitOnOff),
      range (rangeOf (p)),
      value (plainDefaultOf (p)),
      defaultPosition (range.convertTo0to1 (range.snapToLegalValue (plainDefaultOf (p))))
{
}

float HostParameter::getValue() const
{
    return onOff ? value.load() : convertTo0to1 (value.load());
}

void HostParameter::setValue (float newValue)
{
    // JUCE would keep NaN, or round it to an arbitrary integer.
    if (std::isnan (newValue))
        return;

    value = onOff ? juce::jlimit (0.0f, 1.0f, newValue) : convertFrom0to1 (newValue);
}

float HostParameter::plainAt (float normalised) const
{
    return onOff ? (normalised >= 0.5f ? 1.0f : 0.0f) : convertFrom0to1 (normalised);
}

juce::String HostParameter::getText (float normalised, int) const
{
    if (std::isnan (normalised))
        return parameter.valueToText (onOff ? plainAt (value) : value.load());

    return parameter.valueToText (plainAt (normalised));
}

float HostParameter::getValueForText (const juce::String& text) const
{
    // Hosts ask on threads of their own: the reading touches nothing but the text and the
    // parameter's constant description. Text that names no value cannot be refused to a host: it
    // reads as the value the parameter has.
    const auto typed = readParameterValueText (parameter, text.toStdString());

    if (! typed.isValue)
        return getValue();

    return convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, typed.value));
}

std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const Parameter& parameter)
{
    return std::make_unique<HostParameter> (parameter);
}

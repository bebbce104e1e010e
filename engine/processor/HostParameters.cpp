#include "engine/processor/HostParameters.h"

#include "engine/parameters/TypedValue.h"

#include <cmath>
#include <functional>

namespace
{
// JUCE keeps a parameter's value private and changes it only in its private setValue, which an
// override cannot call. An explicit instantiation may name private members (the language exempts
// it from access checks), so these hand out a pointer to the value each class keeps: the
// overrides below then do exactly what JUCE's setValue does for any value that is a number.
template <typename Tag, typename Tag::Member member>
struct PrivateMember
{
    friend typename Tag::Member privateMember (Tag) { return member; }
};

struct FloatValue
{
    using Member = std::atomic<float> juce::AudioParameterFloat::*;
    friend Member privateMember (FloatValue);
};

struct IntValue
{
    using Member = std::atomic<float> juce::AudioParameterInt::*;
    friend Member privateMember (IntValue);
};

struct BoolValue
{
    using Member = std::atomic<float> juce::AudioParameterBool::*;
    friend Member privateMember (BoolValue);
};

template struct PrivateMember<FloatValue, &juce::AudioParameterFloat::value>;
template struct PrivateMember<IntValue, &juce::AudioParameterInt::value>;
template struct PrivateMember<BoolValue, &juce::AudioParameterBool::value>;

/** A text typed in the host, read as the editor's control editor reads it: "1.5s" is 1500 ms,
    "16th" is its step rate. A text that names no value leaves the value as it is: the host cannot
    be told it was refused. Hosts ask on threads of their own: the reading touches nothing but its
    arguments and the parameter's constant description. */
float normalisedValueForText (const juce::RangedAudioParameter& host, const Parameter& parameter, const juce::String& text)
{
    const auto typed = readParameterValueText (parameter, text.toStdString());

    if (! typed.isValue)
        return host.getValue();

    const auto& range = host.getNormalisableRange();
    return host.convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, typed.value));
}

/** A float or integer host parameter (Base) that keeps its value on NaN, shows the current value's
    text for a NaN position and reads typed texts as the control editor does. Tag names the
    value Base keeps; Number is what its texts are made of. */
template <typename Base, typename Tag, typename Number>
class HostNumberParameter final : public Base
{
public:
    using TextOf = std::function<juce::String (Number, int)>;

    template <typename... BaseArguments>
    HostNumberParameter (const Parameter& p, TextOf text, BaseArguments&&... baseArguments)
        : Base (std::forward<BaseArguments> (baseArguments)...),
          parameter (p),
          textOf (std::move (text))
    {
    }

private:
    void setValue (float newValue) override
    {
        // JUCE would keep NaN, or round it to an arbitrary integer.
        if (std::isnan (newValue))
            return;

        this->*privateMember (Tag {}) = this->convertFrom0to1 (newValue);
        this->valueChanged (this->get());
    }

    juce::String getText (float normalised, int length) const override
    {
        return textOf (std::isnan (normalised) ? this->get() : (Number) this->convertFrom0to1 (normalised), length);
    }

    float getValueForText (const juce::String& text) const override
    {
        return normalisedValueForText (*this, parameter, text);
    }

    const Parameter& parameter;
    const TextOf textOf;
};

using HostFloatParameter = HostNumberParameter<juce::AudioParameterFloat, FloatValue, float>;
using HostIntParameter = HostNumberParameter<juce::AudioParameterInt, IntValue, int>;

class HostBoolParameter final : public juce::AudioParameterBool
{
public:
    HostBoolParameter (const juce::ParameterID& id, const juce::String& name, bool defaultValue)
        : juce::AudioParameterBool (id, name, defaultValue,
                                    juce::AudioParameterBoolAttributes().withStringFromValueFunction (textOf))
    {
    }

private:
    /** The framework's own texts. */
    static juce::String textOf (bool on, int) { return on ? TRANS ("On") : TRANS ("Off"); }

    void setValue (float newValue) override
    {
        if (std::isnan (newValue))
            return;

        // JUCE keeps any number here, even beyond 0 to 1; it reads as on from 0.5.
        this->*privateMember (BoolValue {}) = juce::jlimit (0.0f, 1.0f, newValue);
        valueChanged (get());
    }

    juce::String getText (float normalised, int length) const override
    {
        return textOf (std::isnan (normalised) ? get() : normalised >= 0.5f, length);
    }
};

constexpr float normalisedQuantum = 0.001f;

float quantiseNormalised (float n)
{
    return std::round (n / normalisedQuantum) * normalisedQuantum;
}
} // namespace

std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const Parameter& p)
{
    const juce::ParameterID parameterId (p.name, 1);
    const juce::String parameterName (p.name);
    const auto* parameter = &p;

    if (p.unitType == unitInteger)
    {
        const HostIntParameter::TextOf text = [parameter] (int value, int)
        {
            if (parameter->textCallback != nullptr)
                return juce::String (parameter->textCallback (value));

            return juce::String (parameter->valueToText ((float) value));
        };

        return std::make_unique<HostIntParameter> (p, text, parameterId, parameterName, (int) p.minimum, (int) p.maximum,
                                                   (int) p.defaultValue,
                                                   juce::AudioParameterIntAttributes().withStringFromValueFunction (text));
    }

    if (p.unitType == unitOnOff)
        return std::make_unique<HostBoolParameter> (parameterId, parameterName, p.defaultValue != 0.0f);

    juce::NormalisableRange<float> range (p.minimum, p.maximum, 0.0f, 1.0f, false);

    if (p.hasMapping())
    {
        const auto from = p.fromNormalised;
        const auto to = p.toNormalised;

        range = juce::NormalisableRange<float> (
            p.minimum, p.maximum,
            [from] (float start, float end, float normalised)
            {
                float value = quantiseNormalised (normalised);
                from (start, end, &value, 1);
                return value;
            },
            [to] (float start, float end, float value)
            {
                to (start, end, &value, 1);
                return quantiseNormalised (value);
            });
    }

    const HostFloatParameter::TextOf text = [parameter] (float value, int) { return juce::String (parameter->valueToText (value)); };
    return std::make_unique<HostFloatParameter> (p, text, parameterId, parameterName, range, p.defaultValue,
                                                 juce::AudioParameterFloatAttributes().withStringFromValueFunction (text));
}

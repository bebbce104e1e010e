#include "support/KitTestProcessor.h"

#include "presets/PresetManager.h"
#include "presets/PresetParser.h"

#include <array>
#include <utility>

namespace uitest
{
namespace
{
std::string modeText (int index)
{
    static const std::array<std::string, 4> texts { "Sine", "Triangle", "Saw", "Square" };
    return index >= 0 && index < static_cast<int> (texts.size()) ? texts[static_cast<size_t> (index)] : std::string();
}

// Texts of the values 1 to 4: a choice whose first entry is not at 0.
std::string divisionText (int value)
{
    static const std::array<std::string, 4> texts { "One", "Two", "Three", "Four" };
    return value >= 1 && value <= static_cast<int> (texts.size()) ? texts[static_cast<size_t> (value - 1)] : std::string();
}

ParameterSpec range (float minimum, float maximum, int unitType, int flags = 0)
{
    ParameterSpec spec;
    spec.minimum = minimum;
    spec.maximum = maximum;
    spec.unitType = unitType;
    spec.flags = flags;
    return spec;
}

class KitTestParameterList : public ParameterList
{
public:
    KitTestParameterList()
    {
        using namespace KitTestIds;
        byId.resize (static_cast<size_t> (count), nullptr);

        auto modes = range (0, 3, unitInteger, flagUnsmoothed);
        modes.valueToText = modeText;
        auto divisions = range (1, 4, unitInteger, flagUnsmoothed);
        divisions.valueToText = divisionText;

        registerParameter (new Parameter (level, "Level", range (0, 100, unitPercent), 50.0f));
        registerParameter (new Parameter (mix, "Mix", 0.0f, 1.0f, 0.25f, {}, 1.0f));
        registerParameter (new Parameter (mode, "Mode", modes, 1.0f));
        registerParameter (new Parameter (enabled, "Enabled", range (0, 1, unitOnOff, flagUnsmoothed), 0.0f));
        registerParameter (new Parameter (balance, "Balance", -1.0f, 1.0f, 0.0f, {}, 1.0f));
        registerParameter (new Parameter (tune, "Tune", range (20, 100, unitFrequency), 37.0f));
        registerDisplayValue (new ParameterUI (scope, "Scope", KitTestKernel::scopeValueCount));
        registerParameter (new Parameter (hold, "Hold", range (0, 1, unitOnOff, flagUnsmoothed), 0.0f));
        registerParameter (new Parameter (division, "Division", divisions, 2.0f));
        registerParameter (new Parameter (flags, "Flags", range (0, 15, unitInteger, flagUnsmoothed), 0.0f));
        registerParameter (new Parameter (cutoff, "Cutoff", range (20, 20000, unitFrequency), 1000.0f));
        registerParameter (new Parameter (resonance, "Resonance", range (-24, 24, unitDecibels), 0.0f));
        registerParameter (new Parameter (highCutoff, "HighCutoff", range (20, 20000, unitFrequency), 5000.0f));
        registerParameter (new Parameter (highResonance, "HighResonance", range (-24, 24, unitDecibels), 0.0f));
        registerParameter (new Parameter (highEnabled, "HighEnabled", range (0, 1, unitOnOff, flagUnsmoothed), 1.0f));
        registerParameter (new Parameter (amount, "Amount", -400.0f, 400.0f, 0.0f, {}, 1.0f));
        registerParameter (new Parameter (floorLevel, "Floor", range (-90, 0, unitDecibels), -40.0f));
        registerParameter (new Parameter (ceilingLevel, "Ceiling", range (-60, 0, unitDecibels), -10.0f));

        auto integers = [] (float maximum) { return range (0, maximum, unitInteger, flagUnsmoothed); };
        auto onOff = range (0, 1, unitOnOff, flagUnsmoothed);
        auto percent = range (0, 100, unitPercent);

        registerParameter (new Parameter (reverse, "Reverse", onOff, 0.0f));
        registerParameter (new Parameter (sampleLevel, "SampleLevel", range (-60, 12, unitDecibels), 0.0f));
        registerParameter (new Parameter (sampleStart, "SampleStart", percent, 0.0f));
        registerParameter (new Parameter (sampleEnd, "SampleEnd", percent, 100.0f));
        registerParameter (new Parameter (loopStart, "LoopStart", percent, 25.0f));
        registerParameter (new Parameter (loopMode, "LoopMode", integers (2), 0.0f));
        registerParameter (new Parameter (loopSwitch, "LoopSwitch", onOff, 0.0f));
        registerParameter (new Parameter (crossfade, "Crossfade", percent, 0.0f));

        for (int i = 0; i < 16; ++i)
        {
            const auto number = juce::String (i + 1).paddedLeft ('0', 2).toStdString();
            registerParameter (new Parameter (curveValue + i, "CurveValue" + number, 0.0f, 1.0f, 0.5f, {}, 1.0f));
        }
        for (int i = 0; i < 16; ++i)
        {
            const auto number = juce::String (i + 1).paddedLeft ('0', 2).toStdString();
            registerParameter (new Parameter (curveType + i, "CurveType" + number, integers (4), 0.0f));
        }

        registerParameter (new Parameter (attack, "Attack", 0.0f, 1.0f, 0.5f, {}, 1.0f));
        registerParameter (new Parameter (decay, "Decay", 0.0f, 1.0f, 0.5f, {}, 1.0f));
        registerParameter (new Parameter (sustain, "Sustain", 0.0f, 1.0f, 0.5f, {}, 1.0f));
        registerParameter (new Parameter (release, "Release", 0.0f, 1.0f, 0.5f, {}, 1.0f));
        registerParameter (new Parameter (velocity, "Velocity", 0.0f, 1.0f, 1.0f, {}, 1.0f));
        registerParameter (new Parameter (tablePosition, "TablePosition", 0.0f, 100.0f, 0.0f, {}, 1.0f));
        registerParameter (new Parameter (tableShift, "TableShift", -100.0f, 100.0f, 0.0f, {}, 1.0f));
        registerParameter (new Parameter (bend, "Bend", -1.0f, 1.0f, 0.25f, {}, 1.0f));
        registerDisplayValue (new ParameterUI (curveDot, "CurveDot"));
        registerDisplayValue (new ParameterUI (tuner, "Tuner", 4));
    }
};
} // namespace

KitTestKernel::KitTestKernel()
{
    bindParameterList (new KitTestParameterList());
    widenDisplayValues (KitTestIds::level, 1);
    widenDisplayValues (KitTestIds::cutoff, 1);
    widenDisplayValues (KitTestIds::tablePosition, 1);
}

void KitTestKernel::widenDisplayValues (int id, int count)
{
    // A host parameter carries no display values; live values of controls need one. The base
    // kernel owns and delete[]s these arrays, so the new one is handed over the same way.
    auto values = std::make_unique<std::atomic<float>[]> (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t> (i)].store (0.0f);

    delete[] std::exchange (outputValues.at (static_cast<size_t> (id)), values.release());
}

void KitTestKernel::publish (int id, int index, float value)
{
    if (auto* values = outputValues.at (static_cast<size_t> (id)))
        values[index].store (value, std::memory_order_relaxed);
}

void KitTestKernel::setFlag (int id, char flag)
{
    outputFlags.at (static_cast<size_t> (id))->store (flag, std::memory_order_relaxed);
}

//==============================================================================
KitTestProcessor::KitTestProcessor()
    : PluginProcessor (new KitTestKernel(), "kittest", new PresetManager ("kittest", {}, "", new PresetParser()),
                       BusesProperties()
                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

void KitTestProcessor::renderRange (juce::AudioBuffer<float>&, juce::int64 count, juce::int64 startSample)
{
    kernel->process (static_cast<std::uint64_t> (count), static_cast<std::uint64_t> (startSample), 0);
}

juce::RangedAudioParameter& KitTestProcessor::hostParameter (const juce::String& parameterId)
{
    auto* found = parameterState.getParameter (parameterId);
    jassert (found != nullptr);
    return *found;
}

ParameterBase* KitTestProcessor::slot (int id) const
{
    return kernel->getParameterList()->byId.at (static_cast<size_t> (id));
}
} // namespace uitest

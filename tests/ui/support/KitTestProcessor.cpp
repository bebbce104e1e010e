/*
 * Builds the kit test kernel's parameter list, its live values and flag writes, and the processor
 * that wraps them. KitTestParameterList registers every id from level to tuner with its range,
 * unit, flags and default, including three display-only slots. The kernel binds that list and then
 * swaps in one live value each for level, cutoff and tablePosition. Tests write display values
 * through publish and flags through setFlag, both relaxed atomic stores, and renderRange hands the
 * kernel a sample count and start but no audio.
 */
#include "support/KitTestProcessor.h"

#include "presets/PresetManager.h"
#include "presets/PresetParser.h"

#include <array>
#include <memory>
#include <utility>

namespace uitest
{
namespace
{
// Maps a Mode value 0 to 3 to its text; any other index, such as -1 or 4, gives an empty string.
std::string modeText (int index)
{
    static const std::array<std::string, 4> texts { "Sine", "Triangle", "Saw", "Square" };
    return index >= 0 && index < static_cast<int> (texts.size()) ? texts[static_cast<size_t> (index)] : std::string();
}

// Texts of the values 1 to 4: a choice whose first entry is not at 0.
std::string divisionText (int value)
{
    static const std::array<std::string, 4> texts { "One", "Two", "Three", "Four" };
    // Subtracts 1 so value 1 reads "One" from index 0; 0 or 5 fall outside and give an empty
    // string.
    return value >= 1 && value <= static_cast<int> (texts.size()) ? texts[static_cast<size_t> (value - 1)] : std::string();
}

// Sets only the range, unit and flags of a spec; its other fields keep their defaults.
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
        // Sizes the by-id table to one slot per id, 68 in all, before any registration.
        byId.resize (static_cast<size_t> (count));

        // Mode and Division are integer choices with text functions; Division's range starts at 1,
        // so its first entry is not at 0.
        auto modes = range (0, 3, unitInteger, flagUnsmoothed);
        modes.valueToText = modeText;
        auto divisions = range (1, 4, unitInteger, flagUnsmoothed);
        divisions.valueToText = divisionText;

        add (level, "Level", range (0, 100, unitPercent), 50.0f);
        addPlain (mix, "Mix", 0.0f, 1.0f, 0.25f);
        add (mode, "Mode", modes, 1.0f);
        add (enabled, "Enabled", range (0, 1, unitOnOff, flagUnsmoothed), 0.0f);
        addPlain (balance, "Balance", -1.0f, 1.0f, 0.0f);
        add (tune, "Tune", range (20, 100, unitFrequency), 37.0f);
        // Scope is a display-only slot placed between Tune and Hold, with scopeValueCount, six,
        // display values.
        registerDisplayValue (std::make_unique<ParameterUI> (scope, "Scope", KitTestKernel::scopeValueCount));
        add (hold, "Hold", range (0, 1, unitOnOff, flagUnsmoothed), 0.0f);
        add (division, "Division", divisions, 2.0f);
        add (flags, "Flags", range (0, 15, unitInteger, flagUnsmoothed), 0.0f);
        add (cutoff, "Cutoff", range (20, 20000, unitFrequency), 1000.0f);
        add (resonance, "Resonance", range (-24, 24, unitDecibels), 0.0f);
        add (highCutoff, "HighCutoff", range (20, 20000, unitFrequency), 5000.0f);
        add (highResonance, "HighResonance", range (-24, 24, unitDecibels), 0.0f);
        add (highEnabled, "HighEnabled", range (0, 1, unitOnOff, flagUnsmoothed), 1.0f);
        addPlain (amount, "Amount", -400.0f, 400.0f, 0.0f);
        add (floorLevel, "Floor", range (-90, 0, unitDecibels), -40.0f);
        add (ceilingLevel, "Ceiling", range (-60, 0, unitDecibels), -10.0f);

        // Shared specs for the sample view and curve types: integers (2) spans 0 to 2 and integers
        // (4) spans 0 to 4.
        auto integers = [] (float maximum) { return range (0, maximum, unitInteger, flagUnsmoothed); };
        auto onOff = range (0, 1, unitOnOff, flagUnsmoothed);
        auto percent = range (0, 100, unitPercent);

        add (reverse, "Reverse", onOff, 0.0f);
        add (sampleLevel, "SampleLevel", range (-60, 12, unitDecibels), 0.0f);
        add (sampleStart, "SampleStart", percent, 0.0f);
        add (sampleEnd, "SampleEnd", percent, 100.0f);
        add (loopStart, "LoopStart", percent, 25.0f);
        add (loopMode, "LoopMode", integers (2), 0.0f);
        add (loopSwitch, "LoopSwitch", onOff, 0.0f);
        add (crossfade, "Crossfade", percent, 0.0f);

        for (int i = 0; i < 16; ++i)
        {
            // Pads the step number to two digits, so i = 0 gives "CurveValue01" and i = 15
            // "CurveValue16"; ids run from 26 to 41, ending just before curveType at 42.
            const auto number = juce::String (i + 1).paddedLeft ('0', 2).toStdString();
            addPlain (curveValue + i, "CurveValue" + number, 0.0f, 1.0f, 0.5f);
        }
        for (int i = 0; i < 16; ++i)
        {
            const auto number = juce::String (i + 1).paddedLeft ('0', 2).toStdString();
            add (curveType + i, "CurveType" + number, integers (4), 0.0f);
        }

        addPlain (attack, "Attack", 0.0f, 1.0f, 0.5f);
        addPlain (decay, "Decay", 0.0f, 1.0f, 0.5f);
        addPlain (sustain, "Sustain", 0.0f, 1.0f, 0.5f);
        addPlain (release, "Release", 0.0f, 1.0f, 0.5f);
        addPlain (velocity, "Velocity", 0.0f, 1.0f, 1.0f);
        addPlain (tablePosition, "TablePosition", 0.0f, 100.0f, 0.0f);
        addPlain (tableShift, "TableShift", -100.0f, 100.0f, 0.0f);
        addPlain (bend, "Bend", -1.0f, 1.0f, 0.25f);
        // Two display-only slots close the list: CurveDot with no explicit count and Tuner with
        // four values.
        registerDisplayValue (std::make_unique<ParameterUI> (curveDot, "CurveDot"));
        registerDisplayValue (std::make_unique<ParameterUI> (tuner, "Tuner", 4));
    }

private:
    void add (int id, const std::string& name, const ParameterSpec& spec, float defaultValue)
    {
        registerParameter (std::make_unique<Parameter> (id, name, spec, defaultValue));
    }

    /** A plain number without flags. */
    void addPlain (int id, const std::string& name, float minimum, float maximum, float defaultValue)
    {
        // Unlike add, passes no unit or flags, only an empty vector and 1.0f as the last two
        // arguments.
        registerParameter (std::make_unique<Parameter> (id, name, minimum, maximum, defaultValue, std::vector<int>(), 1.0f));
    }
};
} // namespace

KitTestKernel::KitTestKernel()
{
    bindParameterList (std::make_unique<KitTestParameterList>());
    // Runs after bindParameterList has filled outputValues; each call replaces that slot's display
    // values with one zeroed live value.
    widenDisplayValues (KitTestIds::level, 1);
    widenDisplayValues (KitTestIds::cutoff, 1);
    widenDisplayValues (KitTestIds::tablePosition, 1);
}

void KitTestKernel::widenDisplayValues (int id, int count)
{
    // A host parameter carries no display values; live values of controls need one.
    auto values = std::make_unique<std::atomic<float>[]> (static_cast<size_t> (count));
    // Zeroes every value, so a control that reads before any publish sees 0.
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t> (i)].store (0.0f);

    // at throws std::out_of_range for an id past the table; the move assignment frees the slot's
    // previous array.
    outputValues.at (static_cast<size_t> (id)) = std::move (values);
}

void KitTestKernel::publish (int id, int index, float value)
{
    // A slot without display values holds a null pointer, so the write is skipped; index is
    // unchecked and must stay below the slot's count, e.g. below 1 for level or 6 for scope.
    if (auto* values = outputValues.at (static_cast<size_t> (id)).get())
        values[index].store (value, std::memory_order_relaxed);
}

void KitTestKernel::setFlag (int id, char flag)
{
    // Expects the id's slot to own a flag atomic, since it is dereferenced directly.
    outputFlags.at (static_cast<size_t> (id))->store (flag, std::memory_order_relaxed);
}

//==============================================================================
KitTestProcessor::KitTestProcessor()
    : PluginProcessor (std::make_unique<KitTestKernel>(), "kittest",
                       std::make_unique<PresetManager> ("kittest", EmbeddedResource {}, "", std::make_unique<PresetParser>()),
                       BusesProperties()
                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

void KitTestProcessor::renderRange (juce::AudioBuffer<float>&, juce::int64 count, juce::int64 startSample)
{
    // The buffer is not used: the kernel receives only the sample count and start, with 0 as its
    // last argument.
    kernel->process (static_cast<std::uint64_t> (count), static_cast<std::uint64_t> (startSample), 0);
}

juce::RangedAudioParameter& KitTestProcessor::hostParameter (const juce::String& parameterId)
{
    auto* found = parameterState.getParameter (parameterId);
    // An unknown id stops debug builds at this assertion.
    jassert (found != nullptr);
    return *found;
}

ParameterBase* KitTestProcessor::slot (int id) const
{
    // at throws for an id at or past count; the returned pointer stays owned by the parameter
    // list.
    return kernel->getParameterList()->byId.at (static_cast<size_t> (id)).get();
}
} // namespace uitest

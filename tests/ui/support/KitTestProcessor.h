#pragma once

// A small processor for the UI kit's tests, independent of the product: one host parameter of
// every kind the kit's containers and views bind to, and display values that the tests write
// themselves, so controls can be attached to a real parameter tree and read a real kernel.

#include "engine/kernel/DSPKernel.h"
#include "engine/processor/PluginProcessor.h"

#include <memory>
#include <string>

namespace uitest
{
/** Ids (and by-id slots) of the kit test parameters. */
namespace KitTestIds
{
enum : int
{
    level = 0,   ///< "Level": 0 to 100 %, default 50; the kernel also publishes a live value for it
    mix = 1,     ///< "Mix": 0 to 1, default 0.25
    mode = 2,    ///< "Mode": integer 0 to 3 with the texts "Sine", "Triangle", "Saw", "Square"; default 1
    enabled = 3, ///< "Enabled": on/off, default off
    balance = 4, ///< "Balance": -1 to 1, default 0
    tune = 5,    ///< "Tune": 20 to 100 Hz, default 37 (a range that starts above 0)
    scope = 6,   ///< "Scope": display only, six display values
    hold = 7,    ///< "Hold": on/off, default off (the hold of a hold-and-release pad)
    division = 8, ///< "Division": integer 1 to 4 with the texts "One" to "Four"; default 2
    flags = 9,           ///< "Flags": integer 0 to 15, default 0 (four bit flags)
    cutoff = 10,         ///< "Cutoff": 20 to 20000 Hz, default 1000; with a live value (a note number)
    resonance = 11,      ///< "Resonance": -24 to 24 dB, default 0
    highCutoff = 12,     ///< "HighCutoff": 20 to 20000 Hz, default 5000
    highResonance = 13,  ///< "HighResonance": -24 to 24 dB, default 0
    highEnabled = 14,    ///< "HighEnabled": on/off, default on
    amount = 15,         ///< "Amount": -400 to 400, default 0
    floorLevel = 16,     ///< "Floor": -90 to 0 dB, default -40
    ceilingLevel = 17,   ///< "Ceiling": -60 to 0 dB, default -10

    // Sample view: eight parameters.
    reverse = 18,      ///< "Reverse": on/off, default off
    sampleLevel = 19,  ///< "SampleLevel": -60 to 12 dB, default 0
    sampleStart = 20,  ///< "SampleStart": 0 to 100 %, default 0
    sampleEnd = 21,   ///< "SampleEnd": 0 to 100 %, default 100
    loopStart = 22,   ///< "LoopStart": 0 to 100 %, default 25
    loopMode = 23,    ///< "LoopMode": integer 0 to 2, default 0
    loopSwitch = 24,  ///< "LoopSwitch": on/off, default off
    crossfade = 25,   ///< "Crossfade": 0 to 100 %, default 0
    // Curve sequencer: sixteen step values, then sixteen curve types.
    curveValue = 26,  ///< "CurveValue01" to "CurveValue16": 0 to 1, default 0.5
    curveType = 42,   ///< "CurveType01" to "CurveType16": integer 0 to 4, default 0
    // Envelope.
    attack = 58,      ///< "Attack": 0 to 1, default 0.5
    decay = 59,       ///< "Decay": 0 to 1, default 0.5
    sustain = 60,     ///< "Sustain": 0 to 1, default 0.5
    release = 61,     ///< "Release": 0 to 1, default 0.5
    velocity = 62,    ///< "Velocity": 0 to 1, default 1
    // Wavetable.
    tablePosition = 63, ///< "TablePosition": 0 to 100, default 0; the kernel publishes a live value
    tableShift = 64,    ///< "TableShift": -100 to 100, default 0
    // Simple curve.
    bend = 65,        ///< "Bend": -1 to 1, default 0.25
    curveDot = 66,    ///< "CurveDot": display only, one value
    // Tuner: two fold amounts and two frequencies.
    tuner = 67,       ///< "Tuner": display only, four display values
    count = 68
};
} // namespace KitTestIds

/** The kit test kernel: keeps no audio state; display values and flags are set by the tests. */
class KitTestKernel : public DSPKernel
{
public:
    /** Display values of the "Scope" slot. */
    static constexpr int scopeValueCount = 6;

    KitTestKernel();

    void setParameterImmediate (int, float) override {}
    void beforeStateChange() override {}

    /** Writes display value index of a slot that has display values. */
    void publish (int id, int index, float value);
    /** Writes the flag byte of a slot. */
    void setFlag (int id, char flag);

private:
    /** Gives a host parameter's slot count live values in place of the none the base allocated. */
    void widenDisplayValues (int id, int count);
};

/** A plug-in processor over the kit test kernel, with a parameter tree and undo history. */
class KitTestProcessor : public PluginProcessor
{
public:
    KitTestProcessor();

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void renderRange (juce::AudioBuffer<float>& buffer, juce::int64 count, juce::int64 startSample) override;

    KitTestKernel& testKernel() noexcept { return static_cast<KitTestKernel&> (*kernel); }

    /** The tree's parameter of an id, as the kit writes it. */
    juce::RangedAudioParameter& hostParameter (const juce::String& parameterId);

    /** The engine parameter (or display value) at an id. */
    ParameterBase* slot (int id) const;
};
} // namespace uitest

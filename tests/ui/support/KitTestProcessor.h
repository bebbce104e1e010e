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
    flags = 9,   ///< "Flags": integer 0 to 15, default 0 (four bit flags)
    count = 10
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
    /** Gives a slot count display values in place of what the base allocated. */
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

    KitTestKernel& testKernel() noexcept { return *static_cast<KitTestKernel*> (kernel); }

    /** The tree's parameter of an id, as the kit writes it. */
    juce::RangedAudioParameter& hostParameter (const juce::String& parameterId);

    /** The engine parameter (or display value) at an id. */
    ParameterBase* slot (int id) const;
};
} // namespace uitest

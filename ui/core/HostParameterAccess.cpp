/*
 * Bridges engine parameters and the host's parameter tree: engine parameters are looked up in the
 * tree by name, values are read and written in plain units through each parameter's own
 * normalisable range, and live display data comes straight from the processor's kernel. Gesture
 * remembers which parameters it has begun a host gesture for, so a press that moves several ends
 * each exactly once.
 */
#include "ui/core/HostParameterAccess.h"

#include "engine/parameters/Parameter.h"
#include "engine/processor/PluginProcessor.h"

#include <cmath>

namespace hostaccess
{
juce::String idOf (const ParameterBase* parameter)
{
    return parameter != nullptr ? juce::String::fromUTF8 (parameter->name.c_str()) : juce::String();
}

juce::RangedAudioParameter* find (juce::AudioProcessorValueTreeState& tree, const ParameterBase* parameter)
{
    if (parameter == nullptr)
        return nullptr;

    return tree.getParameter (idOf (parameter));
}

float value (const juce::RangedAudioParameter* parameter, float fallback)
{
    // getValue is 0 to 1; convertFrom0to1 maps it back into the parameter's own units.
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : fallback;
}

float normalised (const juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return 0.0f;

    const auto& range = parameter->getNormalisableRange();
    // Snapping first keeps the result on a legal step: with a range of 0 to 4 stepped by 1, a
    // value of 2 gives 0.5.
    return range.convertTo0to1 (range.snapToLegalValue (value (parameter)));
}

bool assign (juce::RangedAudioParameter* parameter, float plainValue)
{
    if (parameter == nullptr || std::isnan (plainValue))
        return false;

    const auto& range = parameter->getNormalisableRange();
    // Clamped before snapping: with a range of 0 to 10 stepped by 1, 12.7 becomes 10 and 3.6
    // becomes 4.
    const float legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, plainValue));

    // An unchanged value returns false without notifying, so dragging within one step sends
    // nothing to the host.
    if (legal == value (parameter))
        return false;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (legal));
    return true;
}

void beginUndoStep (juce::AudioProcessorValueTreeState* tree)
{
    if (tree != nullptr && tree->undoManager != nullptr)
        tree->undoManager->beginNewTransaction();
}

LiveValues liveValues (juce::AudioProcessorValueTreeState& tree, const ParameterBase* parameter)
{
    auto* processor = dynamic_cast<PluginProcessor*> (&tree.processor);

    // A negative id would wrap when cast to size_t, so it is rejected here.
    if (processor == nullptr || processor->kernel == nullptr || parameter == nullptr || parameter->id < 0)
        return {};

    const auto& kernel = *processor->kernel;
    const auto id = static_cast<size_t> (parameter->id);
    LiveValues live;

    if (id < kernel.outputFlags.size())
        live.flag = kernel.outputFlags[id].get();

    if (id < kernel.outputValues.size() && kernel.outputValues[id] != nullptr)
    {
        live.values = kernel.outputValues[id].get();
        // A display slot says how many values its array holds; a host parameter's live value is one.
        live.count = parameter->displayValueCount > 0 ? parameter->displayValueCount : 1;
    }

    return live;
}

const std::atomic<float>* displayValues (juce::AudioProcessorValueTreeState& tree, const ParameterBase* parameter,
                                         int needed)
{
    const auto live = liveValues (tree, parameter);
    return live.count >= needed ? live.values : nullptr;
}

void Gesture::begin (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr || open.contains (parameter))
        return;

    parameter->beginChangeGesture();
    open.add (parameter);
}

bool Gesture::assign (juce::RangedAudioParameter* parameter, float plainValue)
{
    begin (parameter);
    return hostaccess::assign (parameter, plainValue);
}

void Gesture::end()
{
    for (auto* parameter : open)
        parameter->endChangeGesture();

    // Clearing lets end run again, as the destructor does, without ending any gesture twice.
    open.clear();
}
} // namespace hostaccess

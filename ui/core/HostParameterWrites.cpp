/*
 * Writes host parameters in their own units. assign clamps a value to the parameter's range, snaps
 * it to a legal value and notifies the host only when that differs from the current value.
 * PressGestures wraps assign so that each parameter's change gesture begins at its first write in
 * a press, and all of them end together in endAll or the destructor.
 */
#include "ui/core/HostParameterWrites.h"

#include <algorithm>
#include <cmath>

namespace hostwrite
{
float plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

bool assign (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr || std::isnan (value))
        return false;

    const auto& range = parameter->getNormalisableRange();
    // Clamping first means an out-of-range value lands on the nearer end before snapping.
    const float snapped = range.snapToLegalValue (juce::jlimit (range.start, range.end, value));

    // Repeated writes within one legal step (an integer parameter dragged by fractions) send
    // nothing to the host.
    if (snapped == plainValue (*parameter))
        return false;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (snapped));
    return true;
}

void beginUndoStep (juce::AudioProcessorValueTreeState* tree)
{
    if (tree != nullptr && tree->undoManager != nullptr)
        tree->undoManager->beginNewTransaction();
}

PressGestures::~PressGestures()
{
    endAll();
}

bool PressGestures::assign (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return false;

    // A gesture begins once per parameter per press, even when assign below writes nothing.
    if (std::find (open.begin(), open.end(), parameter) == open.end())
    {
        parameter->beginChangeGesture();
        open.push_back (parameter);
    }

    return hostwrite::assign (parameter, value);
}

void PressGestures::endAll()
{
    for (auto* parameter : open)
        parameter->endChangeGesture();

    // Clearing the list lets the next press begin fresh gestures.
    open.clear();
}
} // namespace hostwrite

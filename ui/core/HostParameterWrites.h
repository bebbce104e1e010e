#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/**
    How the kit's views write host parameters from the mouse. Writes go through the parameter's
    own range, so they work for float, integer and on/off parameters alike: the value is snapped
    to the range, compared with the current one and only then sent to the host.
*/
namespace hostwrite
{
/** The parameter's current value in its own units. */
float plainValue (const juce::RangedAudioParameter& parameter);

/** Sets a value in the parameter's own units, snapped to its range; nothing when the parameter
    is null, the value is not a number, or the snapped value equals the current one. Returns
    whether the host was told. */
bool assign (juce::RangedAudioParameter* parameter, float plainValue);

/** Opens a new undo transaction on the tree's undo history, when it has one: called at every
    press that may write parameters, so that one press is one undo step. */
void beginUndoStep (juce::AudioProcessorValueTreeState* tree);

/**
    The change gestures of one press: a parameter's gesture begins at its first write and all of
    them end together at the release (or when this object goes).
*/
class PressGestures
{
public:
    PressGestures() = default;
    ~PressGestures();

    PressGestures (const PressGestures&) = delete;
    PressGestures& operator= (const PressGestures&) = delete;

    /** assign() inside the parameter's gesture. */
    bool assign (juce::RangedAudioParameter* parameter, float plainValue);

    /** Ends every gesture begun since the last call. */
    void endAll();

private:
    std::vector<juce::RangedAudioParameter*> open;
};
} // namespace hostwrite

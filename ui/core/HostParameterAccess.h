#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <string>

class ParameterBase;

/**
    How the kit's custom-drawn views read and write host parameters and find the engine's display
    values. Writes go through juce::RangedAudioParameter, so int and on/off parameters work as
    well as float ones; every function takes a null parameter and does nothing with it.
*/
namespace hostaccess
{
/** The parameter ID of an engine parameter: its name; empty without a parameter. */
juce::String idOf (const ParameterBase* parameter);

/** The tree's parameter named like an engine parameter, or null (no parameter, or none of that
    name in the tree). */
juce::RangedAudioParameter* find (juce::AudioProcessorValueTreeState& tree, const ParameterBase* parameter);

/** A parameter's current value in its own units; fallback without a parameter. */
float value (const juce::RangedAudioParameter* parameter, float fallback = 0.0f);

/** The current value as 0 to 1 by the parameter's own range (snapped first); 0 without one. */
float normalised (const juce::RangedAudioParameter* parameter);

/** Sets a value in the parameter's own units: not-a-number is ignored; the value is kept to the
    range and snapped to a legal value, and the host and listeners hear of it only when it
    differs from the current one. Returns whether the host was told. */
bool assign (juce::RangedAudioParameter* parameter, float plainValue);

/** Opens a new undo transaction when the tree has an undo manager. */
void beginUndoStep (juce::AudioProcessorValueTreeState* tree);

/** What the engine's kernel publishes for one of its parameters: the kit's only way to the
    engine's live values. */
struct LiveValues
{
    /** The slot's display values; null when the kernel publishes none for it. */
    const std::atomic<float>* values = nullptr;
    /** How many values the slot holds: as many as a display slot declares, one (its live value)
        for a host parameter's slot; 0 without values. Nothing reads past it. */
    int count = 0;
    /** The slot's flag byte; null when the kernel has none. */
    const std::atomic<char>* flag = nullptr;
};

/** The kernel's values of an engine parameter when the tree belongs to a plug-in processor;
    nothing otherwise (no processor, no kernel, no parameter, or an id outside the kernel's). */
LiveValues liveValues (juce::AudioProcessorValueTreeState& tree, const ParameterBase* parameter);

/** The kernel's display values of an engine parameter when its slot holds at least `needed`
    values; else null. */
const std::atomic<float>* displayValues (juce::AudioProcessorValueTreeState& tree, const ParameterBase* parameter,
                                         int needed);

/** The host gestures of one press: begun for each parameter the press moves, ended all at once
    on release (or when the owner goes away mid-drag). */
class Gesture
{
public:
    Gesture() = default;
    ~Gesture() { end(); }

    Gesture (const Gesture&) = delete;
    Gesture& operator= (const Gesture&) = delete;

    /** Begins the gesture of a parameter (nothing for null or one already begun). */
    void begin (juce::RangedAudioParameter* parameter);
    /** assign() inside the parameter's gesture. */
    bool assign (juce::RangedAudioParameter* parameter, float plainValue);
    /** Ends every begun gesture. */
    void end();

private:
    juce::Array<juce::RangedAudioParameter*> open;
};
} // namespace hostaccess

#pragma once

#include "engine/parameters/Parameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The host parameter of a kernel Parameter: a juce::AudioParameterInt for an integer unit, a
    juce::AudioParameterBool for an on/off unit, a juce::AudioParameterFloat for any other, with
    the Parameter's range, default and texts.

    A normalised value that is not a number, from whatever sets it (host automation through the
    VST3 client, a host's parameter set, the editor), leaves the parameter as it was: JUCE's own
    classes would keep NaN (the state then holds "nan" and the host shows "nanHz") or, for an
    integer, make some integer of it. Infinities and values beyond 0 to 1 are clamped to the
    range's ends, as JUCE does. The text of a NaN position is that of the current value.

    A text typed in the host is read as the editor's control editor reads it (readParameterValueText);
    a text that names no value leaves the value as it is.

    The Parameter must outlive the host parameter (its text callbacks are read). */
std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const Parameter& parameter);

#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The small line icons a toggle can show instead of its text, named by that text (compared
    exactly): waveforms "sin", "tri", "saw", "isaw", "sqr", "rand"; filter shapes "lowpass",
    "hipass", "bandpass", "notch", "lowshelf"; envelopes "stop", "rampUpAndDown", "rampDown",
    "rampUp"; routings "serial", "parallel2", "parallel4".

    Builds the icon of a name in a w by h area: the lines to stroke and the dots to fill. False,
    with both paths empty, for any other name.
*/
bool buildButtonIcon (const juce::String& name, float w, float h, juce::Path& lines, juce::Path& dots);

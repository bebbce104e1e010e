#pragma once

#include <juce_core/juce_core.h>

/** Creates the folder (with its parents) unless something exists there already; false when that fails. */
bool ensureDirectory (const juce::File& path);

/** Documents / maker / product name (/ sub when not empty), each level created when
    missing; the empty path when one cannot be made. */
juce::File getUserPresetFolder (const juce::String& sub);

/** The platform's common application data folder (C:\ProgramData on Windows) / maker /
    product name / sub, each level created when missing; the empty path when one cannot be
    made. A non-empty root replaces the common application data folder. */
juce::File getPackFolder (const juce::String& sub, const juce::File& root = {});

/** True when a typed name can be used as a file name on every platform as it is: not empty
    after trimming, not "." or "..", no path separators, reserved characters or control
    characters, not ending in a dot or a space, and not a reserved device name. */
bool isValidPresetName (const juce::String& name);

/** The preset name of a file: its name without the extension, upper-cased. */
juce::String presetNameOfFile (const juce::File& file);

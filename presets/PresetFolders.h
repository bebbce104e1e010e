#pragma once

#include "presets/PresetNames.h"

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

/** The preset name of a file: its name without the extension, upper-cased (upperCasePresetName). */
juce::String presetNameOfFile (const juce::File& file);

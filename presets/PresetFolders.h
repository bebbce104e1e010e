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

/** A file's size and modification time, at the file system's own resolution (JUCE's time on
    Linux is in whole seconds), to see whether the file changed. */
struct FileStamp
{
    juce::int64 size = -1;
    juce::int64 time = 0;

    /** False when the file could not be looked at. */
    bool isValid() const noexcept { return size >= 0; }

    bool operator== (const FileStamp& other) const noexcept { return size == other.size && time == other.time; }
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

/** The stamp of a file; an invalid one when it cannot be looked at. */
FileStamp fileStampOf (const juce::String& path);

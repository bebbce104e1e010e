#pragma once

#include "presets/PresetRecords.h"
#include "storage/files/FileIdentity.h"

#include <juce_core/juce_core.h>

/** The preset whose state is in effect: none (at first, after a delete, or when a rescan dropped
    it), a listed preset, or one that a restored project named and that is not here. */
struct CurrentPreset
{
    enum class Kind
    {
        none,
        listed,
        notHere
    };

    Kind kind = Kind::none;
    /** listed: the preset, a record of the manager's list. */
    Preset* preset = nullptr;
    /** listed, a user preset: its file as it was loaded (or found by a restore). A save over it or
        a delete acts on that file only while it is still the one loaded. */
    storage::FileIdentity fileAsLoaded;
    /** notHere: the name and the file reference (as presetFileReference writes it; empty when the
        project named none) that the project gave, both as they were read. */
    juce::String name, fileReference;
};

#pragma once

#include "engine/processor/SettingsFile.h"

namespace settingsfile
{
/** Keeps, for as long as the module runs, a change that an instance going away could not write
    because another instance held the settings file: a star made just before a plug-in was closed
    is written once the lock comes free, not lost with the instance. The module's message thread
    tries every 200 ms while something waits; when the module's last instance goes (JUCE's
    shutdown), each waiting change is tried once more, for a moment at most. The edit (null for
    none) is applied with "appName", under the lock, never waiting for it. */
void keepUntilWritten (const juce::File& settingsFile, FavouritesEdit edit);
} // namespace settingsfile

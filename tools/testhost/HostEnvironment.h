#pragma once

#include <string>

namespace testhost
{
/** Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the object,
    so that a hosted plug-in never reads or writes the user's real settings and presets.

    Create it before JUCE starts: JUCE and the plug-in look the folders up from the environment.
    The folder is deleted, with everything in it, when the object goes.
*/
class ScopedTemporaryHome
{
public:
    /** Creates the folder under /tmp with the given name prefix and sets the environment. */
    explicit ScopedTemporaryHome (const std::string& prefix = "kestrove-host");

    /** Restores nothing (the process keeps the temporary environment) but deletes the folder. */
    ~ScopedTemporaryHome();

    /** The temporary home folder (empty when it could not be created). */
    const std::string& getPath() const noexcept { return path; }

    /** Keeps the folder on disk after the object goes (for looking at what a run wrote). */
    void keep() noexcept { keepFolder = true; }

    ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

private:
    std::string path;
    bool keepFolder = false;
};

/** Gets the process ready to host plug-ins without a display.

    Hosting needs no display, and a plug-in that finds one may open an X connection whose first
    harmless error kills the process. With keepDisplay false, WAYLAND_DISPLAY is removed and
    DISPLAY names a display no server has (without it, JUCE would try ":0.0"). With keepDisplay true and a DISPLAY set (under Xvfb), Xlib is
    switched to thread-safe mode and given an error handler that logs instead of exiting; this
    must happen before JUCE starts.
*/
void prepareProcessForHosting (bool keepDisplay = false);
} // namespace testhost

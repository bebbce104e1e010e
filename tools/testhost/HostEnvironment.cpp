#include "HostEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

namespace testhost
{
ScopedTemporaryHome::ScopedTemporaryHome (const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";

    if (const char* folder = ::mkdtemp (pattern.data()))
    {
        path = folder;
        const auto config = path + "/.config";
        ::setenv ("HOME", path.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (path + "/.local/share").c_str(), 1);
        ::setenv ("XDG_CACHE_HOME", (path + "/.cache").c_str(), 1);
    }
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    if (! path.empty() && ! keepFolder)
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }
}

namespace
{
int logXError (void*, void* event)
{
    // XErrorEvent: type, display, resourceid, serial, error_code, request_code, minor_code.
    struct ErrorEventPrefix
    {
        int type;
        void* display;
        unsigned long resourceId;
        unsigned long serial;
        unsigned char errorCode;
        unsigned char requestCode;
        unsigned char minorCode;
    };

    const auto* e = static_cast<const ErrorEventPrefix*> (event);
    std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) e->errorCode, (int) e->requestCode);
    return 0;
}
} // namespace

void prepareProcessForHosting (bool keepDisplay)
{
    if (! keepDisplay)
    {
        // Without DISPLAY JUCE tries ":0", which may be another program's server that can vanish
        // mid-run and take this process with it; a display that cannot exist keeps it headless.
        ::setenv ("DISPLAY", ":-1", 1);
        ::unsetenv ("WAYLAND_DISPLAY");
        return;
    }

    if (std::getenv ("DISPLAY") == nullptr)
        return;

    // JUCE loads Xlib at run time too; taking it the same way keeps the host free of an X11 link.
    if (auto* xlib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
    {
        using InitThreads = int (*)();
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        if (auto initThreads = reinterpret_cast<InitThreads> (::dlsym (xlib, "XInitThreads")))
            initThreads();

        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (::dlsym (xlib, "XSetErrorHandler")))
            setErrorHandler (logXError);
    }
}
} // namespace testhost

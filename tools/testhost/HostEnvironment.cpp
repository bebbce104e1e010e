#include "HostEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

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
// X display 65535 on this machine: its socket never exists, so opening it fails at once.
constexpr const char* noDisplay = ":65535";

struct XErrorCounts
{
    std::mutex mutex;
    std::map<std::pair<int, int>, int> byKind;
};

XErrorCounts& xErrorCounts()
{
    static XErrorCounts counts;
    return counts;
}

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
    std::lock_guard lock (xErrorCounts().mutex);
    auto& count = xErrorCounts().byKind[{ (int) e->errorCode, (int) e->requestCode }];

    // Windows that a closed editor took with it draw hundreds of the same: the first of each kind
    // and a count at exit keep the output readable.
    if (count++ == 0)
        std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) e->errorCode, (int) e->requestCode);

    return 0;
}

void printXErrorCounts()
{
    std::lock_guard lock (xErrorCounts().mutex);

    for (const auto& [kind, count] : xErrorCounts().byKind)
        if (count > 1)
            std::fprintf (stderr, "X error %d (request %d) ignored %d times\n", kind.first, kind.second, count);
}
} // namespace

void prepareProcessForHosting (bool keepDisplay)
{
    if (! keepDisplay)
    {
        // Without DISPLAY, JUCE's X11 code tries ":0.0", and a plug-in's message thread opens a
        // connection at once: to whatever X server happens to run there, whose exit then ends
        // this process. A display that no server has keeps the plug-in headless.
        ::setenv ("DISPLAY", noDisplay, 1);
        ::unsetenv ("WAYLAND_DISPLAY");
        return;
    }

    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || std::strcmp (display, noDisplay) == 0)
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
        {
            xErrorCounts(); // made before the exit handler is registered, so it outlives it
            setErrorHandler (logXError);
            std::atexit (printXErrorCounts);
        }
    }
}
} // namespace testhost

// The in-process stress's main: it opens the editor on an X display (ctest gives it Xvfb).

#include "support/TestProcess.h"

#include <X11/Xlib.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Xvfb may refuse a request that a real server accepts; Xlib's default handler would end the
    // process on the first one. The editor asks no web server for updates here.
    ::XInitThreads();
    ::XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    ::setenv ("KESTROVE_WEBSITE", "", 1);

    return testprocess::runAllTests (argc, argv);
}

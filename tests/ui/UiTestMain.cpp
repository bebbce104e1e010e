#include "support/TestProcess.h"

#include <X11/Xlib.h>

namespace
{
// Xvfb may refuse a request that a real server accepts; JUCE's default handler would end the
// process on the first one.
int tolerateXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    ::XInitThreads();
    ::XSetErrorHandler (tolerateXErrors);

    return testprocess::runAllTests (argc, argv);
}

#include "EditorWindow.h"

#include "HostedPlugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace juce
{
// JUCE's own message dispatch step (juce_events, Linux).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testhost
{
namespace
{
/** Xlib taken at run time, as JUCE does, so the host links no X11. */
struct Xlib
{
    Xlib()
    {
        handle = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);

        if (handle == nullptr)
            return;

        openDisplay = reinterpret_cast<decltype (openDisplay)> (::dlsym (handle, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype (closeDisplay)> (::dlsym (handle, "XCloseDisplay"));
        getImage = reinterpret_cast<decltype (getImage)> (::dlsym (handle, "XGetImage"));
        defaultRootWindow = reinterpret_cast<decltype (defaultRootWindow)> (::dlsym (handle, "XDefaultRootWindow"));
        sync = reinterpret_cast<decltype (sync)> (::dlsym (handle, "XSync"));
        queryTree = reinterpret_cast<decltype (queryTree)> (::dlsym (handle, "XQueryTree"));
        free = reinterpret_cast<decltype (free)> (::dlsym (handle, "XFree"));
        sendEvent = reinterpret_cast<decltype (sendEvent)> (::dlsym (handle, "XSendEvent"));
        internAtom = reinterpret_cast<decltype (internAtom)> (::dlsym (handle, "XInternAtom"));
    }

    bool isValid() const noexcept
    {
        return openDisplay && closeDisplay && getImage && defaultRootWindow && sync && queryTree && free && sendEvent
               && internAtom;
    }

    void* handle = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    XImage* (*getImage) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    Window (*defaultRootWindow) (Display*) = nullptr;
    int (*sync) (Display*, Bool) = nullptr;
    Status (*queryTree) (Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*free) (void*) = nullptr;
    Status (*sendEvent) (Display*, Window, Bool, long, XEvent*) = nullptr;
    Atom (*internAtom) (Display*, const char*, Bool) = nullptr;
};

Xlib& xlib()
{
    static Xlib x;
    return x;
}

void sendToTree (Display* display, Window window, XEvent& event)
{
    auto& x = xlib();
    event.xclient.window = window;
    x.sendEvent (display, window, False, NoEventMask, &event);

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (x.queryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
        sendToTree (display, children[i], event);

    if (children != nullptr)
        x.free (children);
}

/** JUCE's X code reads the events waiting on its connection into Xlib's queue whenever it looks
    for one of them (the end of an image put, a reply), and a run loop calls it back only when the
    connection's socket has something new: the events read that way wait until the next one comes.
    A user's next mouse move brings it; after xdotool's last event nothing does, so every window
    on the display is sent a client message that no one listens for, which wakes its owner. The
    round trip that ends it also means the server has handled every request made before (xdotool's
    fake input among them) and sent the events they caused to their clients. */
void wakeEveryWindowsOwner()
{
    auto& x = xlib();

    if (! x.isValid())
        return;

    if (auto* display = x.openDisplay (nullptr))
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.message_type = x.internAtom (display, "KESTROVE_TESTHOST_WAKE", False);
        event.xclient.format = 32;
        sendToTree (display, x.defaultRootWindow (display), event);
        x.sync (display, False);
        x.closeDisplay (display);
    }
}

/** Runs the loop for at least the given time, then on until nothing registered with it (the
    host's and the plug-in's X connections, their message queues) has work left, up to a cap: a
    loaded machine may take longer than any fixed time to deliver a click. Events left in an X
    queue are woken on the way, before and after the wait. */
void settle (int minimumMilliseconds)
{
    wakeEveryWindowsOwner();
    pumpMessages (minimumMilliseconds);
    wakeEveryWindowsOwner();

    const auto cap = juce::Time::getMillisecondCounter() + 10000u;

    while (juce::dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < cap)
    {
    }
}
} // namespace

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

EditorWindow::EditorWindow (HostedPlugin& plugin, juce::Point<int> topLeft)
{
    editor.reset (plugin.getInstance().createEditorIfNeeded());

    if (editor == nullptr)
        return;

    editor->setTopLeftPosition (topLeft);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    settle (400);
}

EditorWindow::~EditorWindow()
{
    if (editor != nullptr)
    {
        // JUCE's X embedding of the plug-in's view answers a resize with a call it posts holding a
        // plain pointer to itself: let such calls run while the view is still there.
        pumpMessages (100);
        // As a DAW closes a plug-in's window: the view is removed (its own window destroyed by the
        // plug-in) while the host's window still holds it, then the host's window goes.
        editor.reset();
        pumpMessages (50);
    }
}

juce::Rectangle<int> EditorWindow::getBounds() const
{
    return editor != nullptr ? editor->getBounds() : juce::Rectangle<int>();
}

void EditorWindow::resize (int width, int height)
{
    if (editor == nullptr)
        return;

    editor->setSize (width, height);
    pumpMessages (300);
}

juce::Image EditorWindow::grab() const
{
    auto& x = xlib();

    if (editor == nullptr || ! x.isValid())
        return {};

    auto* display = x.openDisplay (nullptr);

    if (display == nullptr)
        return {};

    const auto area = editor->getScreenBounds();
    juce::Image image;

    if (auto* grabbed = x.getImage (display, x.defaultRootWindow (display), area.getX(), area.getY(),
                                    (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        // Xvfb's 24-bit visual: red, green and blue in the low three bytes of each pixel.
        for (int py = 0; py < area.getHeight(); ++py)
            for (int px = 0; px < area.getWidth(); ++px)
                image.setPixelAt (px, py, juce::Colour ((juce::uint32) (XGetPixel (grabbed, px, py) | 0xff000000ul)));

        XDestroyImage (grabbed);
    }

    x.closeDisplay (display);
    return image;
}

namespace
{
bool runXdotool (const juce::StringArray& arguments)
{
    // Spawned without JUCE's ChildProcess, whose child allocates between fork and exec: a lock
    // one of the plug-ins' threads held at the fork would never be released in the child.
    std::vector<std::string> words { "xdotool" };

    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const auto spawned = ::posix_spawnp (&child, "xdotool", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy (&actions);

    if (spawned != 0)
        return false;

    // The plug-in reads its X events through this loop: keep it running while xdotool works. Its
    // own waits end within seconds; one that does not is told, not waited for until ctest's end.
    const auto giveUp = juce::Time::getMillisecondCounter() + 60000u;
    int status = 0;

    for (;;)
    {
        const auto ended = ::waitpid (child, &status, WNOHANG);

        if (ended == child)
            break;

        if (ended < 0 && errno != EINTR)
            return false;

        if (juce::Time::getMillisecondCounter() > giveUp)
        {
            std::fprintf (stderr, "xdotool %s did not end in 60 s\n", arguments.joinIntoString (" ").toRawUTF8());
            ::kill (child, SIGKILL);
            ::waitpid (child, &status, 0);
            return false;
        }

        pumpMessages (10);
    }

    settle (200);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

// A move to where the pointer already is never completes: xdotool waits for it until its
// time-out. A second action on the same spot acts without moving.
juce::StringArray moveTo (juce::Point<int> onScreen)
{
    if (juce::Desktop::getMousePosition() == onScreen)
        return {};

    return { "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y) };
}
} // namespace

bool EditorWindow::click (juce::Point<int> position, int button)
{
    if (editor == nullptr)
        return false;

    auto command = moveTo (editor->localPointToGlobal (position));
    command.addArray ({ "click", juce::String (button) });
    return runXdotool (command);
}

bool EditorWindow::press (juce::Point<int> position, int button)
{
    if (editor == nullptr)
        return false;

    const auto onScreen = editor->localPointToGlobal (position);
    auto command = moveTo (onScreen);
    command.addArray ({ "mousedown", juce::String (button) });
    return runXdotool (command)
           && runXdotool ({ "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y - 10) });
}

bool EditorWindow::dragCorner (int width, int height)
{
    if (editor == nullptr)
        return false;

    // The corner's last pixels, inside the triangle that takes the drag.
    const auto from = editor->localPointToGlobal (juce::Point<int> (editor->getWidth() - 3, editor->getHeight() - 3));
    const auto to = from + juce::Point<int> (width - editor->getWidth(), height - editor->getHeight());

    if (to == from)
        return true;

    // As a hand drags: the pointer passes the points between, a motion every few pixels, and the
    // editor takes the sizes on the way, each one handled before the next.
    const int steps = juce::jlimit (1, 32, std::max (std::abs (to.x - from.x), std::abs (to.y - from.y)) / 4);
    auto command = moveTo (from);
    command.addArray ({ "mousedown", "1" });

    for (int step = 1; step <= steps; ++step)
    {
        const auto point = from + (to - from) * step / steps;
        command.addArray ({ "mousemove", "--sync", juce::String (point.x), juce::String (point.y) });
    }

    command.add ("mouseup");
    command.add ("1");
    const auto done = runXdotool (command);
    settle (300);
    return done;
}

bool EditorWindow::type (const juce::String& text)
{
    if (editor == nullptr)
        return false;

    // A key at a time as a user types, each one handled before the next (no --delay race).
    return runXdotool ({ "type", "--delay", "50", "--", text });
}

bool EditorWindow::key (const juce::String& keys)
{
    if (editor == nullptr)
        return false;

    return runXdotool ({ "key", "--", keys });
}

bool releaseMouseButton (int button)
{
    return runXdotool ({ "mouseup", juce::String (button) });
}
} // namespace testhost

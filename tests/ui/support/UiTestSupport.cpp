/*
 * Gives UI tests PNG snapshots, synthetic mouse and key input delivered through a component's
 * peer, and pixel and path probes. The mouse helpers convert positions from the target's
 * coordinates to the peer's through screen coordinates. They stamp events with increasing times so
 * the peer sees them in order. They need a window on the desktop, which OnDesktop provides for its
 * lifetime. drag is a press followed by a release at the end point; press leaves the button down
 * until release is called.
 */
#include "support/UiTestSupport.h"

namespace uitest
{
juce::File snapshotFolder()
{
    return juce::File (KESTROVE_UI_SNAPSHOT_DIR);
}

juce::Image snapshot (juce::Component& component, const juce::String& name, float scale)
{
    // The snapshot is clipped to the component's own bounds and rendered at scale, so a scale of 2
    // gives an image twice the size in each dimension.
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);

    const auto folder = snapshotFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A JUCE FileOutputStream appends to an existing file, so the old snapshot is deleted first.
    file.deleteFile();

    // The file shows the component on the editor's dark ground, where white text is visible; the
    // returned image keeps the transparency for probes.
    juce::Image onGround (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (onGround);
        g.fillAll (juce::Colour (0xff1d1d1du));
        g.drawImageAt (image, 0, 0);
    }

    // If the file cannot be opened, the snapshot is not written, and the image is returned either
    // way.
    if (juce::FileOutputStream stream (file); stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (onGround, stream);

    return image;
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys modifiers, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    // The event is built, not dispatched. Both the event component and the originating component
    // are component, the mouse-down position equals position, and the dragged flag is false.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                             clicks, false);
}

OnDesktop::OnDesktop (juce::Component& component) : window (component)
{
    window.setVisible (true);
    window.addToDesktop (0);
}

OnDesktop::~OnDesktop()
{
    // Moving the simulated mouse away first sends the exits, so no hover state outlives the window.
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -1000.0f, -1000.0f }, {},
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    window.removeFromDesktop();
}

void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys button)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    if (peer == nullptr)
        return;

    const auto inPeer = peer->globalToLocal (target.localPointToGlobal (position));
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto none = juce::ModifierKeys();
    auto time = juce::Time::currentTimeMillis();

    // Sends a move with no button, then the press, then the release, all at one point. Nothing is
    // sent when the target has no peer.
    peer->handleMouseEvent (source, inPeer, none, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, time++);
    peer->handleMouseEvent (source, inPeer, button, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, time++);
    peer->handleMouseEvent (source, inPeer, none, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, time++);
}

namespace
{
// Presses a button at from and moves to to in steps; true when target has a window. time is the
// last event's time on return, so that a release can follow in order.
bool pressAndMove (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
                   juce::ModifierKeys button, int steps, juce::int64& time)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    if (peer == nullptr)
        return false;

    time = juce::Time::currentTimeMillis();
    // Each call uses the current time and then increments it, so time ends one past the last event
    // sent.
    auto send = [&] (juce::Point<float> position, juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (target.localPointToGlobal (position)), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time++);
    };

    send (from, {});
    send (from, button);
    // Moves in equal steps: from (0, 0) to (10, 0) in 2 steps sends (5, 0) and then (10, 0). With
    // 0 steps, only the press is sent.
    for (int i = 1; i <= steps; ++i)
        send (from + (to - from) * (static_cast<float> (i) / static_cast<float> (steps)), button);
    return true;
}
} // namespace

void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys button,
           int steps)
{
    juce::int64 time = 0;

    // The release comes at to, with the time that follows the last move, which keeps the sequence
    // in order.
    if (pressAndMove (target, from, to, button, steps, time))
        if (auto* peer = target.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->globalToLocal (target.localPointToGlobal (to)), {},
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, time);
}

void press (juce::Component& target, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys button,
            int steps)
{
    juce::int64 time = 0;
    // Leaves the button held so a test can check the state mid-drag before it calls release.
    pressAndMove (target, from, to, button, steps, time);
}

void release (juce::Component& window, juce::Point<float> position)
{
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (window.localPointToGlobal (position)), {},
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

bool pressKey (juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);
    // Returns false when there is no window or when the peer does not handle the key.
    return peer != nullptr && peer->handleKeyPress (key);
}

int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> region, juce::uint32 colour, int tolerance)
{
    int count = 0;
    // Only the part of region inside the image is counted, so pixels past the image's edges add
    // nothing.
    const auto clipped = region.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (! looksLike (argbAt (image, x, y), colour, tolerance))
                ++count;

    return count;
}

juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

bool looksLike (juce::uint32 actual, juce::uint32 expected, int tolerance)
{
    // All four ARGB channels must lie within tolerance; one channel beyond it fails the match.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs (static_cast<int> ((actual >> shift) & 0xff) - static_cast<int> ((expected >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

std::map<int, float> columnYs (const juce::Path& path)
{
    // One line to each column's point, then one back down to the bottom-right corner.
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);

    std::map<int, float> ys;
    // The last line point, the one back to the corner, is left out. x is truncated to int, and the
    // first y for a column is kept. Lines to (0, 5), (1, 7), (1, 100) give {0: 5, 1: 7}.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        ys.emplace (static_cast<int> (points[i].x), points[i].y);
    return ys;
}
} // namespace uitest

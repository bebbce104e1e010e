#pragma once

#include "support/TestProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

namespace uitest
{
/** Renders a component with the software renderer and keeps it as
    <build>/tests/ui/snapshots/<name>.png, on the editor's dark ground, for people to look at.
    The returned image is the transparent rendering itself. */
juce::Image snapshot (juce::Component& component, const juce::String& name, float scale = 1.0f);

/** The folder the snapshots are written to. */
juce::File snapshotFolder();

/** A mouse event on a component at a position in its own coordinates. */
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                             int clicks = 1);

inline juce::MouseEvent rightPress (juce::Component& component, juce::Point<float> position)
{
    return mouseEvent (component, position, juce::ModifierKeys::rightButtonModifier);
}

/** Puts a component on the (Xvfb) desktop as a window, so that presses go through JUCE's real
    dispatch (hit testing, mouse listeners); removes it when destroyed. */
class OnDesktop
{
public:
    explicit OnDesktop (juce::Component& component);
    ~OnDesktop();

private:
    juce::Component& window;
};

/** Presses and releases a mouse button at a position of target (in target's coordinates) through
    the peer of target's window, as a user's click arrives. */
void click (juce::Component& target, juce::Point<float> position,
            juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);

/** Presses a mouse button at from, moves to to in steps, and releases there, through the peer of
    target's window (positions in target's coordinates). */
void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
           juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier, int steps = 8);

/** Presses a mouse button at from and moves to to in steps without releasing it, through the
    peer of target's window (positions in target's coordinates): a drag still under way. */
void press (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
            juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier, int steps = 4);

/** Lets go of every mouse button at a position of window (in its coordinates), through its peer:
    the end of a drag whose component may be gone by then. */
void release (juce::Component& window, juce::Point<float> position);

/** Presses a key through the peer of window's window, as a user's key arrives: to the component
    that has the keyboard focus, then up through its parents. Returns whether it was used. */
bool pressKey (juce::Component& window, const juce::KeyPress& key);

/** A pixel as 0xAARRGGBB, for readable failures. */
juce::uint32 argbAt (const juce::Image& image, int x, int y);

/** Whether a pixel is the expected colour within a tolerance per channel: for probes on strokes
    that anti-aliasing may soften by a few steps. */
bool looksLike (juce::uint32 actual, juce::uint32 expected, int tolerance = 0x20);

/** How many pixels of a region differ from a colour by more than a tolerance per channel: text
    is present where glyph pixels show. */
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> region, juce::uint32 colour, int tolerance = 0x40);

/** Pumps the message loop for a while (asynchronous updates, button clicks). */
using testprocess::pumpMessages;

/** The y of each pixel column's point of a filter view's response path (a line to each column's
    point, then one back down to the bottom-right corner). */
std::map<int, float> columnYs (const juce::Path& path);
} // namespace uitest

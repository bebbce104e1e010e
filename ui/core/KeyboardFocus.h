#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Makes a control act on the mouse alone: it takes no keyboard focus, from a click or from Tab.
    A framework widget takes it by default, and a key pressed later would reach the control that a
    click left it on (a toggle flips on Return) rather than whoever the window's keys belong to: a
    box that answers keys, or the host (a DAW's transport keys). Every control of the kit is so.
*/
inline void takeNoKeyboardFocus (juce::Component& control)
{
    control.setWantsKeyboardFocus (false);
    control.setMouseClickGrabsKeyboardFocus (false);
}

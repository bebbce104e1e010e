#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/**
    A framework widget that acts on the mouse alone: it takes no keyboard focus, from a click or
    from Tab. A framework widget takes it by default, and a key pressed later would reach the
    control that a click left it on (a toggle flips on Return) rather than whoever the window's
    keys belong to: a box that answers keys, or the host (a DAW's transport keys).

    Every control of the kit, the editor's page and its header is declared as one, so the rule
    comes with the control's type where it is made and no list of controls has to remember it.
*/
template <typename Widget>
class MouseOnly : public Widget
{
public:
    template <typename... Arguments>
    explicit MouseOnly (Arguments&&... arguments) : Widget (std::forward<Arguments> (arguments)...)
    {
        this->setWantsKeyboardFocus (false);
        this->setMouseClickGrabsKeyboardFocus (false);
    }
};

#pragma once

#include "ui/core/KeyboardFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/**
    A framework widget that leaves the right mouse button to its container: a right press, and
    the drag, release and double click that follow it, never reach the widget's own handling (a
    plain juce::Button clicks on any button, a slider moves), so a right click only describes the
    control. Like every control of the kit it acts on the mouse alone (MouseOnly).
*/
template <typename Widget>
class RightButtonToContainer : public MouseOnly<Widget>
{
public:
    template <typename... Arguments>
    explicit RightButtonToContainer (Arguments&&... arguments)
        : MouseOnly<Widget> (std::forward<Arguments> (arguments)...)
    {
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        ignoringPress = event.mods.isRightButtonDown();

        if (! ignoringPress)
            Widget::mouseDown (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! ignoringPress)
            Widget::mouseDrag (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! ignoringPress)
            Widget::mouseUp (event);

        ignoringPress = false;
    }

    void mouseDoubleClick (const juce::MouseEvent& event) override
    {
        if (! event.mods.isRightButtonDown())
            Widget::mouseDoubleClick (event);
    }

private:
    bool ignoringPress = false;
};

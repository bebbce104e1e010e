#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A text button of a box in which the user types (a value, a name). Return belongs to the box,
    whichever of its parts has the keyboard focus: the button leaves it to its parents, so that the
    box confirms what was typed instead of pressing the focused button. Space presses the focused
    button.
*/
class BoxButton : public juce::TextButton
{
public:
    BoxButton() = default;
    explicit BoxButton (const juce::String& text) : juce::TextButton (text) {}

    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxButton)
};

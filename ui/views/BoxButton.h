#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The keys of a button in a box (a value, a name, a question). Return belongs to the box,
    whichever of its parts has the keyboard focus: the button leaves it to its parents, so that
    the box answers it as a whole (confirms what was typed, or presses the focused answer).
    Space presses the focused button. Returns whether the key was used.
*/
bool boxButtonKeyPressed (juce::Button& button, const juce::KeyPress& key);

/** A text button of a box, with the keys of boxButtonKeyPressed. */
class BoxButton : public juce::TextButton
{
public:
    BoxButton() = default;
    explicit BoxButton (const juce::String& text) : juce::TextButton (text) {}

    bool keyPressed (const juce::KeyPress& key) override { return boxButtonKeyPressed (*this, key); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxButton)
};

/** A toggle of a box, with the keys of boxButtonKeyPressed: Space switches it. */
class BoxToggleButton : public juce::ToggleButton
{
public:
    explicit BoxToggleButton (const juce::String& text) : juce::ToggleButton (text) {}

    bool keyPressed (const juce::KeyPress& key) override { return boxButtonKeyPressed (*this, key); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxToggleButton)
};

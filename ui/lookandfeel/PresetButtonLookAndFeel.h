#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The flat rounded buttons of the header, the preset browser and its dialogs, the category
    toggles, and the dialogs' labels. A button shows its button colour as a rounded fill and its
    text-on colour as a thin rounded outline, so each owner picks fill and outline per button
    through the framework's TextButton colour identifiers. Text is set in the kit typeface at a
    size proportional to the component.
*/
class PresetButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetButtonLookAndFeel() = default;

    /** Button texts on one line at the button's font size, cut with an ellipsis when too long,
        instead of the framework's two lines squeezed to fit. Off by default. */
    void setSingleLineText (bool shouldBeSingleLine) noexcept { singleLineText = shouldBeSingleLine; }

    /** A button that has the keyboard focus draws a thin ring inside its outline, so the user sees
        which one Space presses after Tab. Off by default: the header's buttons keep their look
        after a click. */
    void setShowsKeyboardFocus (bool shouldShow) noexcept { showsKeyboardFocus = shouldShow; }

    /** The typeface at 0.7 times the button's height. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    /** The typeface at 0.8 times the label's height. */
    juce::Font getLabelFont (juce::Label& label) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** Corner size of a button of this height: a quarter of it, in whole pixels. */
    static float cornerSize (int height) { return static_cast<float> (height / 4); }

    /** How far inside the button's edge the focus ring lies, and its colour. */
    static constexpr float focusRingInset = 4.5f;
    static juce::Colour focusRingColour();

private:
    bool singleLineText = false;
    bool showsKeyboardFocus = false;
};

#pragma once

#include "ui/lookandfeel/CommonLookAndFeel.h"

/**
    Draws the kit's buttons. A toggle that is on is a filled rectangle with dark text; one that is
    off an outline (or a faint gradient) with text in the accent colour. Owners may switch to
    custom colours, a centred square, a larger font, or a small white line icon named by the
    button's text. Text buttons get a flat fill that lightens when hovered.

    Owners set the public fields directly after construction.
*/
class ButtonLookAndFeel : public CommonLookAndFeel
{
public:
    ButtonLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** The line icon of a name in a w by h area: the lines to stroke and the dots to fill
        (buildButtonIcon in ui/icons/ButtonIcons.h). False, with both paths empty, for any other
        name. */
    static bool buildIcon (const juce::String& name, float w, float h, juce::Path& lines, juce::Path& dots);

    /** Drawn on a toggle that is on and has no text of its own. */
    juce::String onText { "ON" };
    /** Drawn on a toggle that is off and has no text of its own. */
    juce::String offText { "OFF" };
    /** Use the four colours below instead of the accent colour and black. */
    bool useCustomColours = false;
    juce::Colour onTextColour { palette::black };
    juce::Colour offTextColour { palette::black };
    juce::Colour onFillColour { palette::black };
    /** Outline of a toggle that is off, and the base of its gradient. */
    juce::Colour offColour { palette::black };
    /** Draw the toggle as a centred square of the smaller side. */
    bool square = false;
    /** Draw the icon named by the button's text instead of the text. */
    bool drawIcon = false;
    bool outlineWhenOff = true;
    /** Fill a toggle that is off with a faint vertical gradient. */
    bool gradientWhenOff = false;
    bool largeFont = false;
};

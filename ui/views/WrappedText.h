#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A message in the kit typeface, broken into lines between its words to fit its width and
    centred in its bounds: never squeezed, and never cut with an ellipsis. It is set at its font
    height when its lines fit its bounds there; otherwise at the largest height at which they do,
    so the owner gives it the room its lines need (linesHeight) to keep that height.
*/
class WrappedText : public juce::Component
{
public:
    WrappedText();

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setTextColour (juce::Colour newColour);
    juce::Colour getTextColour() const noexcept { return colour; }

    /** Horizontal placement of the lines: centred, left or right. */
    void setJustification (juce::Justification newJustification);

    /** The height of the font the text is set at when its lines fit. */
    void setFontHeight (float newHeight);
    float getFontHeight() const noexcept { return fontHeight; }

    /** The height of the font the text is drawn at in its current bounds. */
    float getDrawnFontHeight() const noexcept { return drawnFontHeight; }

    /** The glyphs as drawn, in the component's coordinates. */
    const juce::GlyphArrangement& getDrawnGlyphs() const noexcept { return glyphs; }

    /** How tall the lines of a text are at a font height, broken to fit a width; 0 for no text. A
        word wider than the width is no fit at all: infinity. */
    static float linesHeight (const juce::String& text, float fontHeight, float width);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void layOut();

    juce::String text;
    juce::Colour colour { 0xffffffff };
    juce::Justification justification { juce::Justification::centred };
    float fontHeight = 12.0f;
    float drawnFontHeight = 12.0f;
    juce::GlyphArrangement glyphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WrappedText)
};

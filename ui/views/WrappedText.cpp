#include "ui/views/WrappedText.h"

#include "ui/lookandfeel/KitFonts.h"

#include <algorithm>
#include <limits>

namespace
{
// A message that does not fit even at this height is drawn at it all the same, centred.
constexpr float smallestFontHeight = 6.0f;
// How far the height steps down when the lines do not fit.
constexpr float fontHeightStep = 0.25f;

/** The lines of a text, the first line's top at 0. */
juce::GlyphArrangement arranged (const juce::String& text, const juce::Font& font, float width,
                                 juce::Justification justification)
{
    juce::GlyphArrangement lines;
    lines.addJustifiedText (font, text, 0.0f, font.getAscent(), width, justification.getOnlyHorizontalFlags());
    return lines;
}

float widestWord (const juce::String& text, const juce::Font& font)
{
    juce::StringArray words;
    words.addTokens (text, " \t\r\n", {});

    float widest = 0.0f;

    for (const auto& word : words)
        widest = std::max (widest, font.getStringWidthFloat (word));

    return widest;
}
} // namespace

WrappedText::WrappedText()
{
    setInterceptsMouseClicks (false, false);
}

void WrappedText::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    layOut();
}

void WrappedText::setTextColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void WrappedText::setJustification (juce::Justification newJustification)
{
    justification = newJustification;
    layOut();
}

void WrappedText::setFontHeight (float newHeight)
{
    if (newHeight == fontHeight)
        return;

    fontHeight = newHeight;
    layOut();
}

float WrappedText::linesHeight (const juce::String& text, float fontHeight, float width)
{
    if (text.trim().isEmpty())
        return 0.0f;

    const auto font = kitFontOfHeight (fontHeight);

    // Broken inside, a word would no longer read as one.
    if (widestWord (text, font) >= width)
        return std::numeric_limits<float>::infinity();

    return arranged (text, font, width, juce::Justification::centred).getBoundingBox (0, -1, false).getHeight();
}

void WrappedText::resized()
{
    layOut();
}

void WrappedText::layOut()
{
    const auto width = (float) getWidth(), height = (float) getHeight();

    drawnFontHeight = fontHeight;

    while (drawnFontHeight > smallestFontHeight && linesHeight (text, drawnFontHeight, width) > height)
        drawnFontHeight = std::max (smallestFontHeight, drawnFontHeight - fontHeightStep);

    glyphs = arranged (text, kitFontOfHeight (drawnFontHeight), width, justification);

    // The lines stand in the middle of the height.
    const auto lines = glyphs.getBoundingBox (0, -1, false);
    glyphs.moveRangeOfGlyphs (0, -1, 0.0f, 0.5f * (height - lines.getHeight()) - lines.getY());

    repaint();
}

void WrappedText::paint (juce::Graphics& g)
{
    g.setColour (colour);
    glyphs.draw (g);
}

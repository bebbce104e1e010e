/*
 * Keeps a text field's hint visible while it has the focus and is still empty, by drawing the hint
 * itself over the children in the colour given to setHint.
 */
#include "ui/views/HintedTextEditor.h"

void HintedTextEditor::setHint (const juce::String& text, juce::Colour colour)
{
    // Kept because paintOverChildren needs the colour to draw the hint itself.
    hintColour = colour;
    setTextToShowWhenEmpty (text, colour);
}

void HintedTextEditor::paintOverChildren (juce::Graphics& g)
{
    // The framework draws the hint only without the focus; this draws it in the same place with.
    const auto hint = getTextToShowWhenEmpty();

    if (hint.isNotEmpty() && hasKeyboardFocus (false) && getTotalNumChars() == 0)
    {
        // The hint starts at the text indents, so it lines up with where typed text would begin.
        const juce::Rectangle<int> area (getLeftIndent(), getTopIndent(),
                                         getWidth() - getBorder().getLeftAndRight() - getLeftIndent(),
                                         getHeight() - getTopIndent());

        if (! area.isEmpty())
        {
            g.setColour (hintColour);
            g.setFont (getFont());
            g.drawText (hint, area, getJustificationType(), true);
        }
    }

    // The base overlay is drawn last, so it lies over the hint.
    juce::TextEditor::paintOverChildren (g);
}

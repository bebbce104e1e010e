#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a text field takes of what is typed or pasted: the text as valid UTF-8 (textFromOutside:
    the clipboard hands over whatever bytes another program put there), then no more than the
    field's length allows. Install it with juce::TextEditor::setInputFilter (&input, false) in
    place of setInputRestrictions; it must outlive the field's use of it. */
class TextFieldInput : public juce::TextEditor::InputFilter
{
public:
    explicit TextFieldInput (int maximumLength);

    juce::String filterNewText (juce::TextEditor& field, const juce::String& newInput) override;

private:
    juce::TextEditor::LengthAndCharacterRestriction lengthRestriction;
};

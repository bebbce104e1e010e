#include "editor/browser/TextFieldInput.h"

#include "engine/text/TextFromOutside.h"

TextFieldInput::TextFieldInput (int maximumLength) : lengthRestriction (maximumLength, {})
{
}

juce::String TextFieldInput::filterNewText (juce::TextEditor& field, const juce::String& newInput)
{
    // Decoded before JUCE cuts it to length, which walks through it.
    return lengthRestriction.filterNewText (field, textFromOutside (newInput));
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text field whose hint stays while it is empty, also while it has the keyboard focus: a
    dialog that focuses its field at once would otherwise never show what belongs there. */
class HintedTextEditor : public juce::TextEditor
{
public:
    HintedTextEditor() = default;

    /** The text shown while the field is empty, in its colour. */
    void setHint (const juce::String& text, juce::Colour colour);

    /** The hint's colour. */
    juce::Colour getHintColour() const noexcept { return hintColour; }

    void paintOverChildren (juce::Graphics& g) override;

private:
    juce::Colour hintColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HintedTextEditor)
};

#include "ui/views/BoxButton.h"

bool boxButtonKeyPressed (juce::Button& button, const juce::KeyPress& key)
{
    // JUCE's button would click on Return (the only key it answers); here the key goes on up to
    // the box.
    if (! key.isKeyCode (juce::KeyPress::spaceKey) || key.getModifiers().withoutMouseButtons() != juce::ModifierKeys())
        return false;

    if (button.isEnabled())
        button.triggerClick();

    return true;
}

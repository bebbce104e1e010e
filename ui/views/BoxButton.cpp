#include "ui/views/BoxButton.h"

bool BoxButton::keyPressed (const juce::KeyPress& key)
{
    // JUCE's button would click on Return; here the key goes on up to the box.
    if (key.isKeyCode (juce::KeyPress::returnKey))
        return false;

    if (key.isKeyCode (juce::KeyPress::spaceKey) && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        if (isEnabled())
            triggerClick();

        return true;
    }

    return juce::TextButton::keyPressed (key);
}

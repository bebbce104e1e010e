#pragma once

#include "ui/views/TransientTextField.h"

#include <vector>

namespace uitest
{
/** The field of a place whose box shows it; throws, which fails the test, while it has none. */
juce::TextEditor& fieldOf (TransientTextField& place);

/** Where a component lies in one that it lies in, in that one's coordinates. */
juce::Rectangle<int> boundsIn (juce::Component& outer, juce::Component& inner);

/** Every juce::TextEditor in a component and the components inside it, at any depth. */
std::vector<juce::TextEditor*> textEditorsIn (juce::Component& component);

/** How many global mouse listeners JUCE's Desktop holds: while there is one, it polls the mouse
    position ten times a second. */
int globalMouseListenerCount();
} // namespace uitest

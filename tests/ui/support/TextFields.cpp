#include "support/TextFields.h"

#include <stdexcept>

namespace
{
// Desktop keeps its global mouse listeners private, with no count to ask for. A template argument
// of an explicit instantiation may name a private member, which is the one way to read them
// without changing JUCE.
using MouseListeners = juce::ListenerList<juce::MouseListener> juce::Desktop::*;

MouseListeners desktopMouseListeners();

template <MouseListeners member>
struct DesktopMouseListenersAccess
{
    friend MouseListeners desktopMouseListeners() { return member; }
};

template struct DesktopMouseListenersAccess<&juce::Desktop::mouseListeners>;

void collectTextEditors (juce::Component& component, std::vector<juce::TextEditor*>& found)
{
    if (auto* editor = dynamic_cast<juce::TextEditor*> (&component))
        found.push_back (editor);

    for (auto* child : component.getChildren())
        collectTextEditors (*child, found);
}
} // namespace

namespace uitest
{
juce::TextEditor& fieldOf (TransientTextField& place)
{
    if (auto* field = place.getField())
        return *field;

    throw std::runtime_error ("the text field's box does not show it: it has no field");
}

juce::Rectangle<int> boundsIn (juce::Component& outer, juce::Component& inner)
{
    return outer.getLocalArea (&inner, inner.getLocalBounds());
}

std::vector<juce::TextEditor*> textEditorsIn (juce::Component& component)
{
    std::vector<juce::TextEditor*> found;
    collectTextEditors (component, found);
    return found;
}

int globalMouseListenerCount()
{
    return (juce::Desktop::getInstance().*desktopMouseListeners()).size();
}
} // namespace uitest

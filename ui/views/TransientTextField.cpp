/*
 * Keeps a juce::TextEditor child only while this component and every one of its ancestors is
 * visible. The text and font are held here, so each new editor starts from them. updateField makes
 * or drops the editor. It runs when this component's own visibility changes, when it is
 * re-parented (which also re-registers it as a listener on each ancestor), and when an ancestor's
 * visibility changes. Changes reach onTextChange either through the editor's callback or through a
 * posted command message handled in handleCommandMessage.
 */
#include "ui/views/TransientTextField.h"

#include <algorithm>

namespace
{
// Marks this component's own change message apart from other command ids.
constexpr int textChangeMessageId = 0x7e57;
} // namespace

TransientTextField::TransientTextField()
{
    // Clicks are the field's; this component only keeps its place.
    setInterceptsMouseClicks (false, true);
}

TransientTextField::~TransientTextField()
{
    stopWatchingParents();
}

void TransientTextField::setText (const juce::String& newText, bool sendTextChangeMessage)
{
    if (field != nullptr)
    {
        // A quiet change is never reported, also when the field goes before its next report.
        if (! sendTextChangeMessage)
            text = newText;

        field->setText (newText, sendTextChangeMessage);
        return;
    }

    // Without a field, setting the same text again neither stores nor reports anything.
    if (newText == text)
        return;

    text = newText;

    // Posted rather than called, so the report comes later, as the field's own reports do.
    if (sendTextChangeMessage)
        postCommandMessage (textChangeMessageId);
}

juce::String TransientTextField::getText() const
{
    return field != nullptr ? field->getText() : text;
}

void TransientTextField::applyFontToAllText (const juce::Font& newFont)
{
    font = newFont;

    if (field != nullptr)
        field->applyFontToAllText (newFont, true);
}

void TransientTextField::updateField()
{
    const bool shown = isShownButForTheScreen();

    // Nothing to do when the field's presence already matches visibility.
    if (shown == (field != nullptr))
        return;

    if (! shown)
    {
        // A change the field posted and has yet to report dies with it: report it from here.
        const auto last = field->getText();
        // Example: text holds "a" and the field shows "ab" before its callback has run, so a
        // message is posted to report "ab" anyway.
        const bool unreported = last != text;
        text = last;
        field.reset();

        if (unreported)
            postCommandMessage (textChangeMessageId);

        return;
    }

    field = makeField != nullptr ? makeField() : std::make_unique<juce::TextEditor>();

    // makeField may return null; the component then stays fieldless, and the next updateField
    // tries again.
    if (field == nullptr)
        return;

    if (font.has_value())
        field->applyFontToAllText (*font, true);

    // Set quietly, so restoring the kept text into a new field is not reported as a change.
    field->setText (text, false);
    field->onTextChange = [this]
    {
        text = field->getText();
        reportChange();
    };
    field->setBounds (getLocalBounds());
    addAndMakeVisible (*field);
}

void TransientTextField::reportChange()
{
    if (onTextChange != nullptr)
        onTextChange();
}

void TransientTextField::handleCommandMessage (int commandId)
{
    if (commandId == textChangeMessageId)
        reportChange();
}

void TransientTextField::resized()
{
    if (field != nullptr)
        field->setBounds (getLocalBounds());
}

void TransientTextField::visibilityChanged()
{
    updateField();
}

void TransientTextField::parentHierarchyChanged()
{
    // Ancestors are registered before updating, so a later hide of any of them reaches
    // componentVisibilityChanged.
    watchParents();
    updateField();
}

void TransientTextField::componentVisibilityChanged (juce::Component&)
{
    updateField();
}

void TransientTextField::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    watchedParents.erase (std::remove_if (watchedParents.begin(), watchedParents.end(),
                                          [&component] (const auto& parent) { return parent.get() == &component; }),
                          watchedParents.end());
}

bool TransientTextField::isShownButForTheScreen() const
{
    // Walks from this component up to the top-level parent; visibility alone decides, not whether
    // it is on a screen.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

void TransientTextField::watchParents()
{
    // Drops earlier registrations, so re-parenting leaves no listeners on old ancestors and no
    // duplicates.
    stopWatchingParents();

    // A box opens or closes with any of the components around it.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        parent->addComponentListener (this);
        watchedParents.emplace_back (parent);
    }
}

void TransientTextField::stopWatchingParents()
{
    // Ancestors already deleted have null weak references and are skipped.
    for (auto& parent : watchedParents)
        if (auto* component = parent.get())
            component->removeComponentListener (this);

    watchedParents.clear();
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/**
    The place of a text field that holds its juce::TextEditor only while it is shown: while it and
    every component it lies in are visible (on a screen or not yet). Every TextEditor listens to
    the whole desktop's mouse, and while one such listener exists JUCE asks the display for the
    mouse position ten times a second: a field of a closed box would keep an idle window waking.

    The text, the font and the callbacks live here, across fields: each new field is made by
    makeField (styled as its owner wants it), takes the text and the font, and fills this
    component, which takes its place in the layout and the focus order (its explicit focus order
    is the field's). Text typed into the field is reported through onTextChange, as JUCE's field
    reports it (from a posted message); a change that the field had yet to report when it went is
    reported all the same.
*/
class TransientTextField : public juce::Component, private juce::ComponentListener
{
public:
    TransientTextField();
    ~TransientTextField() override;

    /** Makes a new field, styled; a plain juce::TextEditor when unset. Its onTextChange is taken
        over. It may use its owner's look and feel and input filter: those outlive the field. */
    std::function<std::unique_ptr<juce::TextEditor>()> makeField;

    /** The text changed: typed into the field, or set with a notification. */
    std::function<void()> onTextChange;

    /** The field while it is shown, or null. */
    juce::TextEditor* getField() const noexcept { return field.get(); }

    /** As juce::TextEditor::setText, also while there is no field: the next one shows it. */
    void setText (const juce::String& newText, bool sendTextChangeMessage = true);
    juce::String getText() const;

    /** The font of all the text, and of what is typed next (juce::TextEditor::applyFontToAllText),
        also for the next field. */
    void applyFontToAllText (const juce::Font& newFont);

    /** Makes or removes the field now, to match whether it is shown. It follows by itself, but
        only after a box's own visibilityChanged(): a box that hands its field the focus there
        calls this first. */
    void updateField();

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void handleCommandMessage (int commandId) override;

private:
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    bool isShownButForTheScreen() const;
    void watchParents();
    void stopWatchingParents();
    void reportChange();

    std::unique_ptr<juce::TextEditor> field;
    /** The text while there is no field; with one, the text last reported or set quietly. */
    juce::String text;
    std::optional<juce::Font> font;
    std::vector<juce::WeakReference<juce::Component>> watchedParents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransientTextField)
};

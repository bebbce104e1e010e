#pragma once

#include "editor/browser/CategoriesSelector.h"
#include "editor/browser/TextFieldInput.h"
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"
#include "ui/views/BoxButton.h"
#include "ui/views/TransientTextField.h"
#include "ui/views/WrappedText.h"

#include <vector>

/** A box over the browser that dims what lies under it and draws its own panel. It answers its
    own keys, wherever the focus is in it: Tab and Shift+Tab go round its own parts only (never to
    a disabled button), Space presses the focused button, which shows a ring, and Escape hides the
    box (cancels). */
class Dialog : public juce::Component
{
public:
    Dialog();

    void paint (juce::Graphics& g) override;
    /** Escape hides the dialog. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The area of the question and the buttons, in the dialog's coordinates. */
    juce::Rectangle<float> getBox() const noexcept { return box; }

protected:
    /** Takes a new box. What the panel covered and what it covers now are repainted: the box may
        grow or shrink with what it holds while the dialog shows, and its children repaint only
        their own bounds. */
    void setBox (juce::Rectangle<float> newBox);

    PresetButtonLookAndFeel lookAndFeel;

private:
    /** The panel drawn around a box: a tenth of its size beyond it on each side. */
    static juce::Rectangle<float> panelAround (juce::Rectangle<float> area);

    juce::Rectangle<float> box;
};

/** Told when the user confirms. */
class ConfirmDialogDelegate
{
public:
    virtual ~ConfirmDialogDelegate() = default;
    virtual void confirmed (int mode) = 0;
};

/** Asks before the current preset is deleted (mode 0) or overwritten (mode 1), or tells the
    user something with OK alone (noticeMode). Return, like Space, presses the focused button. */
class ConfirmDialog : public Dialog
{
public:
    explicit ConfirmDialog (ConfirmDialogDelegate* dialogDelegate);
    ~ConfirmDialog() override;

    /** Shows a text with OK alone; confirming it asks nothing of the delegate. */
    static constexpr int noticeMode = 2;

    /** 0: delete; 1: overwrite. */
    void setMode (int newMode);
    /** The question asked in a mode (0 or 1). */
    static juce::String questionOf (int questionMode);
    /** noticeMode with this text. */
    void showNotice (const juce::String& text);
    int getMode() const noexcept { return mode; }

    void resized() override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The question or the notice, in as many lines as it needs: the box grows around them. */
    WrappedText& getQuestion() noexcept { return question; }
    juce::TextButton& getConfirmButton() noexcept { return confirmButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    ConfirmDialogDelegate* delegate;
    WrappedText question;
    BoxButton confirmButton, cancelButton;
    int mode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialog)
};

/** Told the name and categories of a new preset. */
class SaveAsDialogDelegate
{
public:
    virtual ~SaveAsDialogDelegate() = default;
    virtual void saveAs (juce::String name, std::vector<juce::String> categories) = 0;
};

/** Asks for the name and the categories of a new preset. SAVE is enabled only for a name that
    the preset manager can save; while the name is refused, a line under it says why. Return saves
    wherever the keyboard focus is in the dialog; the focus goes from the name to SAVE, CANCEL and
    the categories, and back to the name when a name is refused. */
class SaveAsDialog : public Dialog
{
public:
    explicit SaveAsDialog (SaveAsDialogDelegate* dialogDelegate);
    ~SaveAsDialog() override;

    /** Reports the typed name and the chosen categories, then hides. A name that cannot be
        saved is not reported: the name field takes the keyboard focus back, to mend it. */
    void save();

    /** The names of the presets that a new one may not take (DEFAULT and the factory presets). */
    void setReadOnlyNames (juce::StringArray names);

    void resized() override;
    void visibilityChanged() override;
    /** Return saves. */
    bool keyPressed (const juce::KeyPress& key) override;

    CategoriesSelector& getCategorySelector() noexcept { return categorySelector; }
    juce::Label& getTitle() noexcept { return title; }
    /** The name's field: a HintedTextEditor only while the dialog is shown. */
    TransientTextField& getNameField() noexcept { return nameField; }
    /** Why the typed name is refused; hidden while it is not. It takes the categories' row, and
        the box grows below it when it needs more lines. */
    WrappedText& getReasonLine() noexcept { return reasonLine; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    void nameChanged();
    /** The box for the dialog's size, before a reason of several lines grows it. */
    juce::Rectangle<float> baseBox() const;
    void placeReasonAndButtons();

    CategoriesSelector categorySelector;
    SaveAsDialogDelegate* delegate;
    juce::Label title;
    // Declared before the field: it outlives it.
    TextFieldInput nameInput;
    TransientTextField nameField;
    WrappedText reasonLine;
    BoxButton saveButton, cancelButton;
    juce::StringArray readOnlyNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveAsDialog)
};

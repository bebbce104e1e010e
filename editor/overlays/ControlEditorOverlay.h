#pragma once

#include "editor/browser/TextFieldInput.h"
#include "editor/overlays/Overlay.h"
#include "ui/core/ControlDescription.h"
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"
#include "ui/views/BoxButton.h"
#include "ui/views/TransientTextField.h"
#include "ui/views/WrappedText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Parameter;

/** A host parameter and the description that a right-clicked control handed over for it. */
using ControlEditorEntry = std::pair<juce::RangedAudioParameter*, ControlDescription>;

/** Told when a row of the control editor has done its job. */
class ControlEditorParameterDelegate
{
public:
    virtual ~ControlEditorParameterDelegate() = default;
    virtual void editingFinished() = 0;
};

/**
    One row of the control editor: the parameter's name, its value as editable text with its
    unit, "OK" and "Set to default value". The value is written through the host parameter's own
    range, so float, integer and on/off parameters all take typed values.
*/
class ControlEditorParameter : public juce::Component
{
public:
    ControlEditorParameter();
    ~ControlEditorParameter() override;

    /** Binds the row to a parameter and shows its value, ready to be typed over. */
    void setParameter (ControlEditorEntry entry);

    /** Writes the typed value and finishes (OK, Return); a text that is not a value of this row
        is refused: nothing is written, the row stays and its reason line says what it takes. */
    void applyText();

    /** Writes the parameter's default ("Set to default value"). */
    void resetToDefault();

    /** The unit shown for a parameter's unit type. */
    static std::string unitTextFor (const Parameter* parameter);

    void resized() override;

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    /** The value's field: a juce::TextEditor only while the box shows the row. */
    TransientTextField& getValueEditor() noexcept { return valueEditor; }
    juce::Label& getUnitLabel() noexcept { return unitLabel; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getDefaultButton() noexcept { return defaultButton; }
    /** Why the last typed text was refused, in as many lines as it needs; hidden while there is
        none. */
    WrappedText& getReasonLine() noexcept { return reasonLine; }
    bool showsReason() const noexcept { return reasonLine.isVisible(); }
    /** The part of the row's height below its lines kept for a reason: the box gives every row
        the room when one of them shows a reason, so that their lines stay side by side. */
    void setReasonLineHeight (int height);
    /** The room below the lines that the reason shown needs, in a row of this size without it:
        at least a third of the height, more for a reason of more lines; 0 without a reason. */
    int reasonLineHeightFor (int rowWidth, int rowHeight) const;
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** Not owned; the control editor. */
    ControlEditorParameterDelegate* delegate = nullptr;
    /** Not owned; opened as one undo step per write when set. */
    juce::UndoManager* undoManager = nullptr;

private:
    /** The value to write for a number typed in the unit the row shows, or NaN when it stands
        for none. */
    double valueForText (double typed) const;
    void assign (float value);
    /** Shows why a text was refused, or hides the line for an empty reason. */
    void showReason (const juce::String& reason);
    void finish();

    juce::RangedAudioParameter* parameter = nullptr;
    Parameter* descriptionParameter = nullptr;
    bool hasDisplayRange = false;
    float displayDefault = 0.0f;
    juce::String unitText;
    float displayMinimum = 0.0f, displayMaximum = 0.0f;
    const void* conversionContext = nullptr;
    ControlConversion conversion = nullptr;

    // Declared first: it outlives the widgets that use it.
    PresetButtonLookAndFeel lookAndFeel;
    juce::Label nameLabel;
    // Declared before the field: it outlives it.
    TextFieldInput valueInput;
    TransientTextField valueEditor;
    juce::Label unitLabel;
    // Return on them goes to the box, Space presses them.
    BoxButton okButton { "OK" };
    BoxButton defaultButton { "Set to default value" };
    WrappedText reasonLine;
    int reasonLineHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEditorParameter)
};

/**
    The box in which the user types an exact value for the parameters of a right-clicked control.
    It holds two rows; the editor binds as many as the control handed over and shows it. It
    answers its own keys, wherever the focus is in it: Return writes what was typed, Escape
    leaves without writing, Space presses the focused button, and Tab and Shift+Tab stay inside
    the box: a row's field, its OK, then "Set to default value".
*/
class ControlEditorOverlay : public Overlay, public ControlEditorParameterDelegate
{
public:
    static constexpr int rowCount = 2;

    ControlEditorOverlay();

    /** The parameters the shown rows are bound to (at most rowCount). */
    void setEntries (std::vector<ControlEditorEntry> newEntries) { entries = std::move (newEntries); }
    const std::vector<ControlEditorEntry>& getEntries() const noexcept { return entries; }

    ControlEditorParameter& getRow (int index) { return *rows[(size_t) index]; }

    /** Writes what was typed in the row that holds the keyboard focus, else in the first row
        (Return anywhere in the box). */
    void confirm();

    /** A row finished editing: the box hides. */
    void editingFinished() override { setVisible (false); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Return confirms, Escape hides. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    std::array<std::unique_ptr<ControlEditorParameter>, rowCount> rows;
    std::vector<ControlEditorEntry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEditorOverlay)
};

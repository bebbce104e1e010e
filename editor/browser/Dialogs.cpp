#include "editor/browser/Dialogs.h"

#include "presets/PresetNames.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/Palette.h"
#include "ui/views/HintedTextEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Far more than any preset name the manager accepts; a longer paste is cut.
constexpr int maximumNameFieldLength = 1024;

const juce::Colour buttonFill = juce::Colour (palette::dark).brighter (0.04f);

/** The height of a message's room: one line's own, or the lines it needs with the same air
    around them as around one. */
float roomFor (const WrappedText& message, float oneLine, float width)
{
    const float lines = WrappedText::linesHeight (message.getText(), message.getFontHeight(), width);
    // Lines add up in floats: a hair above a whole pixel is that pixel.
    return std::max (oneLine, std::ceil (lines + oneLine - message.getFontHeight() - 0.01f));
}

/** Bounds computed in floats, truncated as they are set. */
void placed (juce::Component& c, float x, float y, float w, float h)
{
    c.setBounds ((int) x, (int) y, (int) w, (int) h);
}

void styleButton (juce::TextButton& button, juce::LookAndFeel& lookAndFeel, juce::uint32 outline)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::buttonColourId, buttonFill);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (palette::dark));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (outline));
}
} // namespace

//==============================================================================
Dialog::Dialog()
{
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    lookAndFeel.setShowsKeyboardFocus (true);
}

void Dialog::paint (juce::Graphics& g)
{
    const float corner = 0.015f * (float) getHeight();

    g.setColour (juce::Colour (0x801d1d1d));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    g.setColour (juce::Colour (palette::accentBlue).darker (2.0f));
    g.fillRoundedRectangle (panelAround (box), corner);
}

juce::Rectangle<float> Dialog::panelAround (juce::Rectangle<float> b)
{
    return { b.getX() - 0.1f * b.getWidth(), b.getY() - 0.1f * b.getHeight(), std::max (0.0f, 1.2f * b.getWidth()),
             std::max (0.0f, 1.2f * b.getHeight()) };
}

void Dialog::setBox (juce::Rectangle<float> newBox)
{
    if (newBox == box)
        return;

    repaint (panelAround (box).getUnion (panelAround (newBox)).getSmallestIntegerContainer());
    box = newBox;
}

bool Dialog::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    setVisible (false);
    return true;
}

//==============================================================================
ConfirmDialog::ConfirmDialog (ConfirmDialogDelegate* dialogDelegate) : delegate (dialogDelegate)
{
    question.setTextColour (juce::Colour (palette::white));
    styleButton (cancelButton, lookAndFeel, palette::midGrey);
    styleButton (confirmButton, lookAndFeel, palette::red);
    cancelButton.setButtonText ("CANCEL");
    confirmButton.setExplicitFocusOrder (1);
    cancelButton.setExplicitFocusOrder (2);
    setMode (0);

    addAndMakeVisible (question);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);

    cancelButton.onClick = [this] { setVisible (false); };
    confirmButton.onClick = [this]
    {
        if (mode == noticeMode)
        {
            setVisible (false);
            return;
        }

        if (delegate == nullptr)
            return;

        // What was confirmed may come back as a notice in this same box: that one stays.
        const int confirmedMode = mode;
        delegate->confirmed (confirmedMode);

        if (mode == confirmedMode)
            setVisible (false);
    };
}

ConfirmDialog::~ConfirmDialog()
{
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void ConfirmDialog::showNotice (const juce::String& text)
{
    mode = noticeMode;
    confirmButton.setButtonText ("OK");
    confirmButton.setColour (juce::TextButton::textColourOnId, juce::Colour (palette::accentBlue));
    question.setText (text);
    cancelButton.setVisible (false);
    resized();
}

juce::String ConfirmDialog::questionOf (int questionMode)
{
    return questionMode == 1 ? "Are your sure you want to overwrite this preset?"
                             : "Are you sure you want to delete this preset?";
}

void ConfirmDialog::setMode (int newMode)
{
    mode = newMode;
    cancelButton.setVisible (true);
    question.setText (questionOf (mode));

    if (mode == 1)
    {
        confirmButton.setButtonText ("SAVE");
        confirmButton.setColour (juce::TextButton::textColourOnId, juce::Colour (palette::accentBlue));
    }
    else
    {
        confirmButton.setButtonText ("DELETE");
        confirmButton.setColour (juce::TextButton::textColourOnId, juce::Colour (palette::red));
    }

    resized();
}

void ConfirmDialog::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    juce::Rectangle<float> area { 0.3f * W, 0.4f * H, W - 0.6f * W, H - 0.8f * H };

    const float e = 0.5f * area.getHeight(), f = 0.1f * e, g = 0.5f * f;

    // One line's room, and its font; a text that needs more lines gets them, and the box grows
    // about its middle, as far as the dialog lets its panel go.
    const float oneLine = (float) (int) (e - g);
    question.setFontHeight (0.8f * oneLine);
    const float grown = std::clamp (roomFor (question, oneLine, (float) (int) area.getWidth()) - oneLine, 0.0f,
                                    std::max (0.0f, H / 1.2f - area.getHeight()));

    if (grown > 0.0f)
    {
        area.setY (area.getY() - 0.5f * grown);
        area.setHeight (area.getHeight() + grown);
        placed (question, area.getX(), area.getY(), area.getWidth(), oneLine + grown);
    }
    else
    {
        placed (question, area.getX(), area.getY(), area.getWidth(), e - g);
    }

    // A notice's OK stands alone in the middle.
    const float confirmX = mode == noticeMode ? area.getX() + 0.25f * area.getWidth() + 0.5f * g : area.getX();
    const float buttonsY = area.getY() + grown + e + f;
    placed (confirmButton, confirmX, buttonsY, 0.5f * area.getWidth() - g, e - f);
    placed (cancelButton, area.getX() + 0.5f * area.getWidth() + g, buttonsY, 0.5f * area.getWidth() - g, e - f);
    setBox (area);
}

void ConfirmDialog::visibilityChanged()
{
    if (! isVisible())
        return;

    toFront (false);
    confirmButton.toFront (true);
}

bool ConfirmDialog::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::returnKey))
        return Dialog::keyPressed (key);

    // The answer is the focused button's; from outside the box, Return answers nothing.
    for (auto* button : { &confirmButton, &cancelButton })
    {
        if (button->hasKeyboardFocus (false))
        {
            button->triggerClick();
            return true;
        }
    }

    return false;
}

//==============================================================================
SaveAsDialog::SaveAsDialog (SaveAsDialogDelegate* dialogDelegate)
    : delegate (dialogDelegate), nameInput (maximumNameFieldLength)
{
    categorySelector.setSingleRow (true);
    categorySelector.setInBox (true);

    title.setText ("Save preset as...", juce::dontSendNotification);
    title.setLookAndFeel (&lookAndFeel);
    title.setJustificationType (juce::Justification (36));
    title.setColour (juce::Label::textColourId, juce::Colour (palette::white));

    reasonLine.setTextColour (juce::Colour (palette::red));

    addAndMakeVisible (title);
    addAndMakeVisible (nameField);
    addAndMakeVisible (categorySelector);
    addChildComponent (reasonLine);

    saveButton.setButtonText ("SAVE");
    cancelButton.setButtonText ("CANCEL");
    styleButton (saveButton, lookAndFeel, palette::accentBlue);
    styleButton (cancelButton, lookAndFeel, palette::midGrey);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (cancelButton);

    nameField.makeField = [this]
    {
        auto field = std::make_unique<HintedTextEditor>();
        field->setColour (juce::TextEditor::backgroundColourId, buttonFill);
        field->setColour (juce::TextEditor::outlineColourId, juce::Colour (palette::white));
        field->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (palette::accentBlue));
        field->setHint ("ENTER PRESET NAME...", juce::Colour (palette::midGrey));
        field->setSelectAllWhenFocused (true);
        field->setInputFilter (&nameInput, false);
        // Return and Escape are the dialog's.
        field->setEscapeAndReturnKeysConsumed (false);
        return field;
    };

    cancelButton.onClick = [this] { setVisible (false); };
    saveButton.onClick = [this] { save(); };
    nameField.onTextChange = [this] { nameChanged(); };
    saveButton.setEnabled (false);

    nameField.setExplicitFocusOrder (1);
    saveButton.setExplicitFocusOrder (2);
    cancelButton.setExplicitFocusOrder (3);
    categorySelector.setExplicitFocusOrder (4);
}

SaveAsDialog::~SaveAsDialog()
{
    title.setLookAndFeel (nullptr);
    saveButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void SaveAsDialog::save()
{
    const auto name = nameField.getText();

    if (delegate == nullptr || ! isValidPresetName (name, readOnlyNames))
    {
        // Back to the name to mend, wherever the refusal came from (Return on a button or a
        // category); the field selects its text as it takes the focus.
        if (auto* field = nameField.getField(); field != nullptr && field->isShowing() && ! field->hasKeyboardFocus (false))
            field->grabKeyboardFocus();

        return;
    }

    delegate->saveAs (name, categorySelector.getSelectedCategories());
    setVisible (false);
}

void SaveAsDialog::setReadOnlyNames (juce::StringArray names)
{
    readOnlyNames = std::move (names);
    nameChanged();
}

void SaveAsDialog::nameChanged()
{
    // The manager's own rule: a name it would refuse cannot be saved from here, and the user is
    // told why instead of facing a grey SAVE.
    const auto problem = checkPresetName (nameField.getText(), readOnlyNames);
    const auto reason = describePresetNameProblem (problem);

    saveButton.setEnabled (problem == PresetNameProblem::none);
    reasonLine.setText (reason);
    reasonLine.setVisible (reason.isNotEmpty());
    // The reason takes the categories' row until the name is mended; SAVE is off meanwhile.
    categorySelector.setVisible (reason.isEmpty());
    placeReasonAndButtons();
}

juce::Rectangle<float> SaveAsDialog::baseBox() const
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    return { 0.25f * W, 0.3f * H, W - 0.5f * W, H - 0.6f * H };
}

void SaveAsDialog::resized()
{
    const auto base = baseBox();
    const float q = 0.25f * base.getHeight(), g = 0.1f * q, h = 0.5f * g;
    const float x = base.getX(), y = base.getY(), w = base.getWidth();

    placed (title, x, y + h, w, q - g);
    placed (nameField, x, y + q + h, w, q - g);
    // Also the text already typed, or it keeps the size it had before the editor was resized.
    nameField.applyFontToAllText (kitFontOfHeight (0.75f * q));
    placed (categorySelector, x, y + 2.0f * q + 1.5f * g, w, q - 3.0f * g);
    placeReasonAndButtons();
}

void SaveAsDialog::placeReasonAndButtons()
{
    const auto H = (float) getHeight();
    const auto base = baseBox();
    const float baseHeight = base.getHeight();
    const float q = 0.25f * baseHeight, g = 0.1f * q, h = 0.5f * g;
    const float x = base.getX(), y = base.getY(), w = base.getWidth();

    // The reason is set as one line of the categories' row would be; a reason of more lines takes
    // them, and the buttons and the box's bottom move down (the name stays where it is typed),
    // as far as the dialog lets the panel go.
    const float oneLine = (float) categorySelector.getHeight();
    reasonLine.setFontHeight (0.8f * oneLine);
    const float grown = reasonLine.isVisible()
                          ? std::clamp (roomFor (reasonLine, oneLine, (float) categorySelector.getWidth()) - oneLine, 0.0f,
                                        std::max (0.0f, (H - y) / 1.1f - baseHeight))
                          : 0.0f;

    reasonLine.setBounds (categorySelector.getBounds().withHeight ((int) (oneLine + grown)));
    placed (saveButton, x, y + 3.0f * q + h + grown, 0.5f * w - h, q - g);
    placed (cancelButton, x + 0.5f * w + h, y + 3.0f * q + h + grown, 0.5f * w - h, q - g);
    setBox (base.withHeight (baseHeight + grown));
}

void SaveAsDialog::visibilityChanged()
{
    if (! isVisible())
        return;

    toFront (false);
    // The field is made as the dialog shows; it must be there to take the focus.
    nameField.updateField();
    nameField.toFront (true);
}

bool SaveAsDialog::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::returnKey))
        return Dialog::keyPressed (key);

    save();
    return true;
}

#include "editor/overlays/ControlEditorOverlay.h"

#include "engine/parameters/Parameter.h"
#include "engine/parameters/TypedValue.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/Palette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Nobody types a value longer than this; a longer paste is cut.
constexpr int maximumValueTextLength = 64;

// A value closer to zero than this share of its range shows as zero.
constexpr float zeroFraction = 1.0e-4f;

/** The reason's font in a row of this height without it. */
float reasonFontHeight (int rowHeight)
{
    return (float) rowHeight * 0.15f;
}

bool isRateAsPeriod (const Parameter* parameter)
{
    return parameter != nullptr && parameter->isRateShownAsPeriod();
}

/** The normalised value whose conversion gives the typed display value, for a conversion that
    rises or falls over 0 to 1; NaN when the conversion gives no usable values. */
float invertConversion (ControlConversion conversion, float minimum, float maximum, float target)
{
    const auto convert = [&] (float x)
    {
        conversion (minimum, maximum, &x, 1);
        return x;
    };

    const float atZero = convert (0.0f), atOne = convert (1.0f);

    if (! std::isfinite (atZero) || ! std::isfinite (atOne))
        return std::numeric_limits<float>::quiet_NaN();

    const bool rising = atOne >= atZero;
    float low = 0.0f, high = 1.0f;

    for (int i = 0; i < 32; ++i)
    {
        const float middle = 0.5f * (low + high);

        if ((convert (middle) < target) == rising)
            low = middle;
        else
            high = middle;
    }

    return 0.5f * (low + high);
}
} // namespace

//==============================================================================
ControlEditorParameter::ControlEditorParameter() : valueInput (maximumValueTextLength)
{
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (valueEditor);
    addAndMakeVisible (okButton);
    addAndMakeVisible (defaultButton);
    addAndMakeVisible (unitLabel);
    addChildComponent (reasonLine);

    nameLabel.setColour (juce::Label::textColourId, juce::Colour (palette::white));
    nameLabel.setJustificationType (juce::Justification::centred);
    unitLabel.setColour (juce::Label::textColourId, juce::Colour (palette::white));
    unitLabel.setJustificationType (juce::Justification::left);
    reasonLine.setTextColour (juce::Colour (palette::red));

    const auto field = juce::Colour (palette::dark).brighter (0.04f);

    valueEditor.makeField = [this, field]
    {
        auto editor = std::make_unique<juce::TextEditor>();
        editor->setLookAndFeel (&lookAndFeel);
        editor->setColour (juce::TextEditor::backgroundColourId, field);
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (palette::white));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (palette::accentBlue));
        editor->setSelectAllWhenFocused (true);
        editor->setInputFilter (&valueInput, false);
        // Return and Escape are the box's.
        editor->setEscapeAndReturnKeysConsumed (false);
        return editor;
    };

    okButton.setLookAndFeel (&lookAndFeel);
    okButton.setColour (juce::TextButton::buttonColourId, field);
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colour (palette::accentBlue));
    okButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (palette::dark));

    defaultButton.setLookAndFeel (&lookAndFeel);
    defaultButton.setColour (juce::TextButton::buttonColourId, field);
    defaultButton.setColour (juce::TextButton::textColourOnId, juce::Colour (palette::midGrey));
    defaultButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (palette::dark));

    // The focus order: the field, OK, then the default; a focused button shows it.
    valueEditor.setExplicitFocusOrder (1);
    okButton.setExplicitFocusOrder (2);
    defaultButton.setExplicitFocusOrder (3);
    lookAndFeel.setShowsKeyboardFocus (true);

    okButton.onClick = [this] { applyText(); };
    defaultButton.onClick = [this] { resetToDefault(); };
}

ControlEditorParameter::~ControlEditorParameter()
{
    okButton.setLookAndFeel (nullptr);
    defaultButton.setLookAndFeel (nullptr);
}

std::string ControlEditorParameter::unitTextFor (const Parameter* parameter)
{
    return parameter != nullptr ? std::string (unitTextOf (*parameter)) : std::string();
}

void ControlEditorParameter::setParameter (ControlEditorEntry entry)
{
    parameter = entry.first;
    const auto& description = entry.second;
    descriptionParameter = description.parameter;

    float v = hostaccess::value (parameter);

    // A rate is typed as its period in milliseconds.
    if (isRateAsPeriod (descriptionParameter))
        v = (float) periodOfRate ((double) v);

    hasDisplayRange = description.hasDisplayRange;

    if (hasDisplayRange)
    {
        displayDefault = description.displayDefault;
        unitText = description.unitText;
        displayMinimum = description.displayMinimum;
        displayMaximum = description.displayMaximum;
        conversion = description.conversion;
        conversionContext = description.conversionContext;

        if (conversion != nullptr)
            conversion (displayMinimum, displayMaximum, &v, 1);
        else
            v = (displayMaximum - displayMinimum) * v + displayMinimum;
    }

    // A value a hair off zero (a host that stores the position to 6 digits gives -0.000006 dB
    // back for 0 dB) is zero, and shows no sign: it would read "-6e-06".
    const float span = parameter != nullptr && ! hasDisplayRange && ! isRateAsPeriod (descriptionParameter)
                         ? std::abs (parameter->getNormalisableRange().end - parameter->getNormalisableRange().start)
                         : 0.0f;

    if (v == 0.0f || std::abs (v) < zeroFraction * span)
        v = 0.0f;

    // A note value is shown as its text ("16th"): the index behind it would read as another.
    const bool named = ! hasDisplayRange && descriptionParameter != nullptr && namesNoteValues (*descriptionParameter);
    valueEditor.setText (named ? juce::String::fromUTF8 (descriptionParameter->valueToText (v).c_str()) : juce::String (v),
                         juce::sendNotification);
    nameLabel.setText (description.displayName, juce::dontSendNotification);
    showReason ({});

    // The unit the row shows is the one its text is read in.
    if (! (hasDisplayRange && unitText.isNotEmpty()))
        unitText = juce::String::fromUTF8 (unitTextFor (descriptionParameter).c_str());

    unitLabel.setText (unitText, juce::dontSendNotification);

    valueEditor.toFront (true);
}

double ControlEditorParameter::valueForText (double typed) const
{
    double v = typed;

    // A period of 0 is the fastest rate there is: the range keeps it.
    if (isRateAsPeriod (descriptionParameter))
        v = rateOfPeriod (v);

    if (hasDisplayRange)
    {
        if (conversion != nullptr)
            v = (double) invertConversion (conversion, displayMinimum, displayMaximum, (float) v);
        else
            v = (v - (double) displayMinimum) / ((double) displayMaximum - (double) displayMinimum);

        // An empty display range maps nothing.
        if (! std::isfinite (v))
            return std::numeric_limits<double>::quiet_NaN();
    }

    return v;
}

void ControlEditorParameter::assign (float value)
{
    // An infinity is a number beyond the range, which keeps it; NaN is no value.
    if (parameter == nullptr || std::isnan (value))
        return;

    const auto& range = parameter->getNormalisableRange();
    const float legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, value));

    if (legal == hostaccess::value (parameter))
        return;

    // One typed value is one undo step and one host gesture.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    // Gestures are for parameters a processor has taken over.
    const bool hosted = parameter->getParameterIndex() >= 0;

    if (hosted)
        parameter->beginChangeGesture();

    hostaccess::assign (parameter, legal);

    if (hosted)
        parameter->endChangeGesture();
}

void ControlEditorParameter::finish()
{
    if (delegate != nullptr)
        delegate->editingFinished();
}

void ControlEditorParameter::applyText()
{
    const auto text = valueEditor.getText().toStdString();
    const auto unit = unitText.toStdString();
    // The parameter's own texts ("16th", "On") name its value; a display range takes numbers only.
    const auto* named = hasDisplayRange ? nullptr : descriptionParameter;
    const auto typed = named != nullptr ? readTypedParameterText (*named, text, unit) : readTypedNumber (text, unit);
    const double value = ! typed.isValue    ? std::numeric_limits<double>::quiet_NaN()
                       : typed.isOwnText ? typed.value
                                         : valueForText (typed.value);

    // What cannot be read changes nothing, and the box stays to say why.
    if (std::isnan (value))
    {
        showReason (juce::String::fromUTF8 ((typed.isValue ? describeTypedValue (named, unit) : typed.reason).c_str()));

        // Back to the text to mend, wherever the refusal came from (OK, Return on a button).
        if (auto* field = valueEditor.getField(); field != nullptr && field->isShowing())
        {
            field->grabKeyboardFocus();
            field->selectAll();
        }

        return;
    }

    showReason ({});
    assign ((float) value);
    finish();
}

void ControlEditorParameter::showReason (const juce::String& reason)
{
    if (reasonLine.getText() == reason && reasonLine.isVisible() == reason.isNotEmpty())
        return;

    reasonLine.setText (reason);
    reasonLine.setVisible (reason.isNotEmpty());

    // The line below the row grows or shrinks the box around it.
    if (auto* box = getParentComponent())
    {
        box->resized();
        box->repaint();
    }
}

void ControlEditorParameter::resetToDefault()
{
    if (hasDisplayRange)
        assign (displayDefault);
    else if (descriptionParameter != nullptr)
        assign (descriptionParameter->defaultValue);

    finish();
}

void ControlEditorParameter::resized()
{
    const int W = getWidth(), H = std::max (0, getHeight() - reasonLineHeight);
    const int t = H / 3;

    nameLabel.setBounds (0, 0, W, t);

    const int y = t + 4, h = t - 8;
    valueEditor.setBounds (4, y, 3 * W / 6 - 4, h);
    unitLabel.setBounds (3 * W / 6 + 4, y, W / 6 - 4, h);
    okButton.setBounds (4 * W / 6 + 4, y, 2 * W / 6 - 8, h);
    defaultButton.setBounds (4, 2 * H / 3 + 4, W - 8, h);

    nameLabel.setFont (kitFontOfHeight ((float) H * 0.25f));
    unitLabel.setFont (kitFontOfHeight ((float) H * 0.2f));
    valueEditor.applyFontToAllText (kitFontOfHeight ((float) H * 0.2f));

    reasonLine.setFontHeight (reasonFontHeight (H));
    reasonLine.setBounds (4, H, std::max (0, W - 8), std::max (0, reasonLineHeight - 4));
}

int ControlEditorParameter::reasonLineHeightFor (int rowWidth, int rowHeight) const
{
    if (! showsReason())
        return 0;

    // A third of the row holds one line with air around it; more lines take their own height,
    // with the same air.
    const int third = rowHeight / 3;
    const float fontHeight = reasonFontHeight (rowHeight);
    const float lines = WrappedText::linesHeight (reasonLine.getText(), fontHeight, (float) std::max (0, rowWidth - 8));
    const float air = (float) third - fontHeight;
    // Lines add up in floats: a hair above a whole pixel is that pixel.
    return std::max (third, (int) std::ceil (std::min (lines + air, (float) std::numeric_limits<short>::max()) - 0.01f));
}

void ControlEditorParameter::setReasonLineHeight (int height)
{
    if (height == reasonLineHeight)
        return;

    reasonLineHeight = height;
    resized();
}

//==============================================================================
ControlEditorOverlay::ControlEditorOverlay() : Overlay (0.85f)
{
    // Tab goes round the box's own fields and buttons, never to the controls under it.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    for (auto& row : rows)
    {
        row = std::make_unique<ControlEditorParameter>();
        addAndMakeVisible (*row);
        row->setVisible (false);
        row->delegate = this;
    }
}

void ControlEditorOverlay::confirm()
{
    for (auto& row : rows)
    {
        if (row->isVisible() && row->hasKeyboardFocus (true))
        {
            row->applyText();
            return;
        }
    }

    rows.front()->applyText();
}

bool ControlEditorOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::returnKey))
        return Overlay::keyPressed (key);

    confirm();
    return true;
}

void ControlEditorOverlay::resized()
{
    const int n = std::min ((int) entries.size(), rowCount);

    if (n == 0)
        return;

    const int W = getWidth(), H = getHeight();
    const int x = (int) (0.4f * (float) W / (float) n), y = (int) (0.35f * (float) H);
    const int height = std::max (0, H - 2 * y);

    // A refused value's reason is a line more below the rows, a third as tall as the rest, or the
    // lines it needs; the panel grows down, as far as the box goes.
    const int width = std::max (0, W - 2 * x);
    int reasonHeight = 0;

    for (int i = 0; i < n; ++i)
        if (rows[(size_t) i]->isVisible())
            reasonHeight = std::max (reasonHeight, rows[(size_t) i]->reasonLineHeightFor (width / n, height));

    reasonHeight = std::min (reasonHeight, std::max (0, H - y - height));
    contentArea = { x, y, width, height + reasonHeight };

    for (int i = n - 1; i >= 0; --i)
    {
        rows[(size_t) i]->setReasonLineHeight (reasonHeight);
        rows[(size_t) i]->setBounds (contentArea.getX() + (contentArea.getWidth() * i) / n, contentArea.getY(),
                                     contentArea.getWidth() / n, contentArea.getHeight());
    }
}

void ControlEditorOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (palette::accentBlue).darker (2.0f));
    g.fillRoundedRectangle (contentArea.toFloat(), 0.015f * (float) contentArea.getHeight());
}

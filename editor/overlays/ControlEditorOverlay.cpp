#include "editor/overlays/ControlEditorOverlay.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/Palette.h"

#include <cmath>
#include <limits>

namespace
{
// Nobody types a value longer than this; a longer paste is cut.
constexpr int maximumValueTextLength = 64;

/** A unit a value may be typed in, with its size against the other units of its kind. */
struct TypedUnit
{
    const char* text;
    int kind;
    double size;
};

constexpr TypedUnit typedUnits[] = {
    { "ms", 0, 1.0 }, { "s", 0, 1000.0 }, { "Hz", 1, 1.0 }, { "kHz", 1, 1000.0 }, { "dB", 2, 1.0 }, { "%", 3, 1.0 },
};

const TypedUnit* typedUnitNamed (const juce::String& text)
{
    for (const auto& unit : typedUnits)
        if (text.equalsIgnoreCase (unit.text))
            return &unit;

    return nullptr;
}

bool isRateAsPeriod (const Parameter* parameter)
{
    return parameter != nullptr && parameter->unitType == unitRate && ! parameter->hasFlag (flagRateInHz);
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
ControlEditorParameter::ControlEditorParameter()
{
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (valueEditor);
    addAndMakeVisible (okButton);
    addAndMakeVisible (defaultButton);
    addAndMakeVisible (unitLabel);

    nameLabel.setColour (juce::Label::textColourId, juce::Colour (palette::white));
    nameLabel.setJustificationType (juce::Justification::centred);
    unitLabel.setColour (juce::Label::textColourId, juce::Colour (palette::white));
    unitLabel.setJustificationType (juce::Justification::left);

    const auto field = juce::Colour (palette::dark).brighter (0.04f);

    valueEditor.setLookAndFeel (&lookAndFeel);
    valueEditor.setColour (juce::TextEditor::backgroundColourId, field);
    valueEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (palette::white));
    valueEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (palette::accentBlue));
    valueEditor.setSelectAllWhenFocused (true);
    valueEditor.setInputRestrictions (maximumValueTextLength);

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
    valueEditor.onReturnKey = [this] { applyText(); };
    // The field keeps Escape from the editor: it leaves the box as the editor would.
    valueEditor.onEscapeKey = [this] { finish(); };

    defaultButton.onClick = [this] { resetToDefault(); };
}

ControlEditorParameter::~ControlEditorParameter()
{
    valueEditor.setLookAndFeel (nullptr);
    okButton.setLookAndFeel (nullptr);
    defaultButton.setLookAndFeel (nullptr);
}

std::string ControlEditorParameter::unitTextFor (const Parameter* parameter)
{
    if (parameter == nullptr)
        return {};

    switch (parameter->unitType)
    {
        case 3:  return "%";
        case 4:  return "s";
        case 5:  return "ms";
        case 6:
        case 11: return "\xc2\xb0";
        case 7:  return parameter->hasFlag (flagRateInHz) ? "Hz" : "ms";
        case 8:  return "Hz";
        case 9:  return "st";
        case 10: return "dB";
        default: return {};
    }
}

void ControlEditorParameter::setParameter (ControlEditorEntry entry)
{
    parameter = entry.first;
    const auto& description = entry.second;
    descriptionParameter = description.parameter;

    float v = hostaccess::value (parameter);

    // A rate is typed as its period in milliseconds.
    if (isRateAsPeriod (descriptionParameter))
        v = 1000.0f / v;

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

    valueEditor.setText (juce::String (v), juce::sendNotification);
    nameLabel.setText (description.displayName, juce::dontSendNotification);

    const bool ownUnit = hasDisplayRange && unitText.isNotEmpty();
    unitLabel.setText (ownUnit ? unitText : juce::String::fromUTF8 (unitTextFor (descriptionParameter).c_str()),
                       juce::dontSendNotification);

    valueEditor.toFront (true);
}

float ControlEditorParameter::valueForText (float typed) const
{
    float v = typed;

    if (isRateAsPeriod (descriptionParameter))
        v = 1000.0f / v;

    if (hasDisplayRange)
    {
        if (conversion != nullptr)
            v = invertConversion (conversion, displayMinimum, displayMaximum, v);
        else
            v = (v - displayMinimum) / (displayMaximum - displayMinimum);
    }

    // A period of 0, an empty display range or a typed "inf" has no value to set.
    return std::isfinite (v) ? v : std::numeric_limits<float>::quiet_NaN();
}

float ControlEditorParameter::typedNumber (const juce::String& text) const
{
    // The leading number as the framework reads it (0 when there is none), then what follows.
    auto rest = text.getCharPointer();
    const auto start = rest;
    const double number = juce::CharacterFunctions::readDoubleValue (rest);
    const bool isNumber = ! std::isfinite (number) || juce::String (start, rest).containsAnyOf ("0123456789");

    // A unit of the kind the row shows is read in that unit: "1.2 s" where it shows ms.
    const auto* typed = typedUnitNamed (juce::String (rest).trim());
    const auto* shown = typedUnitNamed (unitLabel.getText());

    if (isNumber && typed != nullptr && shown != nullptr && typed->kind == shown->kind)
        return (float) (number * typed->size / shown->size);

    return (float) number;
}

void ControlEditorParameter::assign (float value)
{
    if (parameter == nullptr || ! std::isfinite (value))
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
    assign (valueForText (typedNumber (valueEditor.getText())));
    finish();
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
    const int W = getWidth(), H = getHeight();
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

void ControlEditorOverlay::resized()
{
    const int n = std::min ((int) entries.size(), rowCount);

    if (n == 0)
        return;

    const int W = getWidth(), H = getHeight();
    const int x = (int) (0.4f * (float) W / (float) n), y = (int) (0.35f * (float) H);
    contentArea = { x, y, std::max (0, W - 2 * x), std::max (0, H - 2 * y) };

    for (int i = n - 1; i >= 0; --i)
        rows[(size_t) i]->setBounds (contentArea.getX() + (contentArea.getWidth() * i) / n, contentArea.getY(),
                                     contentArea.getWidth() / n, contentArea.getHeight());
}

void ControlEditorOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (palette::accentBlue).darker (2.0f));
    g.fillRoundedRectangle (contentArea.toFloat(), 0.015f * (float) contentArea.getHeight());
}

/*
 * Draws rounded buttons and toggles, taking every colour from the component's own colour ids.
 * Sizes are proportions of the component's height, with the toggle font capped by the editor's
 * metrics. The showsKeyboardFocus and focusRingInset fields control a focus ring inside the
 * button. The singleLineText field chooses between the framework's text drawing and the
 * single-line version here.
 */
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"

#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <algorithm>

juce::Font PresetButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Example: a 30 px button gets a 21 px font.
    return kitFontOfHeight (0.7f * static_cast<float> (buttonHeight));
}

juce::Font PresetButtonLookAndFeel::getLabelFont (juce::Label& label)
{
    // Labels use 0.8 of their own height rather than the button's.
    return kitFontOfHeight (0.8f * static_cast<float> (label.getHeight()));
}

void PresetButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto fill = button.findColour (shouldDrawButtonAsDown ? juce::TextButton::buttonOnColourId
                                                          : juce::TextButton::buttonColourId);
    // Hover brightens only when the button is not pressed; a pressed button uses the on colour
    // unchanged.
    if (! shouldDrawButtonAsDown && shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.08f);

    const auto bounds = button.getLocalBounds().toFloat();
    const float corner = cornerSize (button.getHeight());

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, corner);

    // The outline is always 2 px wide, darkened when the button is disabled.
    auto outline = button.findColour (juce::TextButton::textColourOnId);
    if (! button.isEnabled())
        outline = outline.darker (0.4f);

    g.setColour (outline);
    g.drawRoundedRectangle (bounds, corner, 2.0f);

    // Passing false counts focus on the button itself only, not on its children.
    if (showsKeyboardFocus && button.hasKeyboardFocus (false))
    {
        const auto ring = bounds.reduced (focusRingInset);

        if (! ring.isEmpty())
        {
            g.setColour (focusRingColour());
            // The corner shrinks by the inset, clamped at 0, so the ring follows the outer shape.
            g.drawRoundedRectangle (ring, std::max (0.0f, corner - focusRingInset), 1.0f);
        }
    }
}

juce::Colour PresetButtonLookAndFeel::focusRingColour()
{
    return juce::Colour (palette::white).withAlpha (0.55f);
}

void PresetButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                bool shouldDrawButtonAsHighlighted, bool)
{
    auto fill = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                           : juce::TextButton::buttonColourId);
    if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.08f);

    // Example: a 100 by 24 toggle gives the area (2, 1, 96, 22) and a corner of 11. Integer
    // division means a height of 21 gives a corner of 10.
    const juce::Rectangle<int> area (2, 1, std::max (0, button.getWidth() - 4), std::max (0, button.getHeight() - 2));
    const auto corner = static_cast<float> (area.getHeight() / 2);

    // A toggle too narrow for its inset has nothing to show.
    if (area.isEmpty())
        return;

    g.setColour (fill);
    g.fillRoundedRectangle (area.toFloat(), corner);

    const auto outline = button.findColour (juce::TextButton::textColourOffId);
    // A fully transparent colour skips the outline; otherwise it is 4% of the area height (0.88 px
    // for 22).
    if (outline != juce::Colour (0x00000000))
    {
        g.setColour (outline);
        g.drawRoundedRectangle (area.toFloat(), corner, 0.04f * static_cast<float> (area.getHeight()));
    }

    // Example: a kit font of 20 in a 22 px area is capped at 17.6.
    const auto height = std::min (layoutMetricsFor (button).kitFontHeight(), 0.8f * static_cast<float> (area.getHeight()));
    g.setFont (kitFontOfHeight (height));
    g.setColour (juce::Colour (0xffffffff));
    g.drawFittedText (button.getButtonText(), area, juce::Justification (36), 2, 0.0f);
}

void PresetButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! singleLineText)
    {
        // Without singleLineText the framework draws the text, which may then wrap.
        juce::LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // The framework's colour and indents, one line at the full font size.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // Example: a 100 by 30 button with a 21 px font gives a yIndent of min(4, 9) = 4 and a corner
    // of 15. The cap is round(12.6) = 13, the indents are min(13, 2 + 7) = 9 each, and the text
    // width is 82.
    const int yIndent = std::min (4, button.proportionOfHeight (0.3f));
    const int corner = std::min (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = std::min (fontHeight, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min (fontHeight, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // A button too narrow for its indents draws no text.
    if (textWidth > 0)
        g.drawText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                    juce::Justification::centred, true);
}

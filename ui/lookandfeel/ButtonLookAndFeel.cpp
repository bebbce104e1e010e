/*
 * Draws the kit's flat text buttons and its toggles, which can show an icon instead of text. Both
 * kinds read the public fields set by the owner and the dimmed flag from CommonLookAndFeel. Stroke
 * widths and the default font come from the layout metrics of the editor the button sits in. A
 * toggle's fill, outline or gradient is drawn first. Then either the named line icon is drawn in
 * white, or the text is centred by drawCentredText, the same helper that text buttons use.
 */
#include "ui/lookandfeel/ButtonLookAndFeel.h"

#include "ui/icons/ButtonIcons.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <algorithm>

namespace
{
constexpr juce::uint8 faintAlpha = 0x33;

/** Draws text fitted into a band of height max(font height, a tenth of the button) across the
    middle of the button. */
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, int width, int height)
{
    const auto h = static_cast<float> (height);
    // Example: a 12 px font on a 40 px button gives a band of max(12, 4) = 12, starting at y = 20
    // - 6 = 14; text may wrap to two lines inside it.
    const float band = std::max (font.getHeight(), 0.1f * h);
    g.setFont (font);
    g.drawFittedText (text, juce::Rectangle<int> (0, static_cast<int> (h * 0.5f - band * 0.5f), width, static_cast<int> (band)),
                      juce::Justification::centred, 2, 0.0f);
}
} // namespace

void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto colour = backgroundColour;

    // Pressed takes precedence over hover, and both replace the owner's colour; the alpha of the
    // owner's colour survives only the hover case.
    if (shouldDrawButtonAsDown)
    {
        colour = juce::Colour (palette::white);
    }
    else if (shouldDrawButtonAsHighlighted)
    {
        // Two sevenths of the way to white.
        auto lighten = [] (juce::uint8 c)
        { return static_cast<juce::uint8> (255.0f - static_cast<float> (255 - c) * 0.71428573f); };
        // Example: a channel of 0 becomes 255 - 255 * 0.714 = 72.9, truncated to 72; a channel of
        // 255 stays 255.
        colour = juce::Colour (lighten (colour.getRed()), lighten (colour.getGreen()), lighten (colour.getBlue()),
                               colour.getAlpha());
    }

    // Dimming comes last, so a pressed or hovered dimmed button still ends at alpha 0x66.
    if (dimmed)
        colour = palette::dimmed (colour);

    g.setColour (colour);
    g.fillRect (button.getLocalBounds());
}

juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A large font is 0.9 of the button's height (a 30 px button gets 27 px); otherwise the size
    // follows the enclosing editor's metrics.
    if (largeFont)
        return kitFontOfHeight (0.9f * static_cast<float> (buttonHeight));

    return layoutMetricsFor (button).getKitFont();
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (juce::Colour (palette::black));
    // Text is black whatever the hover or pressed state.
    drawCentredText (g, button.getButtonText(), getTextButtonFont (button, button.getHeight()), button.getWidth(),
                     button.getHeight());
}

void ButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool on = button.getToggleState();
    const int width = button.getWidth();
    const int height = button.getHeight();
    const auto& metrics = layoutMetricsFor (button);

    // Without custom colours a toggle uses the accent colour whether it is on or off.
    auto colour = useCustomColours ? (on ? onFillColour : offColour) : accentColour;
    if (dimmed)
        colour = palette::dimmed (colour);
    g.setColour (colour);

    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);
    // Example: a 60 by 20 toggle drawn square gets a 20 by 20 area at (20, 0).
    const float w = square ? std::min (fw, fh) : fw;
    const float h = square ? std::min (fw, fh) : fh;
    const juce::Rectangle<float> area ((fw - w) / 2.0f, (fh - h) / 2.0f, w, h);

    if (on)
    {
        g.fillRect (area);
        g.setColour (useCustomColours ? onTextColour : juce::Colour (palette::black));
    }
    else
    {
        if (gradientWhenOff)
        {
            // Each channel of offColour is scaled to 0.4 for the top of the gradient, which runs
            // over the full button height, not just the area.
            const auto darkTop = juce::Colour (static_cast<juce::uint8> (static_cast<float> (offColour.getRed()) * 0.4f),
                                               static_cast<juce::uint8> (static_cast<float> (offColour.getGreen()) * 0.4f),
                                               static_cast<juce::uint8> (static_cast<float> (offColour.getBlue()) * 0.4f),
                                               faintAlpha);
            g.setGradientFill (juce::ColourGradient (darkTop, 0.0f, 0.0f, offColour.withAlpha (faintAlpha), 0.0f, fh, false));
            g.fillRect (area);
        }

        // The outline is half the line thickness, so it is thinner than the icon's strokes.
        if (outlineWhenOff)
            g.drawRect (area, metrics.getHalfLineThickness());

        // Without custom colours the text takes the outline's colour (or the gradient).
        if (useCustomColours)
            g.setColour (offTextColour);
    }

    // The icon is built in a w by h box at the origin and is stroked at the full line thickness;
    // the return skips the text. An unknown name yields empty paths, leaving only the fill or
    // outline.
    if (drawIcon)
    {
        juce::Path lines, dots;
        buildIcon (button.getButtonText(), w, h, lines, dots);

        g.setColour (juce::Colour (palette::white));
        g.fillPath (dots);
        g.strokePath (lines, juce::PathStrokeType (metrics.getLineThickness(), juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
        return;
    }

    // The button's own text wins; onText or offText is used only when it is empty.
    auto text = button.getButtonText();
    if (text.isEmpty())
        text = on ? onText : offText;

    // Toggles use 0.6 of the height for a large font, where text buttons use 0.9.
    const auto font = largeFont ? kitFontOfHeight (0.6f * fh) : metrics.getKitFont();
    drawCentredText (g, text, font, width, height);
}

bool ButtonLookAndFeel::buildIcon (const juce::String& name, float w, float h, juce::Path& lines, juce::Path& dots)
{
    return buildButtonIcon (name, w, h, lines, dots);
}

#include "ui/lookandfeel/ButtonLookAndFeel.h"

#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <array>
#include <cmath>

namespace
{
constexpr juce::uint8 faintAlpha = 0x33;

/** Draws text fitted into a band of height max(font height, a tenth of the button) across the
    middle of the button. */
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, int width, int height)
{
    const auto h = static_cast<float> (height);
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

    if (shouldDrawButtonAsDown)
    {
        colour = juce::Colour (palette::white);
    }
    else if (shouldDrawButtonAsHighlighted)
    {
        // Two sevenths of the way to white.
        auto lighten = [] (juce::uint8 c)
        { return static_cast<juce::uint8> (255.0f - static_cast<float> (255 - c) * 0.71428573f); };
        colour = juce::Colour (lighten (colour.getRed()), lighten (colour.getGreen()), lighten (colour.getBlue()),
                               colour.getAlpha());
    }

    if (dimmed)
        colour = palette::dimmed (colour);

    g.setColour (colour);
    g.fillRect (button.getLocalBounds());
}

juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (largeFont)
        return kitFontOfHeight (0.9f * static_cast<float> (buttonHeight));

    return layoutMetricsFor (button).getKitFont();
}

void ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (juce::Colour (palette::black));
    drawCentredText (g, button.getButtonText(), getTextButtonFont (button, button.getHeight()), button.getWidth(),
                     button.getHeight());
}

void ButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool on = button.getToggleState();
    const int width = button.getWidth();
    const int height = button.getHeight();
    const auto& metrics = layoutMetricsFor (button);

    auto colour = useCustomColours ? (on ? onFillColour : offColour) : accentColour;
    if (dimmed)
        colour = palette::dimmed (colour);
    g.setColour (colour);

    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);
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
            const auto darkTop = juce::Colour (static_cast<juce::uint8> (static_cast<float> (offColour.getRed()) * 0.4f),
                                               static_cast<juce::uint8> (static_cast<float> (offColour.getGreen()) * 0.4f),
                                               static_cast<juce::uint8> (static_cast<float> (offColour.getBlue()) * 0.4f),
                                               faintAlpha);
            g.setGradientFill (juce::ColourGradient (darkTop, 0.0f, 0.0f, offColour.withAlpha (faintAlpha), 0.0f, fh, false));
            g.fillRect (area);
        }

        if (outlineWhenOff)
            g.drawRect (area, metrics.getHalfLineThickness());

        // Without custom colours the text takes the outline's colour (or the gradient).
        if (useCustomColours)
            g.setColour (offTextColour);
    }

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

    auto text = button.getButtonText();
    if (text.isEmpty())
        text = on ? onText : offText;

    const auto font = largeFont ? kitFontOfHeight (0.6f * fh) : metrics.getKitFont();
    drawCentredText (g, text, font, width, height);
}

//==============================================================================
bool ButtonLookAndFeel::buildIcon (const juce::String& name, float w, float h, juce::Path& lines, juce::Path& dots)
{
    lines.clear();
    dots.clear();

    const float l = 0.15f * w;
    const float r = 0.85f * w;
    const float e = r - l;
    const float c = l + 0.5f * e;
    const float t = 0.25f * h;
    const float b = 0.75f * h;
    const float m = 0.5f * h;
    const float d = t - b;

    auto dot = [&dots, e] (float x, float y)
    {
        const float radius = e / 10.0f;
        dots.addEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
    };

    if (name == "sin")
    {
        lines.startNewSubPath (l, m);
        for (int i = 0; i < 200; ++i)
            lines.lineTo (l + static_cast<float> (i) * e / 200.0f,
                          m + 0.5f * d * static_cast<float> (std::sin (static_cast<double> (i) / (200.0 * 0.1570796326795))));
    }
    else if (name == "tri")
    {
        lines.startNewSubPath (l, m);
        lines.lineTo (l + 0.25f * e, t);
        lines.lineTo (l + 0.75f * e, b);
        lines.lineTo (r, m);
    }
    else if (name == "saw")
    {
        lines.startNewSubPath (l, b);
        lines.lineTo (r, t);
        lines.lineTo (r, b);
    }
    else if (name == "isaw")
    {
        lines.startNewSubPath (l, t);
        lines.lineTo (r, b);
        lines.lineTo (r, t);
    }
    else if (name == "sqr")
    {
        lines.startNewSubPath (l, m);
        lines.lineTo (l, t);
        lines.lineTo (c, t);
        lines.lineTo (c, b);
        lines.lineTo (r, b);
        lines.lineTo (r, m);
    }
    else if (name == "rand")
    {
        static constexpr std::array<int, 6> steps { 400, 753, 104, 333, 912, 543 };
        const float wholeD = std::trunc (d);

        lines.startNewSubPath (l, m);
        for (int k = 0; k < 6; ++k)
        {
            const float x0 = std::trunc (l + static_cast<float> (k) * e / 6.0f);
            const float x1 = std::trunc (l + static_cast<float> (k + 1) * e / 6.0f);
            const float y = b + std::trunc (wholeD * static_cast<float> (steps[static_cast<size_t> (k)]) / 1000.0f);
            lines.lineTo (x0, y);
            lines.lineTo (x1, y);
        }
    }
    else if (name == "lowpass")
    {
        const float y1 = b + 0.75f * d;
        lines.startNewSubPath (l, y1);
        lines.lineTo (l + 0.4f * e, y1);
        lines.cubicTo (l + 0.69f * e, y1, l + 0.7f * e, b + 1.5f * d, r, b);
    }
    else if (name == "hipass")
    {
        const float y1 = b + 0.75f * d;
        lines.startNewSubPath (l, b);
        lines.cubicTo (l + 0.3f * e, b + 1.5f * d, l + 0.29f * e, y1, l + 0.6f * e, y1);
        lines.lineTo (r, y1);
    }
    else if (name == "bandpass")
    {
        lines.startNewSubPath (l, b);
        lines.lineTo (l + 0.25f * e, b);
        lines.cubicTo (l + 0.5f * e, b + 1.15f * d, l + 0.5f * e, b + 1.15f * d, l + 0.75f * e, b);
        lines.lineTo (r, b);
    }
    else if (name == "notch")
    {
        const float y1 = b + 0.75f * d;
        lines.startNewSubPath (l, y1);
        lines.lineTo (l + 0.35f * e, y1);
        lines.cubicTo (l + 0.5f * e, b - 0.15f * d, l + 0.5f * e, b - 0.15f * d, l + 0.65f * e, y1);
        lines.lineTo (r, y1);
    }
    else if (name == "lowshelf")
    {
        const float y1 = b + 0.35f * d;
        const float y2 = b + 0.75f * d;
        lines.startNewSubPath (l, y1);
        lines.lineTo (l + 0.25f * e, y1);
        lines.cubicTo (l + 0.5f * e, y1, l + 0.5f * e, y2, l + 0.75f * e, y2);
        lines.lineTo (r, y2);
    }
    else if (name == "stop")
    {
        lines.startNewSubPath (l, t);
        lines.lineTo (l + 0.2f * e, t);
        lines.lineTo (l + 0.2f * e, b);
        lines.lineTo (l + 0.8f * e, b);
        lines.lineTo (l + 0.8f * e, t);
        lines.lineTo (r, t);
    }
    else if (name == "rampUpAndDown")
    {
        lines.startNewSubPath (l, t);
        lines.lineTo (l + 0.2f * e, t);
        lines.lineTo (l + 0.4f * e, b);
        lines.lineTo (l + 0.6f * e, b);
        lines.lineTo (l + 0.8f * e, t);
        lines.lineTo (r, t);
    }
    else if (name == "rampDown")
    {
        lines.startNewSubPath (l, t);
        lines.lineTo (l + 0.2f * e, t);
        lines.lineTo (l + 0.5f * e, b);
        lines.lineTo (l + 0.8f * e, b);
        lines.lineTo (l + 0.8f * e, t);
        lines.lineTo (r, t);
    }
    else if (name == "rampUp")
    {
        lines.startNewSubPath (l, t);
        lines.lineTo (l + 0.2f * e, t);
        lines.lineTo (l + 0.2f * e, b);
        lines.lineTo (l + 0.5f * e, b);
        lines.lineTo (l + 0.8f * e, t);
        lines.lineTo (r, t);
    }
    else if (name == "serial")
    {
        dot (r - 0.25f * e, m);
        lines.startNewSubPath (r, m);
        lines.lineTo (c, m);
        for (int k = 0; k < 4; ++k)
        {
            const float y = b + (static_cast<float> (k) + 0.5f) * d / 4.0f;
            lines.startNewSubPath (c, m);
            lines.lineTo (l + 0.25f * e, y);
            lines.lineTo (l, y);
        }
    }
    else if (name == "parallel2")
    {
        lines.startNewSubPath (r, m);
        lines.lineTo (r - 0.25f * e, m);
        for (int k = 0; k < 2; ++k)
        {
            const float y = b + (static_cast<float> (k) + 0.5f) * d / 2.0f;
            lines.startNewSubPath (r - 0.25f * e, m);
            lines.lineTo (c, y);
            lines.lineTo (l + 0.25f * e, y);
            for (int j = 0; j < 2; ++j)
            {
                const float branchY = y + (static_cast<float> (j) - 0.5f) * d / 4.0f;
                lines.startNewSubPath (l + 0.25f * e, y);
                lines.lineTo (l + e / 6.0f, branchY);
                lines.lineTo (l, branchY);
            }
            dot (c, y);
        }
    }
    else if (name == "parallel4")
    {
        lines.startNewSubPath (r, m);
        lines.lineTo (r - 0.25f * e, m);
        for (int k = 0; k < 4; ++k)
        {
            const float y = b + (static_cast<float> (k) + 0.5f) * d / 4.0f;
            lines.startNewSubPath (r - 0.25f * e, m);
            lines.lineTo (c, y);
            lines.lineTo (l, y);
            dot (l + 0.25f * e, y);
        }
    }
    else
    {
        return false;
    }

    return true;
}

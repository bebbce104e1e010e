/*
 * Paints the kit's linear sliders and knobs from cached paths. Each draw first passes its area
 * through updateCache, which empties all three paths when the value, the area or the scaled margin
 * moved. The draw then rebuilds only the paths that are empty. The value path and the live path
 * are rebuilt together, so the live path follows every change that rebuilds the value path. The
 * waveform path is built by drawWaveformPicture from the waveform specification, with
 * buildWaveformMorphPath for "waveform" specifications, and value texts come from getValueText,
 * which tries the fixed text, then the options, then the parameter.
 */
#include "ui/lookandfeel/SliderLookAndFeel.h"

#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

/** The colour with red, green and blue halved (truncated), alpha kept: the live value. */
juce::Colour halved (juce::Colour c)
{
    // Integer halving truncates, so (201, 100, 51, 255) becomes (100, 50, 25, 255).
    return juce::Colour (static_cast<juce::uint8> (c.getRed() / 2), static_cast<juce::uint8> (c.getGreen() / 2),
                         static_cast<juce::uint8> (c.getBlue() / 2), c.getAlpha());
}

/** A rectangle from a start and a signed extent on each axis: a negative extent spans the
    other way from its start. */
juce::Rectangle<float> spanning (float x, float y, float width, float height)
{
    // Example: x 10 with width -4 gives left 6 and right 10, so the live band can run to either
    // side of the thumb.
    return juce::Rectangle<float>::leftTopRightBottom (std::min (x, x + width), std::min (y, y + height),
                                                       std::max (x, x + width), std::max (y, y + height));
}

int shapeCodeOf (const juce::String& token)
{
    // The names sit at the indices of the WaveShape codes, cos at cosineShape through sqr at
    // squareShape, so the position of a match is its code.
    static const std::array<const char*, SliderLookAndFeel::shapeCount> names { "cos", "sin", "tri", "saw", "sqr" };

    for (size_t code = 0; code < names.size(); ++code)
        if (token == names[code])
            return static_cast<int> (code);

    // Unknown names give -1, which the caller drops.
    return -1;
}
} // namespace

juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // The slider fills its whole component, and the empty text box leaves the value text to the
    // draw methods.
    layout.sliderBounds = juce::Rectangle<int> (0, 0, slider.getWidth(), slider.getHeight());
    layout.textBoxBounds = {};
    return layout;
}

std::string SliderLookAndFeel::getValueText (const juce::Slider& slider) const
{
    if (fixedValueText.isNotEmpty())
        return fixedValueText.toStdString();

    const double value = slider.getValue();

    if (! options.empty())
    {
        // The cast truncates toward zero: 2.7 picks options[2] and -0.5 picks options[0], while 5
        // with three options falls outside and gives an empty text.
        const auto index = static_cast<int> (value);

        if (index < 0 || static_cast<size_t> (index) >= options.size())
            return {};

        return options[static_cast<size_t> (index)];
    }

    // A null parameter, or one that is not a Parameter, gives an empty text, since dynamic_cast
    // yields null for both.
    const auto* described = dynamic_cast<const Parameter*> (parameter);

    if (described == nullptr)
        return {};

    // An unbound slider keeps the framework's own range; show the nearest value of the parameter.
    const auto clamped = std::min (std::max (static_cast<float> (value), described->minimum), described->maximum);
    return described->valueToText (clamped);
}

void SliderLookAndFeel::clearPaths()
{
    valuePath.clear();
    waveformPath.clear();
    livePath.clear();
}

void SliderLookAndFeel::updateCache (const juce::Slider& slider, int x, int y, int width, int height)
{
    const auto value = static_cast<float> (slider.getValue());
    // The knob's ring sits a margin inside the area, and the margin follows the editor's height,
    // which can change while the area stays as it was.
    const auto& metrics = layoutMetricsFor (slider);
    const float margin = metrics.scaledSize (metrics.marginUnit);

    // Any difference clears all three paths at once. Because the paths start empty, the first
    // paint builds them even when the cached fields happen to match its values.
    if (value != cachedValue || x != cachedX || y != cachedY || width != cachedWidth || height != cachedHeight
        || margin != cachedMargin)
    {
        cachedValue = value;
        cachedMargin = margin;
        cachedX = x;
        cachedY = y;
        cachedWidth = width;
        cachedHeight = height;
        clearPaths();
    }
}

//==============================================================================
void SliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Must run before the emptiness checks below, which rebuild only what is empty.
    updateCache (slider, x, y, width, height);

    const auto& metrics = layoutMetricsFor (slider);
    const bool horizontal = slider.isHorizontal();
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    if (valuePath.isEmpty())
    {
        // Horizontal: a bar from x, sliderPos wide. Vertical: a bar from the thumb line down to
        // the bottom edge, so with y 0, height 100 and sliderPos 30 it spans y 30 to 100.
        if (horizontal)
            valuePath.addRectangle (fx, fy, sliderPos, h);
        else
            valuePath.addRectangle (fx, sliderPos, w, h - (sliderPos - fy));

        // Built whenever the flag is set, so that undimming shows it without a value change.
        livePath.clear();
        if (liveFlag)
        {
            // A band a tenth of the slider thick, centred across it, running from the thumb to the
            // live value. Horizontally it ends at w * liveValue; vertically it ends at (1 -
            // liveValue) * h, so with h 100 and liveValue 0.25 it ends at y 75.
            if (horizontal)
                livePath.addRectangle (spanning (sliderPos, fy + 0.45f * h, w * liveValue - sliderPos, 0.1f * h));
            else
                livePath.addRectangle (spanning (fx + 0.45f * w, sliderPos, 0.1f * w, (1.0f - liveValue) * h - sliderPos));
        }
    }

    // Dimming lowers the alpha of both gradient ends. The gradient runs from half the height (in
    // whole pixels) down to the bottom, so the upper half keeps the top colour.
    const auto top = dimmed ? accentColour.withAlpha (static_cast<juce::uint8> (0x66)) : accentColour;
    const auto bottom = accentColour.withAlpha (static_cast<juce::uint8> (dimmed ? 0x1a : 0x99));
    g.setGradientFill (juce::ColourGradient (top, 0.0f, static_cast<float> (height / 2), bottom, 0.0f, h, false));
    g.fillPath (valuePath);

    // The live band lies over the bar, in the accent at half brightness, and only while the flag
    // is set and the slider is not dimmed.
    if (isLive())
    {
        g.setColour (halved (accentColour));
        g.fillPath (livePath);
    }

    g.setColour (juce::Colour (palette::white));
    g.drawRect (juce::Rectangle<float> (fx, fy, w, h), 0.5f * metrics.getLineThickness());

    const float kitHeight = metrics.kitFontHeight();
    // The text height is capped by the kit font height and by 0.45 of the width: with a kit height
    // of 12 and a width of 20 it is 9.
    const float textHeight = std::min (kitHeight, 0.45f * w);
    juce::Rectangle<int> box;

    if (horizontal)
    {
        // Horizontally the box is two text heights wide. Near the left end it starts at the thumb,
        // and elsewhere it ends at the thumb.
        const float boxX = 2.0f * kitHeight > sliderPos ? sliderPos : sliderPos - 2.0f * textHeight;
        box = { static_cast<int> (boxX), y, static_cast<int> (2.0f * textHeight), height };
    }
    else
    {
        // Near the top the text moves below the thumb line.
        const float boxY = kitHeight > sliderPos ? sliderPos : sliderPos - textHeight;
        // Otherwise the vertical box ends at the thumb line. It spans the full width from the
        // component's left edge and is one text height tall.
        box = { 0, static_cast<int> (boxY), width, static_cast<int> (textHeight) };
    }

    g.setFont (kitFontOfHeight (textHeight));
    g.drawFittedText (juce::String::fromUTF8 (getValueText (slider).c_str()), box, juce::Justification::centred, 2, 0.0f);
}

void SliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                          juce::Slider& slider)
{
    // Same cache step as the linear slider; the ring and the live arc are rebuilt only once it has
    // cleared them.
    updateCache (slider, x, y, width, height);

    const auto& metrics = layoutMetricsFor (slider);
    const float cx = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
    const float cy = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
    // The radius is half the smaller side in whole pixels: a width of 81 and a height of 60 give
    // 30. The ring lies two scaled margins inside it.
    const auto outer = static_cast<float> (std::min (height / 2, width / 2));
    const float ring = outer - 2.0f * metrics.scaledSize (metrics.marginUnit);
    const float angleRange = rotaryEndAngle - rotaryStartAngle;
    const float angle = rotaryStartAngle + sliderPosProportional * angleRange;

    if (valuePath.isEmpty())
    {
        // The ring with its gap at 6 o'clock and a dot in the gap, turned so the dot points at the value.
        valuePath.addCentredArc (cx, cy, ring, ring, 0.0f, -0.9f * pi, 0.9f * pi, true);
        valuePath.addEllipse (cx - 0.09f * ring, cy + 0.64f * ring, 0.18f * ring, 0.18f * ring);
        // The arc runs from -0.9 pi to 0.9 pi, clockwise from twelve o'clock, leaving a 0.2 pi gap
        // around pi, where the dot sits 0.64 of the ring below the centre. Rotating by angle - pi
        // carries the dot from pi to the value's angle, and the gap moves with it.
        valuePath.applyTransform (juce::AffineTransform::rotation (angle - pi, cx, cy));

        livePath.clear();
        if (liveFlag)
        {
            // The arc lies 0.4 of a double margin inside the outer radius, and its stroke below is
            // 0.8 of a double margin wide.
            const float liveRadius = outer - 0.4f * metrics.getDoubleMargin();
            const float d = liveValue - sliderPosProportional;
            // The arc runs from 0 to d times the angle range, in either direction, and the
            // rotation by angle starts it at the value. Example: start -2.5, range 5, position 0.5
            // and live value 0.7 give angle 0 and d 0.2, so the arc ends at 1.0, the angle of 0.7.
            livePath.addCentredArc (cx, cy, liveRadius, liveRadius, 0.0f, std::min (0.0f, d) * angleRange,
                                    std::max (0.0f, d) * angleRange, true);
            livePath.applyTransform (juce::AffineTransform::rotation (angle, cx, cy));
        }
    }

    // Stroked before the ring, so the ring is painted over it.
    if (isLive())
    {
        g.setColour (halved (accentColour));
        g.strokePath (livePath, juce::PathStrokeType (0.8f * metrics.getDoubleMargin(), juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    }

    g.setColour (dimmed ? palette::dimmed (accentColour) : accentColour);
    g.strokePath (valuePath, juce::PathStrokeType (metrics.getLineThickness(), juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));

    g.setColour (juce::Colour (palette::white));
    const float textHeight = std::min (metrics.kitFontHeight(), 0.4f * static_cast<float> (height));
    g.setFont (kitFontOfHeight (textHeight));

    if (showsWaveform)
    {
        drawWaveformPicture (g, x, y, width, height, slider);
        return;
    }

    // The text box is the middle half of the width, measured from the component's left edge rather
    // than from x. It is one text height tall and centred on the knob's centre line.
    const juce::Rectangle<int> box (static_cast<int> (0.25f * static_cast<float> (width)),
                                    static_cast<int> (cy - 0.5f * textHeight),
                                    static_cast<int> (0.5f * static_cast<float> (width)), static_cast<int> (textHeight));
    g.drawFittedText (juce::String::fromUTF8 (getValueText (slider).c_str()), box, juce::Justification::centred, 2, 0.0f);
}

//==============================================================================
void SliderLookAndFeel::drawWaveformPicture (juce::Graphics& g, int x, int y, int width, int height,
                                             const juce::Slider& slider)
{
    const auto v = static_cast<float> (slider.getValue());
    const auto fy = static_cast<float> (y);
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    // Called from drawRotarySlider after updateCache, so the picture is rebuilt only once that
    // call has cleared it.
    if (waveformPath.isEmpty())
    {
        if (waveformSpecification == "shape")
        {
            // A raised-cosine bump whose flat top widens as the value grows.
            const float k = ((v / 100.0f) * 5.0f + 1.0f) * 2.0f;
            // k runs from 2 at value 0 to 12 at 100, so t goes from 10 to about 1.67 and the shift
            // s from 0 to about 0.42.
            const float t = 20.0f / k;
            const float s = (1.0f - 2.0f * t / 20.0f) * 0.5f;
            const auto centreX = static_cast<float> (x + width / 2);

            for (int j = -20; j <= 20; ++j)
            {
                // b runs from -0.5 to 0.5. The left half is shifted left by s and the right half
                // right by s, so between j = -1 and 0 the line crosses a flat top 2s wide in units
                // of w / 3. The peak lies a quarter of the height above the baseline at 0.6 of the
                // height.
                const float b = static_cast<float> (j) / 40.0f;
                const float c = 2.0f * b * t / 20.0f;
                const juce::Point<float> point (centreX + w * (j < 0 ? c - s : s + c) / 3.0f,
                                                (0.6f * h + fy) - (1.0f + std::cos (twoPi * b)) / 2.0f * h / 4.0f);

                if (j == -20)
                    waveformPath.startNewSubPath (point);
                else
                    waveformPath.lineTo (point);
            }
        }
        else if (waveformSpecification == "warmth")
        {
            // A saturation curve whose knee sharpens as the value grows.
            const float m = (v / 100.0f) * 5.0f + 0.01f;
            const auto centreX = static_cast<float> (x + width / 2);
            const auto centreY = static_cast<float> (y + height / 2);

            for (int j = -20; j <= 20; ++j)
            {
                // b runs from -1 to 1, and the curve reaches 0.15 of the width and height each way
                // from the centre. Dividing by tanh(m) pins both ends at that extent, and the 0.01
                // added to m keeps it from being zero, where the division would be 0 / 0. m goes
                // from 0.01, a nearly straight line, to 5.01 at value 100.
                const float b = static_cast<float> (j) / 20.0f;
                const juce::Point<float> point (centreX + w * b * 0.15f,
                                                centreY - std::tanh (b * m) / std::tanh (m) * h * 0.15f);

                if (j == -20)
                    waveformPath.startNewSubPath (point);
                else
                    waveformPath.lineTo (point);
            }
        }
        else if (juce::String (waveformSpecification).startsWith ("waveform"))
        {
            juce::StringArray tokens;
            // The first token is "waveform" itself, so names start at index 1:
            // "waveform|sin|sqr|duty" gives sin and sqr with duty, and unknown names are dropped.
            tokens.addTokens (juce::String::fromUTF8 (waveformSpecification.c_str()), "|", "\"");

            std::vector<int> codes;
            bool duty = false;

            // A bare "waveform" takes the four default shapes. "waveform|duty" has two tokens and
            // no name, so it yields no codes and an empty picture.
            if (tokens.size() >= 2)
            {
                for (int i = 1; i < tokens.size(); ++i)
                {
                    if (tokens[i] == "duty")
                        duty = true;
                    else if (const int code = shapeCodeOf (tokens[i]); code >= 0)
                        codes.push_back (code);
                }
            }
            else
            {
                codes = { sineShape, triangleShape, sawShape, squareShape };
            }

            waveformPath = buildWaveformMorphPath (w, h, slider, codes, duty);
        }
    }

    g.setColour (juce::Colour (palette::white));
    g.strokePath (waveformPath, juce::PathStrokeType (2.0f * layoutMetricsFor (slider).getLineThickness(),
                                                      juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Path SliderLookAndFeel::buildWaveformMorphPath (float width, float height, const juce::Slider& slider,
                                                      const std::vector<int>& shapeCodes, bool duty) const
{
    juce::Path path;
    const auto n = static_cast<int> (shapeCodes.size());

    // A specification that names no shape has nothing to blend.
    if (n == 0)
        return path;

    const auto v = static_cast<float> (slider.getValue());
    float p = v;
    float pulseWidth = 0.5f;

    if (duty)
    {
        // The lower part of the range blends the shapes, the upper part narrows the pulse.
        const float l = static_cast<float> (n) / static_cast<float> (n + 1);
        // With four codes l is 0.8. Values up to 0.8 spread the blend position p over 0 to 1 and
        // keep a pulse width of 0.5, and from 0.8 to 1 the width falls linearly to 0.15. Without
        // duty, p is the value itself.
        pulseWidth = 0.5f - (std::max (std::min (v, 1.0f), l) - l) / (1.0f - l) * 0.7f * 0.5f;
        p = std::max (std::min (v / l, 1.0f), 0.0f);
    }

    std::array<float, shapeCount> weights {};

    for (int t = 0; t < n; ++t)
    {
        const int code = shapeCodes[static_cast<size_t> (t)];

        // Codes outside the WaveShape range get no weight.
        if (code < 0 || code >= shapeCount)
            continue;

        const float q = p * static_cast<float> (n - 1) - static_cast<float> (t);
        // Each code's weight is a tent around its place in the list, 1 at q = 0 and 0 from |q| = 1
        // on, so neighbours crossfade. With four codes and p 0.5, p * 3 is 1.5 and the second and
        // third codes get 0.5 each. A single code always has q 0 and full weight, and a repeated
        // code keeps the weight of its last position.
        weights[static_cast<size_t> (code)] = std::max (0.0f, std::min (1.0f - std::min (q, 1.0f), std::min (q + 1.0f, 1.0f)));
    }

    // The shapes swing 0.16 of the height about the middle. The factor is negative because screen
    // y grows downward, so a positive shape value is drawn above the middle.
    const float m = -0.32f * height;
    const float y0 = 0.5f * height;

    for (int i = 0; i <= 40; ++i)
    {
        const float a = static_cast<float> (i) / 40.0f;

        // The triangle is shifted by a quarter: its fold is 0.25 at a = 0, so it starts at the
        // middle and peaks at a = 0.25, like the sine.
        float rise = a + 0.25f;
        if (rise > 1.0f)
            rise -= 1.0f;
        const float triangleFold = std::min (rise, 1.0f - rise);

        // The saw is shifted by a half: it starts at the middle, reaches its top at a = 0.5 and
        // drops near the bottom at the next sample.
        float sawPhase = a + 0.5f;
        if (sawPhase > 1.0f)
            sawPhase -= 1.0f;

        // The square is pinned to the middle at both ends, and is up until a passes the pulse
        // width, then down.
        const std::array<float, shapeCount> values {
            std::cos (twoPi * a) * m * 0.5f + y0,
            std::sin (twoPi * a) * m * 0.5f + y0,
            (4.0f * triangleFold - 1.0f) * m * 0.5f + y0,
            (2.0f * sawPhase - 1.0f) * m * 0.5f + y0,
            (i == 0 || i == 40) ? y0 : (a > pulseWidth ? -1.0f : 1.0f) * m * 0.5f + y0,
        };

        float pointY = 0.0f;
        // The weighted sum mixes the shapes point by point; weights that add up to 1 keep it
        // within the swing.
        for (size_t code = 0; code < values.size(); ++code)
            pointY += values[code] * weights[code];

        // 41 samples from 0.34 to 0.66 of the width, in steps of 0.008 of the width.
        const juce::Point<float> point (0.34f * width + static_cast<float> (i) * (0.66f - 0.34f) * width / 40.0f, pointY);

        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    return path;
}

/*
 * Draws a compressor's static curve from the display values the container copies into shownValues,
 * and turns mouse drags into changes of two host parameters. paint builds the curve with curvePath
 * and strokes it. It then closes the curve along the bottom and uses that region as the clip for
 * the level band. A press records the start point and both parameters' normalised values and
 * begins the gestures; each drag sets both parameters from those values plus the drag's
 * projections on the two diagonals.
 */
#include "ui/views/CompressorWindow.h"

#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

namespace
{
// Values that are not numbers, or absurdly large, would only draw nonsense far off the window.
float drawable (float value)
{
    return std::isfinite (value) ? juce::jlimit (-1000.0f, 1000.0f, value) : 0.0f;
}
} // namespace

juce::Path CompressorWindow::curvePath (const std::array<float, valueCount>& values, float w, float h)
{
    const float corner = drawable (values[0]);
    const float reduction = drawable (values[1]);
    const float knee = drawable (values[2]);
    const float offset = drawable (values[4]);

    // Above the corner the output rises by 1 - reduction per unit of input.
    const float rise = 1.0f - reduction;
    const float k = h * offset / 60.0f;
    // The window maps -60 to 0 dB onto 0 to 1, and the knee spans c - m to c + m. A corner of -20
    // dB gives c of 2/3, a knee of 6 dB gives m of 0.1, and the offset raises the whole curve by k
    // pixels.
    const float c = (corner + 60.0f) / 60.0f;
    const float m = knee / 60.0f;

    juce::Path curve;
    curve.startNewSubPath (0.0f, h - k);
    curve.lineTo (w * (c - m), (1.0f - (c - m)) * h - k);
    // The control point is the corner on the 1:1 line, and the knee ends m * rise above the
    // corner's height.
    curve.quadraticTo (w * c, (1.0f - c) * h - k, (c + m) * w, h * (1.0f - c - m * rise) - k);
    // At the right edge the curve lies (1 - c) * reduction of the height below the top. Corner -20
    // dB with reduction 0.75 (ratio 4) ends 0.25 h down, at -15 dB, since 0 dB in gives -20 + 20 /
    // 4.
    curve.lineTo (w, h * ((1.0f - c) - (1.0f - c) * rise) - k);
    return curve;
}

void CompressorWindow::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float t = layoutMetricsFor (*this).getLineThickness();

    {
        juce::Path diagonal, dashed;
        diagonal.startNewSubPath (0.0f, h);
        diagonal.lineTo (w, 0.0f);
        const juce::PathStrokeType dash (0.5f * t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        const float lengths[] = { 5.0f * t, 5.0f * t };
        dash.createDashedStroke (dashed, diagonal, lengths, 2);
        g.setColour (juce::Colours::white);
        g.strokePath (dashed, dash);
    }

    auto curve = curvePath (shownValues, w, h);
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (t));

    // Closing the stroked curve along the bottom gives the area under it, which clips the level
    // band.
    curve.lineTo (w, h);
    curve.lineTo (0.0f, h);
    curve.closeSubPath();

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * t);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (curve);

        const double level = std::isfinite (shownValues[3]) ? static_cast<double> (shownValues[3]) : 0.0;
        // Level 100 (0 dB) shades the full width and 60 shades a quarter; 20 or less, or a
        // non-finite level, shades nothing.
        const double unshaded = std::min (std::max ((1.0 - (level - 20.0) / 80.0) * 1.5, 0.0), 1.0);

        if (1.0 - unshaded > 0.01)
        {
            g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x33)));
            g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w * static_cast<float> (1.0 - unshaded), h));
        }
    }

    // Drawn again so the frame lies over the band's edge.
    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * t);
}

void CompressorWindow::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;

    // A press before attach, or on a processor without undo history, opens no transaction.
    hostaccess::beginUndoStep (tree);
    dragStart = event.position;
    firstAtPress = hostaccess::normalised (firstHostParameter);
    secondAtPress = hostaccess::normalised (secondHostParameter);
    gesture.begin (firstHostParameter);
    gesture.begin (secondHostParameter);
}

void CompressorWindow::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float diagonal = std::sqrt (w * w + h * h);

    // A window with no area has no diagonal to divide by, so the drag changes nothing.
    if (diagonal <= 0.0f)
        return;

    constexpr float r = 0.7071f;
    const float x = event.position.x, y = event.position.y;
    const float x0 = dragStart.x, y0 = dragStart.y;
    // 0.7071 is 1 / sqrt 2, so along and across are the drag's lengths on the two 45-degree
    // diagonals.
    const float along = r * (x + y) - r * (x0 + y0);   // down and right
    const float across = r * (x - y) - r * (x0 - y0);  // up and right

    auto set = [] (juce::RangedAudioParameter* parameter, float proportion)
    {
        if (parameter != nullptr)
            hostaccess::assign (parameter, parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, proportion)));
    };

    // The first parameter moves its full range over one diagonal's length across, and the second
    // over half of it along. In a 300 x 400 window (diagonal 500), moving 50 right and 50 down
    // gives along about 70.7, which raises the second parameter by about 0.28.
    set (firstHostParameter, firstAtPress + across / diagonal);
    set (secondHostParameter, secondAtPress + along / (0.5f * diagonal));
}

void CompressorWindow::mouseUp (const juce::MouseEvent&)
{
    gesture.end();
}

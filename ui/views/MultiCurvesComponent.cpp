/*
 * Draws rows × columns sine curves that scroll with the elapsed time. The animation timer calls
 * update, which feeds the milliseconds since the last frame to advance; advance accumulates them
 * only while not paused, and a press toggles the pause. resized caches the centre line, point
 * spacing and phase step that paint uses. paint derives one scroll offset from the elapsed time
 * for every curve.
 */
#include "ui/views/MultiCurvesComponent.h"

#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
}

MultiCurvesComponent::MultiCurvesComponent()
{
    // Column j takes pair j mod 4, and row n takes entry n mod 2, so row 0 gets the base colour
    // and row 1 the darker one.
    for (auto base : { palette::accentBlue, palette::green, palette::orange, palette::red })
        colours.push_back ({ juce::Colour (base), juce::Colour (base).darker (0.4f) });

    setOpaque (false);
    // 1000 / 62 gives a period of 16 ms.
    setFramesPerSecond (62);
}

MultiCurvesComponent::~MultiCurvesComponent() = default;

void MultiCurvesComponent::update()
{
    advance (static_cast<float> (getMillisecondsSinceLastUpdate()));
}

void MultiCurvesComponent::advance (float milliseconds)
{
    if (! paused)
        elapsed += milliseconds;
}

void MultiCurvesComponent::mouseDown (const juce::MouseEvent&)
{
    paused = ! paused;
}

void MultiCurvesComponent::resized()
{
    // Divides the height as an integer, so a height of 101 centres at 50.
    centreY = static_cast<float> (getHeight() / 2);
    spacing = static_cast<float> (getWidth()) / points;
    // The curve spans two full periods (4 pi) over points steps. With 70 points, that is about
    // 0.18 rad per step.
    phaseStep = pi * 2.0f * 2.0f / points;
}

float MultiCurvesComponent::scrollOffset() const
{
    // With speed 5, the scroll is sqrt(5)/30 × 0.4 ≈ 0.0298 points per ms, so about 29.8 points
    // after one second.
    return std::sqrt (speed) / 30.0f * elapsed * 0.4f;
}

void MultiCurvesComponent::paint (juce::Graphics& g)
{
    const float thickness = layoutMetricsFor (this).getLineThickness();

    // brightness 1 brightens by (30 - 1)/10 = 2.9.
    g.fillAll (juce::Colour (palette::accentBlue)
                   .darker (0.4f)
                   .brighter ((30.0f - brightness) / 10.0f)
                   .withAlpha (static_cast<juce::uint8> (0x0d)));

    const float offset = scrollOffset();
    const auto pointCount = static_cast<int> (points);

    // Drawn in reverse, so row 0, column 0 is stroked last and lies on top.
    for (int n = rows - 1; n >= 0; --n)
    {
        for (int j = columns - 1; j >= 0; --j)
        {
            // Row 1 swings over the full height, and the other rows use the reduced amplitude
            // unless allFull is set.
            const float amplitude = (n == 1 || allFull) ? fullAmplitude : reducedAmplitude;

            juce::Path curve;
            curve.startNewSubPath (0.0f, centreY);
            for (int i = 0; i <= pointCount; ++i)
            {
                // Each row shifts by -rowPhaseSpread/2 turn per row, and each column by
                // -columnPhaseSpread/(2 × columns) turn per column. Row 1, column 0 starts 0.3
                // turn back.
                const float phase = pi * 2.0f
                                        * (-rowPhaseSpread * static_cast<float> (n) * 0.5f
                                           - columnPhaseSpread * static_cast<float> (j) * 0.5f / static_cast<float> (columns))
                                    + (static_cast<float> (i) - offset) * phaseStep;
                curve.lineTo (static_cast<float> (i) * spacing, std::sin (phase) * centreY * amplitude + centreY);
            }
            // The curve ends at the right edge on the centre line.
            curve.lineTo (static_cast<float> (getWidth()), centreY);

            const auto& pair = colours[static_cast<size_t> (j) % colours.size()];
            g.setColour (pair[static_cast<size_t> (n) % pair.size()]);
            g.strokePath (curve, juce::PathStrokeType ((1.0f + strokeFactor) * thickness));
        }
    }

    g.setColour (juce::Colour (palette::white));
    g.drawRect (getLocalBounds(), static_cast<int> (thickness));
}

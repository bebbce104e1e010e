/*
 * Draws a perspective scene: a floor grid projected from depths 0.1 to 14, and grains as streaks
 * in depth. PelvornViewBackground builds its grid path on the first paint after a resize and
 * reuses it until the next resize. GrainsComponent takes the grains' fields as they stand at each
 * paint. It projects each grain's near and far ends with project(), fades the streak with depth
 * and tapers its width at both ends of its life.
 */
#include "ui/views/PelvornViews.h"

#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
}

PelvornViewBackground::PelvornViewBackground()
{
    grid.setUsingNonZeroWinding (true);
}

void PelvornViewBackground::resized()
{
    // Emptied so that the next paint rebuilds the grid for the new width and height.
    grid.clear();
}

void PelvornViewBackground::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (grid.isEmpty())
    {
        // Lines along the floor (Y = -4) from in front of the viewer to depth 14 ...
        for (int j = -8; j <= 8; ++j)
        {
            const float x = 3.0f * static_cast<float> (j);
            grid.startNewSubPath ((x / 0.1f + 1.0f) * 0.5f * w, 20.5f * h);
            // At X = 3j the near end (depth 0.1) lies far outside the view and the far end (depth
            // 14) lies at 0.643 of the height, so the lines converge toward the middle.
            grid.lineTo ((x / 14.0f + 1.0f) * 0.5f * w, 0.64285713f * h);
        }

        // ... and across it at depths 2 to 14.
        for (int i = 1; i <= 7; ++i)
        {
            const float z = 2.0f * static_cast<float> (i);
            // At depth 4 this gives y = h (the bottom edge); at depth 14 it gives about 0.643 h,
            // where the lines along the floor end.
            const float y = (1.0f - (1.0f - 4.0f / z) * 0.5f) * h;
            grid.startNewSubPath ((1.0f - 24.0f / z) * 0.5f * w, y);
            grid.lineTo ((24.0f / z + 1.0f) * 0.5f * w, y);
        }
    }

    g.setColour (juce::Colour (palette::accentBlue).darker (0.4f));
    g.strokePath (grid, juce::PathStrokeType (0.5f));
}

//==============================================================================
GrainsComponent::GrainsComponent()
    : colours { juce::Colour (palette::red), juce::Colour (palette::green), juce::Colour (palette::yellow),
                juce::Colour (palette::accentBlue) }
{
    // Not opaque: whatever lies behind, such as the grid, shows between the streaks.
    setOpaque (false);
    // 1000 / 30 gives a period of 33 ms.
    setFramesPerSecond (30);
}

GrainsComponent::~GrainsComponent() = default;

juce::Point<float> GrainsComponent::project (float x, float y, float z, float w, float h)
{
    // Dividing by zero depth is avoided by returning the point (-1, -1).
    if (z == 0.0f)
        return { -1.0f, -1.0f };

    const float screenX = (x / z + 1.0f) * 0.5f * w;
    const float screenY = (1.0f - (y / z + 1.0f) * 0.5f) * h;

    if (std::isnan (screenX) || std::isnan (screenY))
        return { -1.0f, -1.0f };

    return { screenX, screenY };
}

void GrainsComponent::paint (juce::Graphics& g)
{
    const float thickness = layoutMetricsFor (this).getLineThickness();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    for (const auto& grain : grains)
    {
        if (colours.empty())
            break;

        // A depth of 0 puts the near end at depth 0.1, the same near depth as the grid.
        const float z1 = grain.depth / 10000.0f + 0.1f;
        const float reach = grain.travel / 10000.0f * grain.progress;
        const float z2 = grain.receding ? z1 - reach : z1 + reach;
        const float x = grain.x * 0.1f;
        const float y = (grain.y - 0.5f) * 0.2f + 0.01f;

        const auto from = project (x, y, z1, w, h);
        const auto to = project (x, y, z2, w, h);
        if (! std::isfinite (from.x) || ! std::isfinite (from.y) || ! std::isfinite (to.x) || ! std::isfinite (to.y))
            continue;

        juce::Path streak;
        streak.startNewSubPath (from);
        streak.lineTo (to);

        const auto index = static_cast<size_t> (juce::jlimit (0, static_cast<int> (colours.size()) - 1, grain.colourIndex));
        // Depth 0.1 gives full opacity and depth 10.1 gives none; the result is clamped between
        // them.
        const float opacity = 1.0f - (z1 - 0.1f) / 10.0f;
        g.setColour (colours[index].withAlpha (std::isnan (opacity) ? 0.0f : juce::jlimit (0.0f, 1.0f, opacity)));

        // With fade 0 the window is 0.5. With fade 1 and travel 2000 it is 1 / 22, about 0.045.
        const float window = 1.0f / ((grain.fade * std::min (std::sqrt (grain.travel / 2000.0f), 1.0f) * 10.0f + 1.0f) * 2.0f);
        float widthFactor = 1.0f;
        // Inside the window the cosine runs from -1 (zero width at the very end of life) up to 1.
        // Between the windows the factor stays 1, so the stroke is 6 × thickness × size wide.
        if (grain.progress < window)
            widthFactor = std::cos (grain.progress * pi / window + pi);
        else if (grain.progress > 1.0f - window)
            widthFactor = std::cos ((1.0f - grain.progress) * pi / window + pi);

        const float strokeWidth = thickness * (widthFactor + 1.0f) * grain.size * 3.0f;
        // A zero width at a life's end draws nothing.
        if (std::isfinite (strokeWidth) && strokeWidth > 0.0f)
            g.strokePath (streak, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
    }

    g.setColour (juce::Colour (palette::white));
    g.drawRect (getLocalBounds(), static_cast<int> (thickness));
}

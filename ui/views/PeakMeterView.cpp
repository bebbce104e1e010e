#include "ui/views/PeakMeterView.h"

#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

bool PeakMeterView::readValue (int bar, float& value) const noexcept
{
    if (values == nullptr || bar < 0 || bar >= valueCount)
        return false;

    value = values[bar].load (std::memory_order_relaxed);
    return true;
}

float PeakMeterView::proportionOf (float r) const noexcept
{
    if (std::isnan (r))
        return 0.0f;

    if (decibelScale)
    {
        const double t = (1.0 - ((double) r - 20.0) / 80.0) * 1.5;
        return (float) std::min (std::max (t, 0.0), 1.0);
    }

    return std::min (std::max (r, bipolar ? -1.0f : 0.0f), 1.0f);
}

PeakMeterView::Bars PeakMeterView::currentBars() const
{
    Bars bars;
    bars.count = barCount();
    const int W = getWidth();
    const float H = (float) getHeight();
    const auto& metrics = layoutMetricsFor (this);

    const int span = (narrow && ! horizontal) ? (int) (0.6f * (float) W) : W;
    const float gap = 2.0f * metrics.scaledSize (metrics.lineUnit);
    const float barWidth = ((float) span - (float) (bars.count - 1) * gap) / (float) bars.count;

    for (int i = 0; i < bars.count; ++i)
    {
        const float x = (barWidth + gap) * (float) i + (float) ((W - span) / 2);
        bars.columns[(size_t) i] = { x, 0.0f, barWidth, H };

        float r = 0.0f;
        if (! readValue (i, r))
            continue;

        const float t = proportionOf (r);
        juce::Rectangle<float> level;

        if (horizontal)
            level = { x, 0.0f, t * barWidth, H };
        else if (bipolar)
            level = t > 0.0f ? juce::Rectangle<float> (x, H / 2.0f - t * H / 2.0f, barWidth, t * H / 2.0f)
                             : juce::Rectangle<float> (x, H / 2.0f, barWidth, -t * H / 2.0f);
        else if (inverted)
            level = { x, t * H, barWidth, (1.0f - t) * H };
        else
            level = { x, 0.0f, barWidth, t * H };

        bars.levels[(size_t) i] = level;
        bars.hasLevel[(size_t) i] = true;
    }

    return bars;
}

bool PeakMeterView::levelsChanged() const
{
    return drawnOtherwise || ! requestedBars.has_value() || ! (*requestedBars == currentBars());
}

void PeakMeterView::repaintLevels()
{
    requestedBars = currentBars();
    drawnOtherwise = false;
    repaint();
}

void PeakMeterView::paint (juce::Graphics& g)
{
    // The values are read once, here: what is drawn is what is remembered.
    const auto bars = currentBars();

    // The values may have moved since the repaint was asked for, and a paint of part of the view
    // leaves the rest as it was: either way the next tick repaints it whole.
    if (! g.getClipBounds().contains (getLocalBounds()) || ! requestedBars.has_value() || ! (*requestedBars == bars))
        drawnOtherwise = true;

    for (int i = 0; i < bars.count; ++i)
    {
        if (pulse)
        {
            const double a = (std::cos (0.016 * pulseCounter) + 1.0) * 0.2 + 0.2;
            const auto alpha = (juce::uint8) (a <= 0.0 ? 0 : a >= 1.0 ? 255 : juce::roundToInt (a * 255.0));
            g.setColour (juce::Colour (0xffffffff).withAlpha (alpha));
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x26));
        }

        g.fillRect (bars.columns[(size_t) i]);

        if (! bars.hasLevel[(size_t) i])
            continue;

        g.setColour (dimmed ? colour.withAlpha ((juce::uint8) 0x66) : colour);
        g.fillRect (bars.levels[(size_t) i]);
    }
}

#include "ui/views/PeakMeterView.h"

#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>
#include <cstring>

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

void PeakMeterView::setValues (const std::atomic<float>* newValues, int count) noexcept
{
    values = newValues;
    valueCount = newValues != nullptr ? count : 0;
    takeValues (shownValues);
    lastTaken = shownValues;
    shownBarsKnown = false;
}

void PeakMeterView::takeValues (std::array<float, 2>& shown) const noexcept
{
    for (int i = 0; i < 2; ++i)
        if (! readValue (i, shown[(size_t) i]))
            shown[(size_t) i] = 0.0f;
}

PeakMeterView::Bars PeakMeterView::barsFor (const std::array<float, 2>& shown) const
{
    Bars bars;
    bars.count = barCount();
    const int W = getWidth();
    const float H = (float) getHeight();

    const int span = (narrow && ! horizontal) ? (int) (0.6f * (float) W) : W;
    const float barWidth = ((float) span - (float) (bars.count - 1) * gap) / (float) bars.count;

    for (int i = 0; i < bars.count; ++i)
    {
        const float x = (barWidth + gap) * (float) i + (float) ((W - span) / 2);
        bars.columns[(size_t) i] = { x, 0.0f, barWidth, H };

        if (i >= valueCount)
            continue;

        const float t = proportionOf (shown[(size_t) i]);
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

namespace
{
/** The whole pixels between two edges at a and b. (A window whose pixels are not the view's
    rounds a repainted area outwards to its own.) */
juce::Range<int> pixelsBetween (float a, float b)
{
    return { (int) std::floor (std::min (a, b)), (int) std::ceil (std::max (a, b)) };
}
} // namespace

int PeakMeterView::optionBits() const noexcept
{
    return (stereo ? 1 : 0) | (narrow ? 2 : 0) | (bipolar ? 4 : 0) | (decibelScale ? 8 : 0) | (inverted ? 16 : 0)
           | (horizontal ? 32 : 0);
}

void PeakMeterView::takeMetrics()
{
    const auto& metrics = layoutMetricsFor (this);
    gap = 2.0f * metrics.scaledSize (metrics.lineUnit);
}

void PeakMeterView::resized()
{
    // Every layout inside the editor follows a change of its metrics.
    takeMetrics();
    shownBarsKnown = false;
}

void PeakMeterView::parentHierarchyChanged()
{
    takeMetrics();
    shownBarsKnown = false;
    look.hierarchyChanged();
}

void PeakMeterView::lookAndFeelChanged()
{
    look.invalidate();
}

bool PeakMeterView::updateLevels()
{
    std::array<float, 2> taken {};
    takeValues (taken);

    // The same bits (a NaN included) as last read draw the same bars: an idle meter is only read.
    if (shownBarsKnown && ! pulse && optionBits() == shownOptions
        && std::memcmp (taken.data(), lastTaken.data(), sizeof (taken)) == 0)
        return false;

    lastTaken = taken;
    const auto keptValues = shownValues;
    shownValues = taken;
    shownOptions = optionBits();
    const auto bars = barsFor (shownValues);

    if (pulse || ! shownBarsKnown || ! bars.sameColumns (shownBars))
    {
        shownBars = bars;
        shownBarsKnown = true;
        repaint();
        return true;
    }

    // Two rectangles differ only between their edges that differ: each such pair of edges marks a
    // band across the column, and the window repaints those bands alone. A level whose edges all
    // stay within a pixel of where they are drawn stays as it is drawn, unless it reaches an end
    // of the bar (empty, or full), which then shows exactly.
    bool repainted = false;

    for (int i = 0; i < bars.count; ++i)
    {
        const auto& before = shownBars.levels[(size_t) i];
        const auto& now = bars.levels[(size_t) i];

        if (! bars.hasLevel[(size_t) i] || before == now)
            continue;

        const float t = proportionOf (shownValues[(size_t) i]);
        const bool atAnEnd = t == 0.0f || t == 1.0f || t == -1.0f;
        const bool movedAPixel = std::abs (before.getX() - now.getX()) >= 1.0f || std::abs (before.getY() - now.getY()) >= 1.0f
                                 || std::abs (before.getRight() - now.getRight()) >= 1.0f
                                 || std::abs (before.getBottom() - now.getBottom()) >= 1.0f;

        if (! movedAPixel && ! atAnEnd)
        {
            shownValues[(size_t) i] = keptValues[(size_t) i];
            continue;
        }

        const auto column = bars.columns[(size_t) i];
        const auto across = pixelsBetween (column.getX(), column.getRight());
        const auto down = pixelsBetween (column.getY(), column.getBottom());

        auto band = [this, &repainted] (juce::Range<int> xs, juce::Range<int> ys)
        {
            repaint (xs.getStart(), ys.getStart(), xs.getLength(), ys.getLength());
            repainted = true;
        };

        if (before.getY() != now.getY())
            band (across, pixelsBetween (before.getY(), now.getY()));
        if (before.getBottom() != now.getBottom())
            band (across, pixelsBetween (before.getBottom(), now.getBottom()));
        if (before.getX() != now.getX())
            band (pixelsBetween (before.getX(), now.getX()), down);
        if (before.getRight() != now.getRight())
            band (pixelsBetween (before.getRight(), now.getRight()), down);
    }

    shownBars = barsFor (shownValues);
    return repainted;
}

void PeakMeterView::drawColumns (juce::Graphics& g, const Snap& snap, const Bars& bars) const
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

    for (int i = 0; i < bars.count; ++i)
        g.fillRect (snap (bars.columns[(size_t) i]));
}

void PeakMeterView::paint (juce::Graphics& g)
{
    const auto bars = barsFor (shownValues);
    const PicturedLook::Key key { colour.getARGB(), (juce::uint32) (optionBits() | bars.count << 8),
                                  pulse ? (juce::uint32) pulseCounter + 1 : 0u, PicturedLook::bitsOf (gap) };

    // The columns lie side by side with a gap between them: drawing every column before any
    // level covers each pixel as drawing them bar by bar does.
    look.paint (g, key, [this, &bars] (juce::Graphics& still, const Snap& snap) { drawColumns (still, snap, bars); });

    g.setColour (dimmed ? colour.withAlpha ((juce::uint8) 0x66) : colour);

    for (int i = 0; i < bars.count; ++i)
        if (bars.hasLevel[(size_t) i])
            g.fillRect (bars.levels[(size_t) i]);
}

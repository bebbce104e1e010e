/*
 * Builds an editor's layout metrics from its base height, scales them to its current height, and
 * finds the metrics that apply to a component. Sizes are units times the ratio of current to base
 * height, times the fraction of the height left for content.
 */
#include "ui/lookandfeel/LayoutMetrics.h"

#include "ui/lookandfeel/KitFonts.h"

LayoutMetrics LayoutMetrics::forBaseHeight (float baseHeight, bool withPageSelector, bool withBottomStrip)
{
    // Example: a base of 720 gives a unit of 2, so lineUnit 3, fontUnit 40, a header of 70, a page
    // selector of 50, a strip of 100 and a contentFraction of 500 / 720, about 0.694.
    const float unit = baseHeight / 360.0f;

    LayoutMetrics metrics;
    metrics.baseHeight = baseHeight;
    metrics.currentHeight = baseHeight;
    metrics.lineUnit = 1.5f * unit;
    metrics.fontUnit = 20.0f * unit;
    metrics.marginUnit = 2.2f * unit;
    metrics.headerHeight = 35.0f * unit;
    metrics.pageSelectorHeight = withPageSelector ? 25.0f * unit : 0.0f;
    metrics.bottomStripHeight = withBottomStrip ? 50.0f * unit : 0.0f;
    metrics.contentFraction = (baseHeight - metrics.headerHeight - metrics.pageSelectorHeight
                               - metrics.bottomStripHeight)
                              / baseHeight;
    return metrics;
}

float LayoutMetrics::scaledSize (float unit) const
{
    // Formed in single precision, compared with 1 in double precision.
    const float size = currentHeight / baseHeight * (contentFraction * unit);
    // Continuing the example at the base height, the line thickness is 0.694 * 3, about 2.08;
    // anything under 1 is raised to 1.
    return static_cast<double> (size) < 1.0 ? 1.0f : size;
}

float LayoutMetrics::kitFontHeight() const
{
    return currentHeight / baseHeight * (contentFraction * fontUnit);
}

juce::Font LayoutMetrics::getKitFont() const
{
    return kitFontOfHeight (kitFontHeight());
}

juce::Font LayoutMetrics::getKitTitleFont() const
{
    return kitFontOfHeight (1.5f * kitFontHeight());
}

const LayoutMetrics& unscaledLayoutMetrics()
{
    static const LayoutMetrics metrics;
    return metrics;
}

const LayoutMetrics& layoutMetricsFor (const juce::Component* component)
{
    // The search starts at the component itself and stops at the nearest source; a null component
    // or no source gives the unscaled record.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* source = dynamic_cast<const LayoutMetricsSource*> (c))
            return source->getLayoutMetrics();

    return unscaledLayoutMetrics();
}

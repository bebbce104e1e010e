#pragma once

#include "ui/lookandfeel/LayoutMetrics.h"

namespace uitest
{
/** A parent component that gives its children the metrics of an editor of a given base height,
    as the editor does. */
class MetricsHost : public juce::Component, public LayoutMetricsSource
{
public:
    explicit MetricsHost (float baseHeight = 330.0f, float currentHeight = 330.0f)
        : metrics (LayoutMetrics::forBaseHeight (baseHeight, false, false))
    {
        metrics.currentHeight = currentHeight;
    }

    const LayoutMetrics& getLayoutMetrics() const override { return metrics; }

    /** Adds a child at the given bounds. */
    void hold (juce::Component& child, juce::Rectangle<int> bounds)
    {
        setSize (std::max (getWidth(), bounds.getRight()), std::max (getHeight(), bounds.getBottom()));
        addAndMakeVisible (child);
        child.setBounds (bounds);
    }

    LayoutMetrics metrics;
};
} // namespace uitest

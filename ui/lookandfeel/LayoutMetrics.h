#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The sizes that scale with an editor: units computed from the editor's base height, and the
    height it has now. Every kit stroke width, margin, gap and font size is derived from them.

    Each editor owns its own record, so that two editors open at different sizes both draw at
    their own size; components find the record of the editor they sit in with layoutMetricsFor().
    Outside any editor every field is 1.
*/
struct LayoutMetrics
{
    float lineUnit = 1.0f;
    float fontUnit = 1.0f;
    float bottomStripHeight = 1.0f;
    float currentHeight = 1.0f;
    float pageSelectorHeight = 1.0f;
    float headerHeight = 1.0f;
    float contentFraction = 1.0f;
    float baseHeight = 1.0f;
    float marginUnit = 1.0f;

    /** The units for an editor of the given base height (U = base height / 360), with
        currentHeight at the base height. */
    static LayoutMetrics forBaseHeight (float baseHeight, bool withPageSelector, bool withBottomStrip);

    /** A unit scaled to the current height, never below 1 pixel. */
    float scaledSize (float unit) const;

    /** Height of the kit font at the current height; it has no lower bound. */
    float kitFontHeight() const;

    /** The kit typeface at kitFontHeight(). */
    juce::Font getKitFont() const;

    /** The kit font at 1.5 times its height (section titles). */
    juce::Font getKitTitleFont() const;

    float getLineThickness() const { return scaledSize (lineUnit); }
    float getHalfLineThickness() const { return 0.5f * scaledSize (lineUnit); }
    float getDoubleMargin() const { return 2.0f * scaledSize (marginUnit); }
};

/** Implemented by the component that owns the metrics of everything inside it (the editor). */
class LayoutMetricsSource
{
public:
    virtual ~LayoutMetricsSource() = default;
    virtual const LayoutMetrics& getLayoutMetrics() const = 0;
};

/** The metrics of the nearest enclosing LayoutMetricsSource (the component itself included), or
    the unscaled record when there is none. */
const LayoutMetrics& layoutMetricsFor (const juce::Component* component);

inline const LayoutMetrics& layoutMetricsFor (const juce::Component& component)
{
    return layoutMetricsFor (&component);
}

/** The record used outside any editor: every field 1. */
const LayoutMetrics& unscaledLayoutMetrics();

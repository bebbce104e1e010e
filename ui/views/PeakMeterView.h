#pragma once

#include "ui/core/UIView.h"

#include <array>
#include <atomic>
#include <optional>

/**
    One or two level bars drawn from a kernel's display values: each bar a faint column with a
    level rectangle. The values are read when the view paints; its owner polls them and repaints.
*/
class PeakMeterView : public UIView
{
public:
    PeakMeterView() = default;

    void setDecibelScale (bool shouldUseDecibels) { decibelScale = shouldUseDecibels; }
    void setInverted (bool shouldBeInverted) { inverted = shouldBeInverted; }

    /** Points the view at a display-value array of count elements (null for none). */
    void setValues (const std::atomic<float>* newValues, int count) noexcept
    {
        values = newValues;
        valueCount = newValues != nullptr ? count : 0;
    }

    const std::atomic<float>* getValues() const noexcept { return values; }

    /** The bars drawn: two only when stereo and the array holds two values. */
    int barCount() const noexcept { return stereo && valueCount >= 2 ? 2 : 1; }

    /** The value of bar i, or nothing when the view has no such value. */
    bool readValue (int bar, float& value) const noexcept;

    /** Where the level of a value r lies, 0 to 1 (or -1 to 1 for a bipolar plain value). */
    float proportionOf (float r) const noexcept;

    /** Whether the window may show other bars than the values now draw: they differ from those
        of the last repaintLevels(), or a paint since drew others or only part of the view. Equal
        bars are equal pixels. */
    bool levelsChanged() const;

    /** Repaints the whole view for the bars of the values as they are now. */
    void repaintLevels();

    void paint (juce::Graphics& g) override;

    /** Two bars side by side, values[0] and values[1]. */
    bool stereo = false;
    /** The bars together take 60 % of the width (ignored when horizontal). */
    bool narrow = true;
    /** A plain value from -1 to 1 grows up or down from the middle. */
    bool bipolar = false;
    /** The value is a level in dB + 100; otherwise a plain proportion. */
    bool decibelScale = true;
    /** The bar stands on the bottom edge; otherwise it hangs from the top. */
    bool inverted = false;
    /** The level grows from the left edge to the right. */
    bool horizontal = false;
    /** The background pulses in white and the owner repaints on every tick. */
    bool pulse = false;
    /** Ticks that repainted the view. */
    int pulseCounter = 0;

private:
    /** What the bars look like for the values as they are: each bar's column and level. */
    struct Bars
    {
        int count = 0;
        std::array<juce::Rectangle<float>, 2> columns, levels;
        std::array<bool, 2> hasLevel {};

        bool operator== (const Bars& other) const noexcept
        {
            return count == other.count && columns == other.columns && levels == other.levels && hasLevel == other.hasLevel;
        }
    };

    Bars currentBars() const;

    const std::atomic<float>* values = nullptr;
    int valueCount = 0;
    /** The bars of the last repaintLevels(); none before the first. */
    std::optional<Bars> requestedBars;
    /** A paint since drew other bars than those asked for, or only part of the view. */
    bool drawnOtherwise = false;
};

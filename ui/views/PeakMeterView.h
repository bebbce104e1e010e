#pragma once

#include "ui/core/UIView.h"

#include <atomic>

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
    const std::atomic<float>* values = nullptr;
    int valueCount = 0;
};

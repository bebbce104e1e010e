#pragma once

#include "ui/core/PicturedLook.h"
#include "ui/core/UIView.h"

#include <array>
#include <atomic>

/**
    One or two level bars drawn from a kernel's display values: each bar a faint column with a
    level rectangle. The view draws the values as its owner last polled them (updateLevels(), on
    the editor's timer), so that a repaint of part of it never meets a value that moved meanwhile.
    A level is taken only when its edge moves by a pixel or more, or reaches an end of the bar.

    On an opaque background the view is opaque and draws its background and columns from a
    picture (PicturedLook); only the levels are drawn over the copy.
*/
class PeakMeterView : public UIView
{
public:
    /** Nothing of it reaches beyond its bounds: a window paints it without clipping it. */
    PeakMeterView() { setPaintingIsUnclipped (true); }

    void setDecibelScale (bool shouldUseDecibels) { decibelScale = shouldUseDecibels; }
    void setInverted (bool shouldBeInverted) { inverted = shouldBeInverted; }

    /** Points the view at a display-value array of count elements (null for none) and shows its
        values as they are. */
    void setValues (const std::atomic<float>* newValues, int count) noexcept;

    const std::atomic<float>* getValues() const noexcept { return values; }

    /** The bars drawn: two only when stereo and the array holds two values. */
    int barCount() const noexcept { return stereo && valueCount >= 2 ? 2 : 1; }

    /** The value of bar i as the array holds it now, or nothing when the view has no such value. */
    bool readValue (int bar, float& value) const noexcept;

    /** Where the level of a value r lies, 0 to 1 (or -1 to 1 for a bipolar plain value). */
    float proportionOf (float r) const noexcept;

    /** Message thread: takes the array's values as the ones shown and repaints what that changes
        of the view: the rows (or, growing horizontally, the columns) that a level's edge moved
        across, or all of it when the bars themselves changed (their number, size or place). A
        level whose edges would move by less than a pixel, and not to an end of the bar, keeps
        being drawn where it is. Returns whether anything was repainted. Values, options and size
        as they were cost only their reading. */
    bool updateLevels();

    /** How the view's background was last painted, for tests. */
    const PicturedLook& getLook() const noexcept { return look; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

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
    /** What the bars look like for the shown values: each bar's column and level. */
    struct Bars
    {
        int count = 0;
        std::array<juce::Rectangle<float>, 2> columns, levels;
        std::array<bool, 2> hasLevel {};

        bool sameColumns (const Bars& other) const noexcept
        {
            return count == other.count && columns == other.columns && hasLevel == other.hasLevel;
        }
    };

    Bars barsFor (const std::array<float, 2>& shown) const;
    /** Each bar's column: what stays while the levels move. */
    void drawColumns (juce::Graphics& g, const Snap& snap, const Bars& bars) const;
    /** The gap between two bars, from the layout metrics at the last layout. */
    void takeMetrics();
    void takeValues (std::array<float, 2>& shown) const noexcept;
    /** The options that decide the bars' shape, one bit each. */
    int optionBits() const noexcept;

    const std::atomic<float>* values = nullptr;
    int valueCount = 0;
    /** The values drawn: as taken from the array when their levels last moved by a pixel. */
    std::array<float, 2> shownValues {};
    /** The values as last read. */
    std::array<float, 2> lastTaken {};
    /** The bars of the last updateLevels(): what the window shows once its repaints are done. */
    Bars shownBars;
    /** False until the bars are known, and again after a resize (the layout metrics may have
        changed with it). */
    bool shownBarsKnown = false;
    int shownOptions = 0;
    float gap = 2.0f;
    PicturedLook look { *this };
};

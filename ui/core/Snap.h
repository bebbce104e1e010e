#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Places a rectangle's edges where a window painting the whole component tree places them. A
    window adds the component's offset in it to each edge, and the renderer rounds the sum to its
    sub-pixel grid: a rectangle drawn into a picture of the component alone would be rounded
    without that offset and could cover its edge pixels a shade differently. A snapped rectangle,
    drawn at the picture's origin, covers exactly the pixels the window's covers.
*/
class Snap
{
public:
    /** Leaves rectangles as they are (drawing straight into the window). */
    Snap() = default;
    /** For a picture of a component that lies at offset in its window. */
    explicit Snap (juce::Point<int> offset) noexcept : by (offset.toFloat()), on (true) {}

    juce::Rectangle<float> operator() (juce::Rectangle<float> r) const noexcept;

    /** The four sides that Graphics::drawRect (r, thickness) fills, each snapped. */
    juce::RectangleList<float> outline (juce::Rectangle<float> r, float thickness) const;

private:
    juce::Point<float> by;
    bool on = false;
};

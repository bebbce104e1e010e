/*
 * Builds the outlines of the small UI icons as juce::Path objects scaled to a w by h area; the x
 * and y arguments are ignored, so each path starts at the origin. Sizes scale with the height, and
 * horizontal centring uses the width, except the star, which uses the height for both. Each call
 * builds a new path and shares no state.
 */
#include "ui/icons/IconPath.h"

namespace
{
// Float constants for π and 2π, used for the arc and star angles.
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
} // namespace

juce::Path DicePath::createPath (float, float, float w, float h) const
{
    // For example, h 25 gives a die side of 16, pips of radius 0.5 and pips 4 from the centre.
    const float side = 0.64f * h;
    const float pip = 0.02f * h;
    const float offset = 0.25f * side;
    const float cx = 0.5f * w;
    const float cy = 0.5f * h;

    juce::Path path;
    path.addRoundedRectangle ((w - side) / 2.0f, (h - side) / 2.0f, side, side, 0.1f * side);

    // The centre pip and the four corner pips: the face showing five.
    const juce::Point<float> pips[] = { { cx, cy },
                                        { cx - offset, cy - offset },
                                        { cx - offset, cy + offset },
                                        { cx + offset, cy - offset },
                                        { cx + offset, cy + offset } };

    for (auto centre : pips)
    {
        // Each pip begins its own sub-path, so no line joins it to the previous pip or to the
        // die's outline.
        path.startNewSubPath (centre);
        path.addCentredArc (centre.x, centre.y, pip, pip, 0.0f, 0.0f, twoPi);
    }

    return path;
}

juce::Path UndoPath::createPath (float, float, float w, float h) const
{
    const float r = 0.2f * h;
    const float t = 0.12f * h;
    const float cx = 0.5f * w;
    const float cy = 0.5f * h;
    const float top = cy - r;

    juce::Path path;

    // Arrow head pointing left, its tip where the bow's upper line starts.
    path.startNewSubPath (cx - r, top);
    path.lineTo (cx - r + t, top - 0.5f * t);
    path.lineTo (cx - r + t, top + 0.5f * t);
    path.closeSubPath();

    // The bow: across the top, round the right side, back along the bottom.
    path.startNewSubPath (cx - r, top);
    path.lineTo (cx, top);
    // The arc runs clockwise from 12 o'clock round the right side to 6 o'clock, which lies at 0.7
    // h; the line then continues left along the bottom to 0.14 h short of the centre.
    path.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, pi);
    path.lineTo (0.5f * w - 0.14f * h, 0.7f * h);
    return path;
}

juce::Path WebUrlPath::createPath (float, float, float w, float h) const
{
    const float a = 0.15f * w;
    const float b = 0.15f * h;

    juce::Path path;
    // A box inset 15 % that is left open at the upper right, from the top centre to the right
    // side's middle.
    path.startNewSubPath (0.5f * w, b);
    path.lineTo (a, b);
    path.lineTo (a, h - b);
    path.lineTo (w - a, h - b);
    path.lineTo (w - a, 0.5f * h);

    // An arrow from the box's centre to its top-right corner, whose head runs along the top and
    // down the right side for 1.5 insets each.
    path.startNewSubPath (0.5f * w, 0.5f * h);
    path.lineTo (w - a, b);
    path.lineTo (w - 2.5f * a, b);
    path.lineTo (w - a, b);
    path.lineTo (w - a, 2.5f * b);
    return path;
}

juce::Path StarPath::createPath (float, float, float, float h) const
{
    // Placed from h alone: the centre is at (h/2, h/2), with tips 0.35 h and the inner corners
    // 0.15 h from it.
    const float centre = 0.5f * h;
    const float outer = 0.35f * h;
    const float inner = 0.15f * h;

    juce::Path path;

    for (int i = 0; i < 5; ++i)
    {
        const float angle = static_cast<float> (i) * twoPi / 5.0f;
        // x uses sin and y uses minus cos, so angle 0 is the top tip and the star goes round
        // clockwise.
        const juce::Point<float> tip (centre + outer * std::sin (angle), centre - outer * std::cos (angle));

        if (i == 0)
            path.startNewSubPath (tip);
        else
            path.lineTo (tip);

        // Each inner corner lies halfway, π/5, between two tips.
        const float between = angle + pi / 5.0f;
        path.lineTo (centre + inner * std::sin (between), centre - inner * std::cos (between));
    }

    path.closeSubPath();
    return path;
}

juce::Path PresetPackPath::createPath (float, float, float w, float h) const
{
    juce::Path path;
    path.startNewSubPath (0.18f * w, 0.25f * h);
    path.lineTo (0.18f * w, 0.75f * h);
    path.lineTo (0.82f * w, 0.75f * h);
    path.lineTo (0.82f * w, 0.33f * h);
    // The top edge is lower on the right, at 0.33 h, and steps up to 0.25 h at the middle; closing
    // the path joins back to the start, so the raised left half forms a folder's tab.
    path.lineTo (0.5f * w, 0.33f * h);
    path.lineTo (0.5f * w, 0.25f * h);
    path.closeSubPath();
    return path;
}

/*
 * An XY pad that adds a hold parameter, set to 1 on press and to 0 on release, inside the base
 * class's press (beginPress and endPress). paint draws over the base pad in this order: an
 * optional pulsing white overlay, a centre square that grows while held, a time readout from y, a
 * curve box when hold is exactly 1, and finally a ring clipped to a pie slice set by progress. The
 * ring path is built from the segment table on the first paint after each resize. refreshIfDirty
 * takes the dirty flag and counts repaints in frameCounter, which drives the pulse.
 */
#include "ui/views/ValdrixXYControlView.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <array>
#include <cmath>

namespace
{
// The ring in a 100 by 100 design box: from (49.8, 20.27), 48 cubic segments (two control
// points, then the end point); the first 24 are the inner loop, the others the outer one.
constexpr std::array<std::array<float, 6>, 48> ringSegments { {
    { 47.77f, 20.19f, 45.74f, 20.29f, 43.72f, 20.59f },
    { 41.71f, 20.89f, 39.73f, 21.39f, 37.8f, 22.07f },
    { 33.94f, 23.44f, 30.34f, 25.57f, 27.25f, 28.33f },
    { 24.17f, 31.08f, 21.63f, 34.45f, 19.85f, 38.18f },
    { 18.96f, 40.05f, 18.26f, 42.02f, 17.75f, 44.04f },
    { 17.25f, 46.06f, 16.95f, 48.14f, 16.87f, 50.24f },
    { 16.78f, 52.34f, 16.9f, 54.45f, 17.24f, 56.54f },
    { 17.58f, 58.63f, 18.12f, 60.69f, 18.88f, 62.68f },
    { 20.39f, 66.67f, 22.74f, 70.41f, 25.77f, 73.59f },
    { 28.8f, 76.77f, 32.49f, 79.39f, 36.6f, 81.23f },
    { 38.65f, 82.15f, 40.8f, 82.87f, 43.01f, 83.38f },
    { 45.22f, 83.9f, 47.5f, 84.2f, 49.8f, 84.28f },
    { 52.1f, 84.37f, 54.41f, 84.24f, 56.69f, 83.88f },
    { 58.97f, 83.53f, 61.23f, 82.95f, 63.41f, 82.17f },
    { 67.77f, 80.6f, 71.85f, 78.16f, 75.32f, 75.03f },
    { 78.79f, 71.91f, 81.64f, 68.09f, 83.64f, 63.85f },
    { 84.63f, 61.74f, 85.42f, 59.52f, 85.97f, 57.23f },
    { 86.53f, 54.95f, 86.85f, 52.6f, 86.94f, 50.23f },
    { 87.03f, 47.86f, 86.88f, 45.48f, 86.49f, 43.14f },
    { 86.11f, 40.78f, 85.48f, 38.46f, 84.61f, 36.22f },
    { 82.89f, 31.72f, 80.23f, 27.54f, 76.81f, 23.98f },
    { 73.4f, 20.42f, 69.25f, 17.5f, 64.63f, 15.46f },
    { 62.32f, 14.43f, 59.91f, 13.63f, 57.42f, 13.06f },
    { 54.94f, 12.5f, 52.38f, 12.17f, 49.81f, 12.08f },
    { 52.38f, 12.0f, 54.96f, 12.15f, 57.52f, 12.56f },
    { 60.07f, 12.96f, 62.59f, 13.61f, 65.03f, 14.51f },
    { 69.91f, 16.29f, 74.45f, 19.03f, 78.3f, 22.54f },
    { 82.15f, 26.04f, 85.31f, 30.31f, 87.52f, 35.05f },
    { 88.62f, 37.41f, 89.49f, 39.9f, 90.09f, 42.44f },
    { 90.7f, 44.99f, 91.05f, 47.61f, 91.14f, 50.23f },
    { 91.22f, 52.86f, 91.05f, 55.5f, 90.61f, 58.12f },
    { 90.16f, 60.73f, 89.45f, 63.31f, 88.48f, 65.81f },
    { 86.54f, 70.8f, 83.57f, 75.43f, 79.77f, 79.37f },
    { 75.97f, 83.3f, 71.35f, 86.53f, 66.22f, 88.78f },
    { 63.65f, 89.91f, 60.97f, 90.79f, 58.21f, 91.41f },
    { 55.45f, 92.03f, 52.62f, 92.38f, 49.79f, 92.46f },
    { 46.95f, 92.55f, 44.09f, 92.37f, 41.26f, 91.91f },
    { 38.43f, 91.45f, 35.64f, 90.72f, 32.95f, 89.73f },
    { 27.56f, 87.74f, 22.55f, 84.7f, 18.31f, 80.82f },
    { 14.07f, 76.94f, 10.59f, 72.22f, 8.17f, 66.99f },
    { 6.96f, 64.37f, 6.01f, 61.63f, 5.35f, 58.81f },
    { 4.69f, 56.0f, 4.31f, 53.12f, 4.22f, 50.23f },
    { 4.13f, 47.34f, 4.33f, 44.43f, 4.83f, 41.55f },
    { 5.33f, 38.67f, 6.11f, 35.83f, 7.19f, 33.09f },
    { 9.34f, 27.6f, 12.63f, 22.51f, 16.82f, 18.2f },
    { 21.0f, 13.89f, 26.09f, 10.35f, 31.73f, 7.9f },
    { 34.55f, 6.67f, 37.5f, 5.71f, 40.53f, 5.04f },
    { 43.56f, 4.37f, 46.66f, 3.99f, 49.76f, 3.9f },
} };
} // namespace

ValdrixXYControlView::ValdrixXYControlView()
{
    showHandle = false;
    addAndMakeVisible (timeLabel);
    addAndMakeVisible (secondLabel);
}

ValdrixXYControlView::~ValdrixXYControlView()
{
    // A pad destroyed while held lets go of the hold (its gestures end with the base).
    if (dragging)
        setHold (0.0f);
}

void ValdrixXYControlView::setHoldParameter (Parameter* hold)
{
    holdParameter = hold;
    // The range is built from the given parameter and is cleared with it; the id comes from the
    // range's name, read as UTF-8.
    holdRange = hold != nullptr ? std::make_unique<ParameterRange> (*hold) : nullptr;
    holdParameterId = holdRange != nullptr ? juce::String::fromUTF8 (holdRange->name.c_str()) : juce::String();
}

juce::Path ValdrixXYControlView::makeRingPath()
{
    juce::Path ring;
    // The inner loop runs anticlockwise on screen and the outer one clockwise, so non-zero winding
    // fills the band between them and leaves the centre open.
    ring.setUsingNonZeroWinding (true);
    ring.startNewSubPath (49.8f, 20.27f);
    for (const auto& s : ringSegments)
        ring.cubicTo (s[0], s[1], s[2], s[3], s[4], s[5]);
    // Joins the outer loop's end back to the inner loop's start before closing.
    ring.lineTo (49.8f, 20.27f);
    ring.closeSubPath();
    return ring;
}

void ValdrixXYControlView::refreshIfDirty()
{
    // The exchange clears the flag on every call; while pulsing, the view repaints regardless of
    // the flag.
    if (dirty.exchange (false, std::memory_order_relaxed) || pulsing)
    {
        repaint();
        ++frameCounter;
    }
}

void ValdrixXYControlView::setHold (float value)
{
    // Inside the press's gestures: the hold is touched while the pad is held.
    gesture.assign (holdHostParameter, value);
}

void ValdrixXYControlView::mouseDown (const juce::MouseEvent& event)
{
    // A right press starts no press and leaves dragging as it was.
    if (event.mods.isRightButtonDown())
        return;

    // The press begins before the position and the hold are set, so both fall inside its gestures.
    beginPress();
    dragging = true;
    updateFromMouse (event);
    setHold (1.0f);
}

void ValdrixXYControlView::mouseUp (const juce::MouseEvent& event)
{
    // A release without a tracked press only clears dragging and does not call endPress.
    if (event.mods.isRightButtonDown() || ! dragging)
    {
        dragging = false;
        return;
    }

    setHold (0.0f);
    // The drawing returns to rest; x and y keep the values the drag left.
    xPosition.store (0.0f, std::memory_order_relaxed);
    yPosition.store (0.0f, std::memory_order_relaxed);
    repaint();
    dragging = false;
    // endPress comes after the hold reset, so the reset belongs to the same press.
    endPress();
}

void ValdrixXYControlView::resized()
{
    // Emptied so paint rebuilds the ring at the new size.
    ringPath.clear();

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // Example: a 300 by 200 view gives labelHeight 20, boxWidth 48 and edge 4.5. The two labels,
    // 96 wide, then start at y 155 and 175.
    labelHeight = 0.1f * h;
    boxWidth = 0.16f * w;
    edge = 0.015f * w;

    timeLabel.setBounds (0, static_cast<int> (h - 2.0f * labelHeight - edge), static_cast<int> (2.0f * boxWidth),
                         static_cast<int> (labelHeight));
    secondLabel.setBounds (0, static_cast<int> (h - labelHeight - edge), static_cast<int> (2.0f * boxWidth),
                           static_cast<int> (labelHeight));
    timeLabel.setFont (kitFontOfHeight (0.7f * labelHeight));
    secondLabel.setFont (kitFontOfHeight (0.8f * labelHeight));
}

void ValdrixXYControlView::paint (juce::Graphics& g)
{
    XYControlView::paint (g);

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float t = layoutMetricsFor (*this).getLineThickness();
    const juce::Colour white (palette::white);

    if (pulsing)
    {
        // Alpha swings between 0.2 and 0.6, and the cosine advances 0.4 per repaint, so one pulse
        // takes about 15.7 repaints.
        g.setColour (white.withAlpha (0.2f + 0.2f * (std::cos (0.4f * static_cast<float> (frameCounter)) + 1.0f)));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    // Before attach, or without a hold parameter, the pad is at rest.
    const float hold = holdHostParameter != nullptr ? hostaccess::value (holdHostParameter) : 0.0f;

    // Example: with h = 180 the square is 50 px at rest and about 52.9 px while held.
    const float side = hold == 0.0f ? h / 3.6f : h / 3.4f;
    g.setColour (dimmed ? palette::dimmed (white) : white);
    g.fillRoundedRectangle ((w - side) / 2.0f, (h - side) / 2.0f, side, side, 0.1f * side);

    const float y = yPosition.load (std::memory_order_relaxed);
    // Example: y = 0.5 shows "1025ms"; y = 0 shows 50 and y = 1 shows 2000. The text is empty at
    // rest.
    timeLabel.setText (hold == 0.0f ? juce::String() : juce::String (static_cast<int> (y * 1950.0f + 50.0f)) + "ms",
                       juce::dontSendNotification);

    juce::Path curve;
    // The curve is built only when hold equals exactly 1; otherwise the path stays empty and the
    // stroke draws nothing.
    if (hold == 1.0f)
    {
        // A box at the bottom-left corner, and a curve from its top-left to its bottom-right
        // corner that bends with x: exponent 5 at the left, 1 in the middle, 1 / 2.2 at the right.
        curve.startNewSubPath (edge, h - edge);
        curve.lineTo (edge + boxWidth, h - edge);
        curve.lineTo (edge + boxWidth, h - labelHeight - edge);
        curve.lineTo (edge, h - labelHeight - edge);
        curve.lineTo (edge, h - edge);

        const float k = (2.0f * xPosition.load (std::memory_order_relaxed) - 1.0f) * 4.0f;
        // Example: x = 0 gives k = -4 and exponent 5, while x = 1 gives k = 4 and exponent 1 /
        // 2.2.
        const float exponent = k > 0.0f ? 1.0f / (0.3f * k + 1.0f) : 1.0f - k;

        for (int i = 0; i <= 40; ++i)
        {
            const float u = static_cast<float> (i) / 40.0f;
            // Forty-one points run from the box's top-left (u = 0) to its bottom-right (u = 1).
            curve.lineTo (u * boxWidth + edge, h - labelHeight + labelHeight * std::pow (u, exponent) - edge);
        }
    }
    g.setColour (white);
    g.strokePath (curve, juce::PathStrokeType (1.5f * t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The ring shows along a pie slice of progress turns, clockwise from twelve o'clock.
    const auto w2 = static_cast<float> (getWidth() / 2);
    // Integer division, so for odd sizes the slice's apex is half a pixel up or left of the arc's
    // centre.
    const auto h2 = static_cast<float> (getHeight() / 2);
    juce::Path slice;
    slice.startNewSubPath (w2, h2);
    // The arc sweeps from twelve o'clock through progress full turns; the negative initial value
    // sweeps a full turn the other way. The clip lasts to the end of paint, and only the ring is
    // drawn after it.
    slice.addCentredArc (0.5f * w, 0.5f * h, 0.5f * w, 0.5f * h, 0.0f, 0.0f,
                         progress * juce::MathConstants<float>::twoPi, false);
    slice.lineTo (w2, h2);
    g.reduceClipRegion (slice);

    // Cached until resized() clears it.
    if (ringPath.isEmpty())
    {
        ringPath = makeRingPath();
        // Scales the 100-unit design box to the height and centres it across the width. Example:
        // 300 by 200 gives scale 2 and a shift of 50.
        ringPath.applyTransform (juce::AffineTransform::scale (0.01f * h).translated ((w - h) / 2.0f, 0.0f));
    }
    g.setColour (dimmed ? palette::dimmed (colour) : colour);
    g.fillPath (ringPath);
}

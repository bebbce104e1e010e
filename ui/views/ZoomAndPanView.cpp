/*
 * Zooms and pans the content component horizontally from a left-button drag. mouseDown takes the
 * offset and zoom from the content's current bounds. Each drag event then calls updateZoomAndPan,
 * which turns the move since the last event into a new zoom and offset, sets the content's bounds
 * and reports the visible range. The anchor advances every update, so changes accumulate. The
 * pointer is hidden during the drag and returns to its pressed height on release.
 */
#include "ui/views/ZoomAndPanView.h"

#include <algorithm>

ZoomAndPanView::ZoomAndPanView() = default;
ZoomAndPanView::~ZoomAndPanView() = default;

juce::Point<float> ZoomAndPanView::relativePosition (const juce::MouseEvent& event) const
{
    // Callers check for a positive size first.
    return { event.position.x / static_cast<float> (getWidth()), event.position.y / static_cast<float> (getHeight()) };
}

void ZoomAndPanView::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown() || content == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    dragging = true;
    gestureStarted();
    setMouseCursor (juce::MouseCursor::NoCursor);

    // In logical pixels, so that the pointer can be put back where the drag began.
    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    pressPosition = event.source.getScreenPosition();
    if (scale != 1.0f)
        pressPosition /= scale;

    anchor = current = relativePosition (event);
    const auto width = static_cast<float> (getWidth());
    // The offset and zoom are taken from wherever the content currently sits.
    offset = { static_cast<float> (content->getX()) / width, 0.0f };
    zoom = { static_cast<float> (content->getWidth()) / width, 1.0f };
    // Since anchor equals current, this only clamps the zoom: a content 0.8 views wide gives dz
    // -0.2 and a zoom of 1.
    updateZoomAndPan();
}

void ZoomAndPanView::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging || ! event.mods.isLeftButtonDown() || getWidth() <= 0 || getHeight() <= 0)
        return;

    current = relativePosition (event);
    updateZoomAndPan();
}

void ZoomAndPanView::mouseUp (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    dragging = false;
    gestureEnded();

    // The pointer returns to the height where the drag began.
    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    auto now = event.source.getScreenPosition();
    if (scale != 1.0f)
        now /= scale;
    // The x of the release is kept, and y returns to the press.
    juce::Desktop::setMousePosition (juce::Point<float> (now.x, pressPosition.y).roundToInt());

    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void ZoomAndPanView::resized()
{
    // After a drag, anchor equals current, so this reapplies the zoom and offset at the new size.
    updateZoomAndPan();
}

void ZoomAndPanView::updateZoomAndPan()
{
    if (content == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    const float z = zoom.x;
    const float o = offset.x;

    // Dragging down zooms in; the zoom stays within 1 and the maximum.
    const float dz = juce::jlimit (z - maximumZoom, z - 1.0f, (anchor.y - current.y) * z * zoomSensitivity);
    const float newZoom = z - dz;

    // The point under the anchor stays there while zooming; the content always covers the view.
    const float r = (anchor.x - o) / z;
    const float shift = (current.x - anchor.x) + r * dz;
    // With o -0.5, z 2, anchor.x 0.5 and no horizontal move, r is 0.5 and the new offset is -0.8,
    // where r still lands at 0.5. The clamp keeps the offset between 1 - newZoom and 0.
    const float newOffset = o + std::min (std::max (shift, 1.0f - newZoom - o), -o);

    anchor = current;
    offset = { newOffset, 0.0f };
    zoom = { newZoom, 1.0f };

    const auto width = static_cast<float> (getWidth());
    content->setBounds (static_cast<int> (width * newOffset), 0, static_cast<int> (width * newZoom), getHeight());

    // With offset -0.8 and zoom 2.6, the range is about 0.31 to 0.69.
    visibleRangeChanged (-newOffset / newZoom, (1.0f - newOffset) / newZoom, r);
}

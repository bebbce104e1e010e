#pragma once

#include "ui/core/UIView.h"

/**
    A view whose single content component is shown zoomed and panned horizontally. A vertical
    left-button drag zooms (down zooms in, up out) around the point under the pointer, a
    horizontal drag pans; the content always covers the view, between 1 and maximumZoom view
    widths wide.
*/
class ZoomAndPanView : public UIView
{
public:
    ZoomAndPanView();
    ~ZoomAndPanView() override;

    /** A drag began / ended. */
    virtual void gestureStarted() = 0;
    virtual void gestureEnded() = 0;
    /** The visible part of the content changed: start and end as fractions of the content, and
        the zoom anchor's position in it. */
    virtual void visibleRangeChanged (float start, float end, float anchor) = 0;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;

    /** Content width in view widths (1 to maximumZoom). */
    float getZoom() const noexcept { return zoom.x; }
    /** Content's left edge in view widths (1 - zoom to 0). */
    float getOffset() const noexcept { return offset.x; }

    float maximumZoom = 10.0f;
    /** Zoom change per view height of vertical drag, relative to the zoom. */
    float zoomSensitivity = 3.0f;

protected:
    /** Not owned; set by the subclass. */
    juce::Component* content = nullptr;

private:
    /** Applies the movement from the anchor to the current position. */
    void updateZoomAndPan();
    juce::Point<float> relativePosition (const juce::MouseEvent& event) const;

    juce::Point<float> anchor, current, offset;
    juce::Point<float> zoom { 1.0f, 1.0f };
    juce::Point<float> pressPosition;
    bool dragging = false;
};

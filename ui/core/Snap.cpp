#include "ui/core/Snap.h"

juce::Rectangle<float> Snap::operator() (juce::Rectangle<float> r) const noexcept
{
    if (! on)
        return r;

    // The window's sums, rounded as it rounds them, then moved back (exactly: each is a whole
    // number of the sum's own steps).
    const float left = r.getX() + by.x, top = r.getY() + by.y;
    const float right = left + r.getWidth(), bottom = top + r.getHeight();
    return juce::Rectangle<float>::leftTopRightBottom (left - by.x, top - by.y, right - by.x, bottom - by.y);
}

juce::RectangleList<float> Snap::outline (juce::Rectangle<float> r, float thickness) const
{
    // Cut as Graphics::drawRect cuts its sides, before any offset.
    juce::RectangleList<float> sides;
    sides.addWithoutMerging ((*this) (r.removeFromTop (thickness)));
    sides.addWithoutMerging ((*this) (r.removeFromBottom (thickness)));
    sides.addWithoutMerging ((*this) (r.removeFromLeft (thickness)));
    sides.addWithoutMerging ((*this) (r.removeFromRight (thickness)));
    return sides;
}

#include "ui/core/PicturedLook.h"

#include <cmath>
#include <optional>

PicturedLook::Place PicturedLook::findPlace() const
{
    Place place;
    juce::uint64 layout = 14695981039346656037ull;

    auto mix = [&layout] (juce::Rectangle<int> bounds)
    {
        for (auto v : { bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() })
            layout = (layout ^ (juce::uint32) v) * 1099511628211ull;
    };

    for (auto* c = &owner; c != nullptr; c = c->getParentComponent())
    {
        place.transformed = place.transformed || c->isTransformed();

        if (c != &owner && place.base == nullptr)
        {
            mix (c->getBounds());

            if (c->isOpaque())
                place.base = c;
        }

        // The top-level component's own position is its place on the screen.
        if (c->getParentComponent() != nullptr)
            place.offset += c->getPosition();
    }

    place.layout = layout;
    return place;
}

juce::Component* PicturedLook::opaqueBaseAbove (const juce::Component& c)
{
    for (auto* a = c.getParentComponent(); a != nullptr; a = a->getParentComponent())
        if (a->isOpaque())
            return a;

    return nullptr;
}

void PicturedLook::hierarchyChanged()
{
    followBackground (owner);
    made = false;
}

void PicturedLook::followBackground (juce::Component& c, bool wanted)
{
    c.setOpaque (wanted && opaqueBaseAbove (c) != nullptr);
}

void PicturedLook::paintBackground (juce::Graphics& g, juce::Component& c)
{
    if (c.isOpaque())
        if (auto* base = opaqueBaseAbove (c))
            paintBehindOnWholePixels (g, c, *base);
}

namespace
{
/** Whether a scaled edge lies between two pixels: farther from a pixel's edge than the rounding
    of its scaling. */
bool betweenPixels (float edge)
{
    return std::abs (edge - std::round (edge)) >= 1.0e-3f;
}

/** From c's coordinates to the pixels g paints it on, where a scale puts an edge of c between two
    pixels; nothing where every edge lies on a pixel's edge (whole units on a whole scale), or where
    none runs along the pixels (a rotation). */
std::optional<juce::AffineTransform> edgesBetweenPixels (juce::Graphics& g, const juce::Component& c)
{
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    bool transformed = false;

    for (auto* a = &c; a != nullptr && ! transformed; a = a->getParentComponent())
        transformed = a->isTransformed();

    if (! transformed && pixelScale == std::floor (pixelScale))
        return {};

    // Each position and transform up to the top-level component, whose own transform the window
    // paints too, then what scales the window to g's pixels (a scaled display).
    juce::AffineTransform toWindow;

    for (auto* a = &c; a != nullptr; a = a->getParentComponent())
    {
        if (a->getParentComponent() != nullptr)
            toWindow = toWindow.translated (a->getPosition());

        toWindow = toWindow.followedBy (a->getTransform());
    }

    const float ownScale = std::sqrt (std::abs (toWindow.getDeterminant()));

    if (ownScale <= 0.0f || toWindow.mat01 != 0.0f || toWindow.mat10 != 0.0f)
        return {};

    const auto toPixels = toWindow.scaled (pixelScale / ownScale);
    const auto onPixels = c.getLocalBounds().toFloat().transformedBy (toPixels);

    for (const float edge : { onPixels.getX(), onPixels.getY(), onPixels.getRight(), onPixels.getBottom() })
        if (betweenPixels (edge))
            return toPixels;

    return {};
}

/** Limits g to the pixels that c covers whole, toPixels taking c's coordinates to them; false when
    it covers none. */
bool clipToWholePixels (juce::Graphics& g, const juce::Component& c, const juce::AffineTransform& toPixels)
{
    const auto onPixels = c.getLocalBounds().toFloat().transformedBy (toPixels);
    const bool crossesLeft = betweenPixels (onPixels.getX()), crossesTop = betweenPixels (onPixels.getY());
    const bool crossesRight = betweenPixels (onPixels.getRight()), crossesBottom = betweenPixels (onPixels.getBottom());

    // The pixels c touches, and those it covers whole.
    const auto touched = juce::Rectangle<float>::leftTopRightBottom (
        crossesLeft ? std::floor (onPixels.getX()) : std::round (onPixels.getX()),
        crossesTop ? std::floor (onPixels.getY()) : std::round (onPixels.getY()),
        crossesRight ? std::ceil (onPixels.getRight()) : std::round (onPixels.getRight()),
        crossesBottom ? std::ceil (onPixels.getBottom()) : std::round (onPixels.getBottom()));
    const auto whole = touched.withTrimmedLeft (crossesLeft ? 1.0f : 0.0f).withTrimmedTop (crossesTop ? 1.0f : 0.0f)
                           .withTrimmedRight (crossesRight ? 1.0f : 0.0f).withTrimmedBottom (crossesBottom ? 1.0f : 0.0f);

    if (whole.getWidth() < 1.0f || whole.getHeight() < 1.0f || ! g.reduceClipRegion (c.getLocalBounds()))
        return false;

    // Each row and column of pixels that an edge crosses is taken away. A clip takes away only
    // the pixels lying whole in what it takes away: each is taken with a quarter of a pixel to
    // spare on both sides, in units fine enough to place that (1/64 of c's, a scale that floats
    // undo exactly, so what is drawn afterwards lies where it did).
    constexpr float fine = 64.0f;
    const auto fromPixels = toPixels.inverted().scaled (fine);
    const auto takeAway = [&g, &fromPixels] (juce::Rectangle<float> pixels)
    {
        g.excludeClipRegion (pixels.expanded (0.25f).transformedBy (fromPixels).getSmallestIntegerContainer());
    };

    g.addTransform (juce::AffineTransform::scale (1.0f / fine));

    if (crossesLeft)
        takeAway (touched.withWidth (1.0f));
    if (crossesRight)
        takeAway (touched.withLeft (touched.getRight() - 1.0f));
    if (crossesTop)
        takeAway (touched.withHeight (1.0f));
    if (crossesBottom)
        takeAway (touched.withTop (touched.getBottom() - 1.0f));

    g.addTransform (juce::AffineTransform::scale (fine));
    return ! g.isClipEmpty();
}
} // namespace

void PicturedLook::paintBehindOnWholePixels (juce::Graphics& g, juce::Component& c, juce::Component& base)
{
    const auto toPixels = edgesBetweenPixels (g, c);

    if (! toPixels.has_value())
    {
        paintBehind (g, c, base);
        return;
    }

    juce::Graphics::ScopedSaveState state (g);

    if (clipToWholePixels (g, c, *toPixels))
        paintBehind (g, c, base);
}

void PicturedLook::paintBehind (juce::Graphics& g, juce::Component& c, juce::Component& base)
{
    juce::Array<juce::Component*> above;

    for (auto* a = c.getParentComponent(); a != nullptr; a = a->getParentComponent())
    {
        above.add (a);

        if (a == &base)
            break;
    }

    if (above.isEmpty() || above.getLast() != &base)
        return;

    juce::Graphics::ScopedSaveState state (g);

    // From c's coordinates to base's: a whole offset, unless something between them is transformed.
    juce::AffineTransform toBase;

    for (auto* a = &c; a != &base; a = a->getParentComponent())
        toBase = toBase.followedBy (juce::AffineTransform::translation (a->getPosition().toFloat()).followedBy (a->getTransform()));

    if (toBase.isOnlyTranslation())
        g.setOrigin (-base.getLocalPoint (&c, juce::Point<int>()));
    else
        g.addTransform (toBase.inverted());

    // From the background down, each where and as the window paints it: its own paint() only,
    // clipped to its bounds.
    for (int i = above.size(); --i >= 0;)
    {
        auto* a = above.getUnchecked (i);

        if (a != &base)
        {
            if (a->isTransformed())
                g.addTransform (a->getTransform());

            g.setOrigin (a->getPosition());
        }

        if (! g.reduceClipRegion (a->getLocalBounds()))
            return;

        juce::Graphics::ScopedSaveState own (g);
        a->paint (g);
    }
}

void PicturedLook::make (const Place& place, const Key& key, const DrawStill& drawStill)
{
    const auto w = owner.getWidth(), h = owner.getHeight();

    if (still.isNull() || still.getWidth() != w || still.getHeight() != h)
        still = juce::Image (juce::Image::RGB, w, h, true);
    else
        still.clear (still.getBounds());

    {
        juce::Graphics g (still);
        paintBehind (g, owner, *place.base);
        drawStill (g, Snap (place.offset));
    }

    stillParts = PictureParts::of (still);

    madeKey = key;
    madePlace = place;
    madeSize = owner.getLocalBounds();
    made = true;
    overlaidValid = false;
}

void PicturedLook::paintLive (juce::Graphics& g, juce::Component* base, const DrawStill& drawStill, juce::Colour overlay)
{
    // The owner may paint unclipped: nothing here may reach beyond it.
    juce::Graphics::ScopedSaveState state (g);

    if (! g.reduceClipRegion (owner.getLocalBounds()))
        return;

    if (base != nullptr)
        paintBehindOnWholePixels (g, owner, *base);

    drawStill (g, Snap());

    if (! overlay.isTransparent())
    {
        g.setColour (overlay);
        g.fillRect (owner.getLocalBounds());
    }
}

void PicturedLook::paint (juce::Graphics& g, const Key& key, const DrawStill& drawStill, juce::Colour overlay)
{
    fromPicture = false;

    // Painted unclipped, the owner is asked whenever the bounds of what the window repaints reach
    // it: between two steps that changed, there is nothing to do.
    const auto bounds = owner.getLocalBounds();
    const auto clipBounds = g.getClipBounds();

    if (! clipBounds.intersects (bounds) || (! bounds.contains (clipBounds) && ! g.clipRegionIntersects (bounds)))
        return;

    if (! owner.isOpaque())
    {
        paintLive (g, nullptr, drawStill, overlay);
        return;
    }

    const auto place = findPlace();

    if (place.base == nullptr || place.transformed || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        // Scaled pixels: a copy would be resampled. The same drawing, live.
        paintLive (g, place.base, drawStill, overlay);
        return;
    }

    if (! made || key != madeKey || madeSize != owner.getLocalBounds() || place.base != madePlace.base
        || place.offset != madePlace.offset || place.layout != madePlace.layout)
        make (place, key, drawStill);

    fromPicture = true;
    g.setOpacity (1.0f);

    if (overlay.isTransparent())
    {
        // A flash that ended holds no picture of its own.
        overlaid = {};
        overlaidValid = false;
        stillParts.draw (g, still);
        return;
    }

    // A picture of fills alone (a step) takes the overlay in its fills' colours; one with copies
    // needs the picture blended, once per overlay.
    if (! stillParts.copies.isEmpty() && (! overlaidValid || overlay != overlaidColour))
    {
        if (overlaid.getBounds() != still.getBounds() || overlaid.getFormat() != still.getFormat())
            overlaid = juce::Image (still.getFormat(), still.getWidth(), still.getHeight(), false);

        pictures::blendOver (still, overlaid, overlay);
        overlaidColour = overlay;
        overlaidValid = true;
    }

    stillParts.draw (g, still, overlay, stillParts.copies.isEmpty() ? nullptr : &overlaid);
}

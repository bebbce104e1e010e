#include "ui/core/PicturedLook.h"

#include <algorithm>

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

//==============================================================================
namespace
{
/** What JUCE's software renderer spends, in instructions (callgrind): a fill's call and each
    pixel it fills; a copy's call, each row it copies and each pixel. */
constexpr int fillCall = 500, filledPixel = 3, copyCall = 6000, copiedRow = 180, copiedPixel = 15;
/** A run of one row this long costs about as much filled as copied; a taller area is cheaper
    filled (a copy pays for each row). Measured on the steps' and meters' pictures. */
constexpr int smallestFill = fillCall / copiedPixel;
} // namespace

PictureParts PictureParts::of (const juce::Image& picture)
{
    PictureParts parts;
    const auto within = picture.getBounds();

    if (picture.getFormat() != juce::Image::RGB)
    {
        parts.copies.add (within);
        return parts;
    }

    // Runs of one colour along each row, each grown down while the row below repeats it.
    std::vector<std::pair<juce::Rectangle<int>, juce::Colour>> areas;
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    std::vector<size_t> above, here;

    auto same = [] (const juce::uint8* a, const juce::uint8* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };

    for (int y = within.getY(); y < within.getBottom(); ++y)
    {
        here.clear();
        int x = within.getX();

        while (x < within.getRight())
        {
            const auto* first = data.getPixelPointer (x, y);
            int end = x + 1;

            while (end < within.getRight() && same (data.getPixelPointer (end, y), first))
                ++end;

            const auto colour = data.getPixelColour (x, y);
            bool grown = false;

            for (auto i : above)
            {
                auto& [area, fill] = areas[i];

                if (area.getX() == x && area.getRight() == end && fill == colour)
                {
                    area.setHeight (area.getHeight() + 1);
                    here.push_back (i);
                    grown = true;
                    break;
                }
            }

            if (! grown)
            {
                areas.push_back ({ { x, y, end - x, 1 }, colour });
                here.push_back (areas.size() - 1);
            }

            x = end;
        }

        std::swap (above, here);
    }

    // All of it filled, when that is cheaper than one copy of the whole (a picture of few colours:
    // a bar, an outline, a flat background); otherwise the areas that fill cheaper than they copy
    // (tall ones, wide ones), and the rest copied (the rows of a tint).
    juce::int64 allFilled = 0;

    for (const auto& area : areas)
        allFilled += fillCall + filledPixel * area.first.getWidth() * area.first.getHeight();

    const auto oneCopy = (juce::int64) copyCall + (juce::int64) within.getHeight() * (copiedRow + copiedPixel * within.getWidth());

    for (const auto& area : areas)
    {
        if (allFilled <= oneCopy || area.first.getHeight() > 1 || area.first.getWidth() >= smallestFill)
            parts.fills.push_back (area);
        else
            parts.copies.add (area.first);
    }

    parts.copies.consolidate();
    return parts;
}

void PictureParts::draw (juce::Graphics& g, const juce::Image& picture) const
{
    const auto area = g.getClipBounds().getIntersection (picture.getBounds());

    if (area.isEmpty())
        return;

    // A small area (a band of a meter) is copied whole: its parts would each cost more than the
    // one copy.
    if ((juce::int64) area.getWidth() * area.getHeight() * filledPixel < copyCall)
    {
        PicturedLook::drawClipped (g, picture, area);
        return;
    }

    // Straight to the renderer: these fills are most of a repaint's calls.
    auto& context = g.getInternalContext();

    for (const auto& [rectangle, colour] : fills)
    {
        if (rectangle.intersects (area))
        {
            context.setFill (colour);
            context.fillRect (rectangle, false);
        }
    }

    for (const auto& rectangle : copies)
        if (const auto part = rectangle.getIntersection (area); ! part.isEmpty())
            PicturedLook::drawClipped (g, picture, part);
}

//==============================================================================
void OverlayCache::draw (juce::Graphics& g, const juce::Image& source, juce::uint64 sourceHash, juce::Colour colour)
{
    ++clock;
    const auto argb = colour.getARGB();

    for (auto& entry : entries)
    {
        if (entry.hash == sourceHash && entry.colour == argb && entry.bounds == source.getBounds())
        {
            entry.lastUse = clock;
            entry.parts.draw (g, entry.picture);
            return;
        }
    }

    Entry* slot = nullptr;

    if (entries.size() < capacity)
    {
        slot = &entries.emplace_back();
    }
    else
    {
        slot = &*std::min_element (entries.begin(), entries.end(),
                                   [] (const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    }

    if (slot->picture.getBounds() != source.getBounds() || slot->picture.getFormat() != source.getFormat())
        slot->picture = juce::Image (source.getFormat(), source.getWidth(), source.getHeight(), false);

    PicturedLook::blendOver (source, slot->picture, colour);
    slot->hash = sourceHash;
    slot->colour = argb;
    slot->bounds = source.getBounds();
    slot->lastUse = clock;
    slot->parts = PictureParts::of (slot->picture);
    slot->parts.draw (g, slot->picture);
}

//==============================================================================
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
    owner.setOpaque (opaqueBaseAbove (owner) != nullptr);
    made = false;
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

void PicturedLook::blendOver (const juce::Image& source, juce::Image& target, juce::Colour colour)
{
    if (source.getFormat() != juce::Image::RGB || target.getFormat() != juce::Image::RGB
        || source.getBounds() != target.getBounds())
    {
        target = source.createCopy();
        juce::Graphics g (target);
        g.fillAll (colour);
        return;
    }

    // The renderer blends the premultiplied colour onto each pixel in turn; a picture is mostly
    // runs of one colour (a tint's row, a bar), so each run is blended once.
    const auto over = colour.getPixelARGB();
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < from.height; ++y)
    {
        auto* s = reinterpret_cast<const juce::PixelRGB*> (from.getLinePointer (y));
        auto* d = reinterpret_cast<juce::PixelRGB*> (to.getLinePointer (y));
        juce::uint32 last = 0;
        juce::PixelRGB blended;

        for (int x = 0; x < from.width; ++x)
        {
            const auto pixel = s[x].getNativeARGB();

            if (x == 0 || pixel != last)
            {
                last = pixel;
                blended = s[x];
                blended.blend (over);
            }

            d[x] = blended;
        }
    }
}

juce::uint64 PicturedLook::hashOf (const juce::Image& picture)
{
    juce::uint64 hash = 14695981039346656037ull;
    auto mix = [&hash] (juce::uint32 byte) { hash = (hash ^ byte) * 1099511628211ull; };

    for (auto v : { picture.getWidth(), picture.getHeight(), (int) picture.getFormat() })
        mix ((juce::uint32) v);

    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = data.getLinePointer (y);

        for (int i = 0; i < data.width * data.pixelStride; ++i)
            mix (line[i]);
    }

    return hash;
}

void PicturedLook::drawClipped (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    // A fill with the picture laid at the origin: the renderer works on the area alone, where
    // drawing the picture (or a part of it cut out as an image of its own) costs it more.
    juce::Graphics::ScopedSaveState state (g);
    g.setTiledImageFill (picture, 0, 0, 1.0f);
    g.fillRect (area);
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

    if (sharedOverlays != nullptr)
        stillHash = hashOf (still);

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
        paintBehind (g, owner, *base);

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

    if (sharedOverlays != nullptr)
    {
        sharedOverlays->draw (g, still, stillHash, overlay);
        return;
    }

    if (! overlaidValid || overlay != overlaidColour)
    {
        if (overlaid.getBounds() != still.getBounds() || overlaid.getFormat() != still.getFormat())
            overlaid = juce::Image (still.getFormat(), still.getWidth(), still.getHeight(), false);

        blendOver (still, overlaid, overlay);
        overlaidParts = PictureParts::of (overlaid);
        overlaidColour = overlay;
        overlaidValid = true;
    }

    overlaidParts.draw (g, overlaid);
}

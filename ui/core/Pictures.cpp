#include "ui/core/Pictures.h"

#include <algorithm>

namespace pictures
{
void blendOver (const juce::Image& source, juce::Image& target, juce::Colour colour)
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

void copy (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    // A fill with the picture laid at the origin.
    juce::Graphics::ScopedSaveState state (g);
    g.setTiledImageFill (picture, 0, 0, 1.0f);
    g.fillRect (area);
}
} // namespace pictures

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
    const auto w = picture.getWidth(), h = picture.getHeight();

    if (picture.getFormat() != juce::Image::RGB)
    {
        parts.copies.add (picture.getBounds());
        return parts;
    }

    // Runs of one colour along each row, each grown down while the row below repeats it.
    std::vector<std::pair<juce::Rectangle<int>, juce::Colour>> areas;
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    std::vector<size_t> above, here;

    auto same = [] (const juce::uint8* a, const juce::uint8* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };

    for (int y = 0; y < h; ++y)
    {
        here.clear();
        size_t next = 0; // the runs above, left to right: the first that may start where this one does

        for (int x = 0; x < w;)
        {
            const auto* first = data.getPixelPointer (x, y);
            int end = x + 1;

            while (end < w && same (data.getPixelPointer (end, y), first))
                ++end;

            const auto colour = data.getPixelColour (x, y);

            while (next < above.size() && areas[above[next]].first.getX() < x)
                ++next;

            if (next < above.size() && areas[above[next]].first.getX() == x && areas[above[next]].first.getRight() == end
                && areas[above[next]].second == colour)
            {
                auto& area = areas[above[next]].first;
                area.setHeight (area.getHeight() + 1);
                here.push_back (above[next]);
            }
            else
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

    const auto oneCopy = (juce::int64) copyCall + (juce::int64) h * (copiedRow + copiedPixel * w);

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

void PictureParts::draw (juce::Graphics& g, const juce::Image& picture, juce::Colour overlay, const juce::Image* blended) const
{
    const auto area = g.getClipBounds().getIntersection (picture.getBounds());

    if (area.isEmpty())
        return;

    const bool overlaid = ! overlay.isTransparent();

    // A small area (a band of a meter) is copied whole: its parts would each cost more than the
    // one copy.
    if ((juce::int64) area.getWidth() * area.getHeight() * filledPixel < copyCall && (! overlaid || blended != nullptr))
    {
        pictures::copy (g, overlaid ? *blended : picture, area);
        return;
    }

    // Straight to the renderer: these fills are most of a repaint's calls. An overlay is blended
    // over a fill's colour as the renderer blends its premultiplied colour over each pixel.
    auto& context = g.getInternalContext();
    const auto over = overlay.getPixelARGB();

    for (const auto& [rectangle, colour] : fills)
    {
        if (rectangle.intersects (area))
        {
            if (overlaid)
            {
                auto pixel = colour.getPixelARGB();
                pixel.blend (over);
                context.setFill (juce::Colour (pixel.getInARGBMaskOrder()));
            }
            else
            {
                context.setFill (colour);
            }

            context.fillRect (rectangle, false);
        }
    }

    jassert (! overlaid || blended != nullptr || copies.isEmpty());
    const auto* source = overlaid ? blended : &picture;

    if (source != nullptr)
        for (const auto& rectangle : copies)
            if (const auto part = rectangle.getIntersection (area); ! part.isEmpty())
                pictures::copy (g, *source, part);
}

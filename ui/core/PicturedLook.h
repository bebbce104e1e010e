#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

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

/**
    An opaque picture split for drawing: its runs of one colour along a row, long enough to be
    cheaper filled than copied (a tint's row, a bar), merged down while they repeat, and the rest
    (edges, small detail), copied. A renderer fills a run at a small part of a copy's cost per
    pixel.
*/
struct PictureParts
{
    std::vector<std::pair<juce::Rectangle<int>, juce::Colour>> fills;
    juce::RectangleList<int> copies;

    /** The parts of an opaque RGB picture. */
    static PictureParts of (const juce::Image& picture);

    /** Draws the part of picture that g's clip lets through, at the origin: its fills and copies,
        or one copy of a small area. The same pixels as drawing the picture. */
    void draw (juce::Graphics& g, const juce::Image& picture) const;
};

/**
    Pictures of one colour blended over pictures that recur, kept for the components that share
    it: the steps of a row flash through the same levels loop after loop, over the few looks their
    values and colours give them. The least recently used gives way to a new one.
*/
class OverlayCache
{
public:
    explicit OverlayCache (size_t maximumPictures = 64) : capacity (maximumPictures) {}

    /** Draws colour blended over source, whose content hashes to sourceHash
        (PicturedLook::hashOf), as PictureParts::draw draws. */
    void draw (juce::Graphics& g, const juce::Image& source, juce::uint64 sourceHash, juce::Colour colour);

    size_t size() const noexcept { return entries.size(); }

private:
    struct Entry
    {
        juce::uint64 hash = 0;
        juce::Rectangle<int> bounds;
        juce::uint32 colour = 0;
        juce::Image picture;
        PictureParts parts;
        juce::uint64 lastUse = 0;
    };

    std::vector<Entry> entries;
    juce::uint64 clock = 0;
    size_t capacity;
};

/**
    Draws a component that lies on an opaque background (the editor's, a section's tint) as one
    opaque picture: what its ancestors paint behind it, with its still parts over that, made once
    and copied on every repaint until something in it changes. The component is then opaque, so a
    window repainting it draws nothing behind it; its moving parts are drawn over the copy, live,
    or for one colour over the whole of it (a flash), as a second picture.

    The picture holds the pixels a whole paint of the window holds: the ancestors are painted by
    their own paint() in their places, and the still parts draw their rectangles through the Snap
    they are given. No sibling may overlap the component: only its ancestors are in the picture.

    It draws nothing beyond the owner's bounds, so the owner may paint unclipped
    (setPaintingIsUnclipped), which spares the window a clip per repaint.

    What it was made of is checked on every paint (the component's size, its place in the window,
    the size and place of every ancestor down from the background, the owner's key), so a layout
    or a new value makes it again; a change of look that none of these shows calls invalidate().
    Where the window does not paint one pixel per unit (a scaled display or editor, a transform)
    the component draws itself live, the background first.
*/
class PicturedLook
{
public:
    /** What the owner's still parts show besides its size: colours, values, line widths, as bits. */
    using Key = std::array<juce::uint32, 4>;
    /** Draws the still parts in the owner's coordinates, rectangles through the Snap. */
    using DrawStill = std::function<void (juce::Graphics&, const Snap&)>;

    explicit PicturedLook (juce::Component& ownerToDraw) : owner (ownerToDraw) {}

    /** A float's bits, for a key: a value that draws differently has other bits. */
    static juce::uint32 bitsOf (float value) noexcept
    {
        juce::uint32 bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    /** From the owner's parentHierarchyChanged(): the owner is opaque exactly while an opaque
        ancestor lies behind it. */
    void hierarchyChanged();

    /** The next paint makes the picture again (a look-and-feel change, a colour of an ancestor). */
    void invalidate() noexcept { made = false; }

    /** Takes overlays from a cache shared with other components (null: makes its own). The cache
        must outlive this. */
    void shareOverlays (OverlayCache* cache) noexcept { sharedOverlays = cache; }

    /** Paints the owner's background and still parts, then overlay over the whole owner (none
        while transparent). An owner that is not opaque paints its still parts alone, as any
        component does. */
    void paint (juce::Graphics& g, const Key& key, const DrawStill& drawStill, juce::Colour overlay = {});

    /** Whether the last paint copied the picture rather than drawing live. */
    bool paintedFromPicture() const noexcept { return fromPicture; }

    /** The nearest ancestor of c that paints every pixel of its bounds (isOpaque()), or null. */
    static juce::Component* opaqueBaseAbove (const juce::Component& c);

    /** Paints into g, in c's coordinates, what c's ancestors from base down draw themselves (each
        its own paint(), clipped to its bounds, as a window paints them behind c). */
    static void paintBehind (juce::Graphics& g, juce::Component& c, juce::Component& base);

    /** Blends one colour over every pixel of an opaque picture into another of the same size, as
        Graphics::fillAll (colour) blends it; a run of equal pixels is blended once. */
    static void blendOver (const juce::Image& source, juce::Image& target, juce::Colour colour);

    /** A hash of a picture's size and pixels. */
    static juce::uint64 hashOf (const juce::Image& picture);

    /** Draws the part of a picture that g's clip lets through, at the origin: the renderer would
        clip the whole picture line by line. */
    static void drawClipped (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area);

private:
    /** Where the owner lies: the opaque ancestor behind it, its offset in the window, a signature
        of every bound from the owner up to that ancestor. */
    struct Place
    {
        juce::Component* base = nullptr;
        juce::Point<int> offset;
        juce::uint64 layout = 0;
        bool transformed = false;
    };

    Place findPlace() const;
    /** The owner drawn straight into g: what lies behind it (from base, when given), its still
        parts, the overlay. */
    void paintLive (juce::Graphics& g, juce::Component* base, const DrawStill& drawStill, juce::Colour overlay);
    void make (const Place& place, const Key& key, const DrawStill& drawStill);

    juce::Component& owner;
    juce::Image still, overlaid;
    PictureParts stillParts, overlaidParts;
    Key madeKey {};
    Place madePlace;
    juce::Rectangle<int> madeSize;
    bool made = false;
    juce::Colour overlaidColour;
    bool overlaidValid = false;
    bool fromPicture = false;
    OverlayCache* sharedOverlays = nullptr;
    juce::uint64 stillHash = 0;
};

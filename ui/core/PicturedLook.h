#pragma once

#include "ui/core/Pictures.h"
#include "ui/core/Snap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstring>
#include <functional>

/**
    Draws a component that lies on an opaque background (the editor's, a section's tint) as one
    opaque picture: what its ancestors paint behind it, with its still parts over that, made once
    and copied on every repaint until something in it changes. The component is then opaque, so a
    window repainting it draws nothing behind it; its moving parts are drawn over the copy, live,
    or for one colour over the whole of it (a flash), blended into the copy's colours.

    The picture holds the pixels a whole paint of the window holds: the ancestors are painted by
    their own paint() in their places, and the still parts draw their rectangles through the Snap
    they are given. No sibling may overlap the component: only its ancestors are in the picture.

    It draws nothing beyond the owner's bounds, so the owner may paint unclipped
    (setPaintingIsUnclipped), which spares the window a clip per repaint.

    What it was made of is checked on every paint (the component's size, its place in the window,
    the size and place of every ancestor down from the background, the owner's key), so a layout
    or a new value makes it again; a change of look that none of these shows calls invalidate().
    Where the window does not paint one pixel per unit (a scaled display or editor, a transform)
    the component draws itself live, the background first, on the pixels it covers whole.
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

    /** For a component that paints what lies behind it itself (paintBackground): opaque exactly
        while an opaque ancestor lies behind it, and when wanted. From its parentHierarchyChanged(). */
    static void followBackground (juce::Component& c, bool wanted = true);

    /** What lies behind c, painted by c when it is opaque (followBackground): a window repainting
        something in it then draws nothing behind it. Only on the pixels c covers whole (see
        paintBehindOnWholePixels). */
    static void paintBackground (juce::Graphics& g, juce::Component& c);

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

    /** paintBehind, on the pixels of g that c covers whole. Where a scale puts an edge of an
        opaque c between two pixels, the window leaves each such pixel to c's parent (JUCE takes
        from a parent's drawing only the pixels an opaque child covers whole): the parent and c's
        siblings before it have drawn there, and c draws only its own parts over that, as a
        component that is not opaque does. */
    static void paintBehindOnWholePixels (juce::Graphics& g, juce::Component& c, juce::Component& base);

    Place findPlace() const;
    /** The owner drawn straight into g: what lies behind it (from base, when given), its still
        parts, the overlay. */
    void paintLive (juce::Graphics& g, juce::Component* base, const DrawStill& drawStill, juce::Colour overlay);
    void make (const Place& place, const Key& key, const DrawStill& drawStill);

    juce::Component& owner;
    juce::Image still, overlaid;
    PictureParts stillParts;
    Key madeKey {};
    Place madePlace;
    juce::Rectangle<int> madeSize;
    bool made = false;
    juce::Colour overlaidColour;
    bool overlaidValid = false;
    bool fromPicture = false;
};

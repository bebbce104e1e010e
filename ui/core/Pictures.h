#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

/** Opaque pictures of a component's look, drawn as JUCE's software renderer draws them cheapest. */
namespace pictures
{
/** Blends one colour over every pixel of an opaque RGB picture into another of the same size, as
    Graphics::fillAll (colour) blends it; a run of equal pixels is blended once. */
void blendOver (const juce::Image& source, juce::Image& target, juce::Colour colour);

/** Draws an area of a picture that lies at the origin: the renderer works on the area alone,
    where drawing the picture (or the area cut out as an image of its own) costs it far more. */
void copy (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area);
} // namespace pictures

/**
    An opaque picture split for drawing: its areas of one colour (runs along a row, grown down
    while the rows below repeat them), each filled where that costs less than copying it (a bar,
    an outline, a flat background), and the rest copied (the rows of a tint, small detail). A
    renderer fills a pixel at a small part of what it spends copying one.
*/
struct PictureParts
{
    std::vector<std::pair<juce::Rectangle<int>, juce::Colour>> fills;
    juce::RectangleList<int> copies;

    /** The parts of an opaque RGB picture. */
    static PictureParts of (const juce::Image& picture);

    /** Draws the part of picture that g's clip lets through, at the origin: its fills and copies,
        or one copy of a small area. The same pixels as drawing the picture.

        With an overlay (not transparent), the same pixels as drawing the picture and filling it
        with the overlay: a colour blended over a pixel depends on the pixel alone, so the parts
        hold for the blended picture too. The fills take their colours blended; the copies come
        from blended, the picture with the overlay blended over it, which a picture of fills
        alone does not need (null). */
    void draw (juce::Graphics& g, const juce::Image& picture, juce::Colour overlay = {}, const juce::Image* blended = nullptr) const;
};

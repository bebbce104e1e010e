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

/** A hash of a picture's size and pixels. */
juce::uint64 hashOf (const juce::Image& picture);

/** Draws an area of a picture that lies at the origin: the renderer works on the area alone,
    where drawing the picture (or the area cut out as an image of its own) costs it far more. */
void copy (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area);
} // namespace pictures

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

    /** Draws colour blended over source, whose content hashes to sourceHash (pictures::hashOf),
        as PictureParts::draw draws. */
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

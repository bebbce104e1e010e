/*
 * Compares two images for tests and, on a mismatch, reports the first differing pixel with both
 * colours, how many pixels differ and their bounding box. Rows whose bytes match are skipped
 * whole. Other rows are compared pixel by pixel, with a tolerance applied to each channel.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace uitest
{
/** Whether two pictures are the same pixel for pixel (or no channel of a pixel differs by more
    than tolerance); otherwise where the first difference lies, how many pixels differ and the
    area they lie in. */
inline ::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return ::testing::AssertionFailure() << "sizes or formats differ";

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    juce::Point<int> first;
    juce::Rectangle<int> area;
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        // A byte-equal row cannot hold a difference. Only width times pixel stride bytes are
        // compared, so any row padding is not looked at.
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) == 0)
            continue;

        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = da.getPixelColour (x, y).getARGB(), pb = db.getPixelColour (x, y).getARGB();
            int most = 0;

            // Finds the largest difference over the four ARGB channels. For example, 0xff102030
            // against 0xff10202a gives 6, which passes at tolerance 6 and fails at 5.
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max (most, std::abs ((int) ((pa >> shift) & 0xff) - (int) ((pb >> shift) & 0xff)));

            if (most <= tolerance)
                continue;

            if (count++ == 0)
                first = { x, y };

            // The bounding box grows one pixel at a time, starting from the first differing pixel.
            area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
        }
    }

    if (count == 0)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "first difference at " << first.x << ", " << first.y << ": "
                                         << da.getPixelColour (first.x, first.y).toDisplayString (true) << " against "
                                         << db.getPixelColour (first.x, first.y).toDisplayString (true) << "; " << count
                                         << " pixels differ, within " << area.toString();
}
} // namespace uitest

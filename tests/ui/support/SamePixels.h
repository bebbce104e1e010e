#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace uitest
{
/** Whether two pictures are the same pixel for pixel; otherwise where the first difference lies. */
inline ::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return ::testing::AssertionFailure() << "sizes or formats differ";

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) == 0)
            continue;

        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return ::testing::AssertionFailure() << "first difference at " << x << ", " << y << ": "
                                                     << da.getPixelColour (x, y).toDisplayString (true) << " against "
                                                     << db.getPixelColour (x, y).toDisplayString (true);
    }

    return ::testing::AssertionSuccess();
}
} // namespace uitest

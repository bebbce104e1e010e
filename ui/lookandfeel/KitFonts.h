#pragma once

#include <juce_graphics/juce_graphics.h>

/** The kit's typeface, Oswald Light, made from the compiled-in font data while JUCE runs; the
    characters it lacks are drawn with a typeface of the system that has them. */
juce::Typeface::Ptr getKitTypeface();

/** Oswald Bold, likewise. */
juce::Typeface::Ptr getKitBoldTypeface();

/** The kit typeface at a height in pixels. */
juce::Font kitFontOfHeight (float height);

/** Oswald Bold at a height in pixels. */
juce::Font kitBoldFontOfHeight (float height);

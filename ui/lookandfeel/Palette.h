#pragma once

#include <juce_graphics/juce_graphics.h>

/** The kit's colours (ARGB). */
namespace palette
{
constexpr juce::uint32 accentBlue = 0xff00b8f8;
constexpr juce::uint32 green = 0xff54bd61;
constexpr juce::uint32 orange = 0xffffa600;
constexpr juce::uint32 red = 0xffff6759;
constexpr juce::uint32 purple = 0xff977be4;
constexpr juce::uint32 yellow = 0xffffcc00;
/** Text on dark ground. */
constexpr juce::uint32 cream = 0xffeee2df;
/** Editor background, text on light ground. */
constexpr juce::uint32 dark = 0xff1d1d1d;
constexpr juce::uint32 grey = 0xff555555;
constexpr juce::uint32 midGrey = 0xff808080;
constexpr juce::uint32 black = 0xff000000;
constexpr juce::uint32 white = 0xffffffff;

/** Alpha of a dimmed control's colours. */
constexpr juce::uint8 dimmedAlpha = 0x66;

/** The colour as a dimmed control draws it: alpha 0x66, RGB kept. */
inline juce::Colour dimmed (juce::Colour colour)
{
    return colour.withAlpha (dimmedAlpha);
}

/** The colour with its alpha byte replaced. */
inline juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha)
{
    return colour.withAlpha (alpha);
}
} // namespace palette

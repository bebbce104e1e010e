/*
 * Holds the arithmetic the filter views share to draw a response curve. A view designs
 * coefficients once per curve with design, then, for each pixel column, gets the column's
 * frequency from columnFrequency and the gain there from magnitude. onPitchScale maps a drag
 * proportion to a cutoff, and clampedOrLow keeps inputs drawable. paint then fills and outlines
 * the finished paths, with the live curve drawn first so the response and its white outline sit
 * above it.
 */
#include "ui/views/FilterResponse.h"

#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace filterresponse
{
float columnFrequency (int column, float width, float minimumFrequency, std::int64_t octaves)
{
    // The columns are spread evenly in octaves. With width 1100 and 11 octaves from 12 Hz, column
    // 100 has exponent 1 and so gives 24 Hz. Column 1100 would give 12 × 2048 = 24576 Hz, which
    // the clamp brings down to about 21940 Hz.
    const float exponent = static_cast<float> (column) / (width / static_cast<float> (octaves));
    const double frequency = static_cast<double> (minimumFrequency) * std::pow (2.0, static_cast<double> (exponent));
    return static_cast<float> (std::max (std::min (frequency, maximumFrequency), static_cast<double> (minimumFrequency)));
}

BiquadCoefficients design (float frequency, float qualityDb, unsigned type)
{
    BiquadCoefficients coefficients;
    coefficients.sampleRate = displaySampleRate;
    // Gain is passed as 0 dB, so only the cutoff, Q and type shape the curve.
    BiquadFilter::computeCoefficients (coefficients, frequency, qualityDb, 0.0f, type);
    return coefficients;
}

float magnitude (const BiquadCoefficients& c, float frequency)
{
    // The negated test also sends a NaN frequency to 0.
    if (! (static_cast<double> (frequency) <= nyquist))
        return 0.0f;

    // w is the angle in radians, with Nyquist at pi. At 11025 Hz, w = pi/2, so cos1 = 0, sin1 = 1,
    // cos2 = -1 and sin2 = 0.
    const double w = static_cast<double> (frequency) * (1.0 / nyquist) * 3.141592653589793;
    const double cos1 = std::cos (w), sin1 = std::sin (w);
    const double cos2 = std::cos (2.0 * w), sin2 = std::sin (2.0 * w);
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;

    // Both the numerator and the denominator are taken times z², which has modulus 1 on the unit
    // circle, so the ratio of moduli is |H|. The leading denominator coefficient is taken as 1.
    const double numeratorRe = b0 * cos2 + b1 * cos1 + b2;
    const double numeratorIm = b0 * sin2 + b1 * sin1;
    const double denominatorRe = cos2 + a1 * cos1 + a2;
    const double denominatorIm = sin2 + a1 * sin1;

    return static_cast<float> (std::sqrt (numeratorRe * numeratorRe + numeratorIm * numeratorIm)
                               / std::sqrt (denominatorRe * denominatorRe + denominatorIm * denominatorIm));
}

float onPitchScale (float proportion, float minimum, float maximum)
{
    const float lowest = hzToMidiNote (minimum);
    const float highest = hzToMidiNote (maximum);
    // Interpolates linearly between the two note numbers and converts back, so proportion 0 gives
    // the note of minimum.
    return midiNoteToHz (lowest + (highest - lowest) * proportion);
}
float clampedOrLow (float value, float low, float high)
{
    // NaN maps to low; any other value is clamped, so 30 within -24 … 24 gives 24.
    return std::isnan (value) ? low : juce::jlimit (low, high, value);
}

void paint (juce::Graphics& g, const juce::Path& response, const juce::Path* live, juce::Colour colour, bool faint,
            float thickness, float height)
{
    // Halves each colour channel and keeps the alpha.
    const auto halfBright = juce::Colour (static_cast<juce::uint8> (colour.getRed() * 0.5f),
                                          static_cast<juce::uint8> (colour.getGreen() * 0.5f),
                                          static_cast<juce::uint8> (colour.getBlue() * 0.5f), colour.getAlpha());

    if (live != nullptr)
    {
        g.setColour (halfBright.withAlpha (static_cast<juce::uint8> (0x66)));
        g.fillPath (*live);
    }

    const auto top = faint ? colour.withAlpha (static_cast<juce::uint8> (0x66)) : colour;
    const auto bottom = colour.withAlpha (static_cast<juce::uint8> (faint ? 0x1a : 0x66));
    // The gradient runs from mid-height down to the bottom edge, so everything above mid-height
    // takes the top colour.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, height / 2.0f, bottom, 0.0f, height, false));
    g.fillPath (response);

    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    if (live != nullptr)
    {
        g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x80)));
        g.strokePath (*live, stroke);
    }

    // The response outline is stroked last so it lies over the live outline.
    g.setColour (juce::Colours::white);
    g.strokePath (response, stroke);
}
} // namespace filterresponse

#pragma once

#include "engine/dsp/BiquadState.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/**
    What the filter views share: the frequency axis of their pixel columns, the magnitude of one
    of the engine's biquad designs at a frequency, and the pitch scale along which a drag moves a
    cutoff. Responses are drawn for a design at 44100 Hz, whatever rate the engine runs at.
*/
namespace filterresponse
{
constexpr float displaySampleRate = 44100.0f;
constexpr double nyquist = 22050.0;
/** The highest frequency drawn: 44100 / 2.01 Hz. */
constexpr double maximumFrequency = 21940.298507462689;
/** The same, as the cutoffs are clamped in single precision. */
constexpr float maximumCutoff = 21940.2988f;

/** The frequency of pixel column i of a view width pixels wide that spans octaves octaves from
    minimumFrequency, kept within minimumFrequency ... maximumFrequency. */
float columnFrequency (int column, float width, float minimumFrequency, std::int64_t octaves);

/** The engine's design (BiquadFilter::computeCoefficients) at the display rate, gain 0 dB. */
BiquadCoefficients design (float frequency, float qualityDb, unsigned type);

/** |H| of a design at a frequency; 0 above the display Nyquist frequency. */
float magnitude (const BiquadCoefficients& coefficients, float frequency);

/** The frequency at a proportion of the pitch scale from minimum to maximum (in Hz). */
float onPitchScale (float proportion, float minimum, float maximum);

/** A value within low ... high; one that is not a number draws as the lower end rather than as
    nothing at all. */
float clampedOrLow (float value, float low, float high);

/** Draws a response as the filter views do: the live response (when given) filled at half
    brightness, the response filled with a gradient down to the bottom (fainter when faint), then
    both outlined in white. */
void paint (juce::Graphics& g, const juce::Path& response, const juce::Path* live, juce::Colour colour, bool faint,
            float thickness, float height);
} // namespace filterresponse

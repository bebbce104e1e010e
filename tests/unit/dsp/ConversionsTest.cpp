/*
 * Checks the scalar conversions (frequency to note number and back, a decibel scale that is offset
 * by 100, and clamp) against worked values and edge inputs. It also checks that the array forms
 * agree with the scalar ones and round-trip, and that the shared constant buffers hold their fill
 * values.
 */
#include "engine/dsp/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (Conversions, WorkedValues)
{
    // A name for each case so that a failing check reports which conversion broke; a zero
    // tolerance demands an exact result.
    struct Case { const char* name; float actual; float expected; float tolerance; };
    // The decibel scale is offset so that 100 gives gain 1: 94 is 6 dB down, 10^(-6/20) = 0.501,
    // and 0 gives 10^(-100/20) = 1e-5. Frequencies of zero or below map to the note floor -1500,
    // and that note maps back to 0 Hz.
    const Case cases[] = {
        { "hzToMidiNote 440", hzToMidiNote (440.0f), 69.0f, 2.0e-5f },
        { "hzToMidiNote 20", hzToMidiNote (20.0f), 15.486819f, 2.0e-5f },
        { "hzToMidiNote 100", hzToMidiNote (100.0f), 43.349957f, 2.0e-5f },
        { "hzToMidiNote 0", hzToMidiNote (0.0f), -1500.0f, 0.0f },
        { "hzToMidiNote -5", hzToMidiNote (-5.0f), -1500.0f, 0.0f },
        { "midiNoteToHz 60", midiNoteToHz (60.0f), 261.62558f, 1.0e-3f },
        { "midiNoteToHz 0", midiNoteToHz (0.0f), 8.175799f, 1.0e-6f },
        { "midiNoteToHz -1500", midiNoteToHz (-1500.0f), 0.0f, 0.0f },
        { "midiNoteToHz -3000", midiNoteToHz (-3000.0f), 0.0f, 0.0f },
        { "dbToGain 100", dbToGain (100.0f), 1.0f, 0.0f },
        { "dbToGain 94", dbToGain (94.0f), 0.50118724f, 1.0e-7f },
        { "dbToGain 0", dbToGain (0.0f), 0.00001f, 1.0e-12f },
        { "clamp above", clamp (5.0f, 0.0f, 1.0f), 1.0f, 0.0f },
        { "clamp below", clamp (-5.0f, 0.0f, 1.0f), 0.0f, 0.0f },
        { "clamp NaN", clamp (std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f), 1.0f, 0.0f },
        { "clamp low above high", clamp (0.5f, 2.0f, 1.0f), 2.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, c.tolerance) << c.name;

    // Requires every note from 1499 up to give the same frequency, so very high notes cannot
    // overflow.
    EXPECT_EQ (midiNoteToHz (2000.0f), midiNoteToHz (1499.0f));
}

TEST (Conversions, VectorFormsMatchTheScalarOnesAndRoundTrip)
{
    std::vector<float> hz;

    // A geometric sweep from 20 Hz; 20 × 1.37^21 ≈ 14.5 kHz is the last value under 20 kHz, so
    // there are 22 points.
    for (float f = 20.0f; f <= 20000.0f; f *= 1.37f)
        hz.push_back (f);

    auto notes = hz;
    hzToMidiNotes (notes.data(), (int) notes.size());

    auto back = notes;
    midiNotesToHz (back.data(), (int) back.size());

    for (size_t i = 0; i < hz.size(); ++i)
    {
        EXPECT_NEAR (notes[i], hzToMidiNote (hz[i]), 1.0e-4f) << hz[i];
        // The tolerance is relative, 2 parts per million of the frequency, so high and low
        // frequencies are held to the same precision.
        EXPECT_NEAR (midiNoteToHz (hzToMidiNote (hz[i])), hz[i], hz[i] * 2.0e-6f) << hz[i];
        EXPECT_NEAR (back[i], hz[i], hz[i] * 2.0e-6f) << hz[i];
    }
}

TEST (Conversions, ConstantBuffersHoldTheirValues)
{
    const auto& buffers = constantBuffers();

    // Samples indices 0, 1365, 2730 and 4095, which reach both ends of a 4096-sample buffer.
    for (int i = 0; i < 4096; i += 1365)
    {
        EXPECT_EQ (buffers.threes[i], 3.0f);
        // The float nearest to one third, so exact equality holds.
        EXPECT_EQ (buffers.thirds[i], 0.33333334f);
        EXPECT_EQ (buffers.zeros[i], 0.0f);
    }
}

/*
 * Pins the free conversion functions with worked values, a round trip over the audible range, the
 * vector forms against the scalar ones, and the contents of the shared constant buffers.
 */
#include "engine/dsp/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (Conversions, WorkedValues)
{
    struct Case
    {
        const char* what;
        float actual;
        float expected;
    };

    // 0 Hz and below give note −1500, and notes at −1500 or below give 0 Hz; notes above 1499 give
    // the same as 1499. dbToGain puts 100 at unity: 94 gives 10^(−6/20) = 0.501 and 0 gives 1e-5.
    // A NaN clamps to the upper bound, and with the bounds reversed 0.5 comes out as 1, the second
    // argument.
    const Case cases[] = {
        { "hzToMidiNote (440)", hzToMidiNote (440.0f), 69.0f },
        { "hzToMidiNote (20)", hzToMidiNote (20.0f), 15.486819f },
        { "hzToMidiNote (100)", hzToMidiNote (100.0f), 43.349957f },
        { "hzToMidiNote (0)", hzToMidiNote (0.0f), -1500.0f },
        { "hzToMidiNote (-5)", hzToMidiNote (-5.0f), -1500.0f },
        { "midiNoteToHz (60)", midiNoteToHz (60.0f), 261.62558f },
        { "midiNoteToHz (0)", midiNoteToHz (0.0f), 8.175799f },
        { "midiNoteToHz (-1500)", midiNoteToHz (-1500.0f), 0.0f },
        { "midiNoteToHz (-2000)", midiNoteToHz (-2000.0f), 0.0f },
        { "midiNoteToHz (2000)", midiNoteToHz (2000.0f), midiNoteToHz (1499.0f) },
        { "dbToGain (100)", dbToGain (100.0f), 1.0f },
        { "dbToGain (94)", dbToGain (94.0f), 0.50118724f },
        { "dbToGain (0)", dbToGain (0.0f), 0.00001f },
        { "clamp (5, 0, 1)", clamp (5.0f, 0.0f, 1.0f), 1.0f },
        { "clamp (-5, 0, 1)", clamp (-5.0f, 0.0f, 1.0f), 0.0f },
        { "clamp (NaN, 0, 1)", clamp (std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f), 1.0f },
        { "clamp (0.5, 1, 0)", clamp (0.5f, 1.0f, 0.0f), 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, std::abs (c.expected) * 2.0e-6f + 1.0e-9f) << c.what;
}

TEST (Conversions, NoteRoundTripOverTheAudibleRange)
{
    // Steps up by 7% at a time, about a hundred frequencies from 20 Hz to 20 kHz, each of which
    // must come back within 10 ppm.
    for (float hz = 20.0f; hz <= 20000.0f; hz *= 1.07f)
        EXPECT_NEAR (midiNoteToHz (hzToMidiNote (hz)), hz, hz * 1.0e-5f) << hz;
}

TEST (Conversions, VectorFormsMatchScalarForms)
{
    std::vector<float> notes { 0.0f, 15.5f, 43.3f, 69.0f, 100.0f, 127.0f };
    std::vector<float> hz (notes);
    // Converts in place, so hz holds the notes until this call.
    midiNotesToHz (hz.data(), (int) hz.size());

    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_NEAR (hz[i], midiNoteToHz (notes[i]), hz[i] * 2.0e-6f);

    // Converts the same buffer back, so a notes-to-Hz-to-notes round trip must come within 1e-4 of
    // each note.
    hzToMidiNotes (hz.data(), (int) hz.size());

    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_NEAR (hz[i], notes[i], 1.0e-4f);
}

TEST (Conversions, ConstantBuffersHoldTheirValues)
{
    const auto& buffers = constantBuffers();

    // A stride of 511 samples the buffers throughout rather than only at one end.
    for (int i = 0; i < conversions::kConstantBufferSize; i += 511)
    {
        EXPECT_EQ (buffers.threes[i], 3.0f);
        // 0.33333334f is the float nearest a third, so exact equality holds.
        EXPECT_EQ (buffers.thirds[i], 0.33333334f);
        EXPECT_EQ (buffers.zeros[i], 0.0f);
    }
}

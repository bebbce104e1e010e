/*
 * Converts between frequencies in Hz, note numbers and offset dB levels, one value at a time or in
 * place over arrays, and builds the shared constant buffers once when the module loads. The scalar
 * conversions guard their inputs, while the array versions apply the same formulas through vector
 * passes without checks.
 */
#include "engine/dsp/Conversions.h"

#include "engine/dsp/WorkBuffer.h"
#include "engine/vector/VectorOps.h"

#include <cmath>

using namespace conversions;

float hzToMidiNote (float hz) noexcept
{
    // Written as a negated comparison so that NaN also gives the no-frequency note.
    if (! (hz > 0.0f))
        return kNoFrequencyNote;

    return kNotesPerLog * std::log (kHzToNoteScale * hz);
}

void hzToMidiNotes (float* values, int count) noexcept
{
    // Same formula as the scalar version, done in three passes: scale, natural log, then multiply.
    vec::mulCInPlace (kHzToNoteScale, values, count);
    vec::ln (values, values, count);
    vec::mulCInPlace (kNotesPerLog, values, count);
}

float midiNoteToHz (float note) noexcept
{
    if (note <= kNoFrequencyNote)
        return 0.0f;

    if (note > kHighestNote)
        note = kHighestNote;

    return kNoteZeroHz * std::exp (kLogPerNote * note);
}

void midiNotesToHz (float* values, int count) noexcept
{
    vec::expScaled (values, kLogPerNote, kNoteZeroHz, values, count);
}

float dbToGain (float offsetDb) noexcept
{
    // This is 10^((offsetDb - 100) / 20), computed in double before narrowing.
    return (float) std::exp (((double) offsetDb - 100.0) * kLn10Over20);
}

float clamp (float value, float low, float high) noexcept
{
    return std::fmax (std::fmin (value, high), low);
}

namespace
{
struct OwnedConstantBuffers
{
    OwnedConstantBuffers()
    {
        threes.fill (3.0f);
        thirds.fill (0.33333334f);
    }

    WorkBuffer threes, thirds, zeros;
    // Declared after the three buffers, so it is initialised from buffers that already exist.
    ConstantBuffers view { threes.get(), thirds.get(), zeros.get() };
};

// Built while the module loads, so the audio thread never pays for the first use.
const OwnedConstantBuffers ownedConstantBuffers;
} // namespace

const ConstantBuffers& constantBuffers() noexcept
{
    return ownedConstantBuffers.view;
}

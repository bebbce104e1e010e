#include "engine/dsp/Conversions.h"

#include "engine/vector/VectorOps.h"

#include <cmath>
#include <cstdlib>

using namespace conversions;

float hzToMidiNote (float hz) noexcept
{
    if (! (hz > 0.0f))
        return kNoFrequencyNote;

    return kNotesPerLog * std::log (kHzToNoteScale * hz);
}

void hzToMidiNotes (float* values, int count) noexcept
{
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
    return (float) std::exp (((double) offsetDb - 100.0) * kLn10Over20);
}

float clamp (float value, float low, float high) noexcept
{
    return std::fmax (std::fmin (value, high), low);
}

float* makeConstantBuffer (float value) noexcept
{
    auto* buffer = static_cast<float*> (std::malloc (sizeof (float) * kConstantBufferSize));

    if (buffer != nullptr)
        vec::set (value, buffer, kConstantBufferSize);

    return buffer;
}

float* makeZeroBuffer() noexcept
{
    auto* buffer = static_cast<float*> (std::malloc (sizeof (float) * kConstantBufferSize));

    if (buffer != nullptr)
        vec::zero (buffer, kConstantBufferSize);

    return buffer;
}

namespace
{
struct OwnedConstantBuffers
{
    OwnedConstantBuffers()
        : threes (makeConstantBuffer (3.0f)),
          thirds (makeConstantBuffer (0.33333334f)),
          zeros (makeZeroBuffer())
    {
    }

    ~OwnedConstantBuffers()
    {
        std::free (threes);
        std::free (thirds);
        std::free (zeros);
    }

    float* threes;
    float* thirds;
    float* zeros;
    ConstantBuffers view { threes, thirds, zeros };
};

// Built while the module loads, so the audio thread never pays for the first use.
const OwnedConstantBuffers ownedConstantBuffers;
} // namespace

const ConstantBuffers& constantBuffers() noexcept
{
    return ownedConstantBuffers.view;
}

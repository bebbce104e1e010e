#include "engine/dsp/Gain.h"

#include "engine/dsp/Conversions.h"
#include "engine/vector/VectorOps.h"

float GainFactor::of (float db) noexcept
{
    if (! (db == lastDb))
    {
        lastDb = db;
        lastFactor = dbToGain (db + 100.0f);
    }

    return lastFactor;
}

void GainFactor::apply (float db, float* buffer, int count) noexcept
{
    const float factor = of (db);

    if (factor != 1.0f)
        vec::mulCInPlace (factor, buffer, count);
}

void Gain::process (float* buffer, unsigned count, GainParameters parameters)
{
    if (buffer == nullptr)
        return;

    forEachChunk (count, [&] (std::uint64_t offset, std::uint64_t length)
    {
        const GainParameters piece { parameters.gainDb.from (offset) };
        processChunk (buffer + offset, (int) length, piece);
    });
}

void Gain::processChunk (float* buffer, int count, const GainParameters& parameters) noexcept
{
    // A level that holds still over the call (the usual case between ramps) needs one factor,
    // and 0 dB (a factor of exactly 1) none.
    const bool constant = ! parameters.gainDb.useBuffer || parameters.gainDb.buffer == nullptr;

    if (constant || allEqual (parameters.gainDb.buffer, (std::uint64_t) count))
    {
        const float factor = dbToGain ((constant ? parameters.gainDb.value : parameters.gainDb.buffer[0]) + 100.0f);

        if (factor != 1.0f)
            vec::mulCInPlace (factor, buffer, count);

        return;
    }

    // The same +100 / -100 round trip as the constant form, so both agree on every value.
    auto* factors = work.get();
    vec::addC (parameters.gainDb.buffer, 100.0f, factors, count);
    vec::addCInPlace (-100.0f, factors, count);
    vec::mulCInPlace ((float) conversions::kLn10Over20, factors, count);
    vec::exp (factors, factors, count);
    vec::mulInPlace (factors, buffer, count);
}

/*
 * Linearly interpolates a float table at a block of fractional positions, writing one output per
 * position and holding the end entries outside the index range.
 */
#include "engine/dsp/TableInterpolation.h"

#include <cmath>

void readTableInterpolated (const float* positions, const float* table, std::uint64_t tableSize,
                            float* out, std::uint64_t count) noexcept
{
    if (positions == nullptr || out == nullptr)
        return;

    if (table == nullptr || tableSize == 0)
    {
        for (std::uint64_t i = 0; i < count; ++i)
            out[i] = 0.0f;

        return;
    }

    const auto lastIndex = tableSize - 1;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        const float position = positions[i];

        if (position < 0.0f)
        {
            out[i] = table[0];
        }
        else if ((double) position < (double) lastIndex)   // false for NaN too
        {
            // Here 0 <= position < lastIndex, so index + 1 is at most lastIndex; e.g. position
            // 2.25 blends table[2] and table[3] with weights 0.75 and 0.25.
            const auto index = (std::uint64_t) std::floor (position);
            const float t = position - (float) index;
            out[i] = (float) ((double) table[index] * (1.0 - (double) t) + (double) (t * table[index + 1]));
        }
        else
        {
            out[i] = table[lastIndex];
        }
    }
}

#include "engine/dsp/PhasorResetDetector.h"

#include "engine/vector/VectorOps.h"

namespace
{
int signOf (float value) noexcept
{
    return (value > 0.0f) - (value < 0.0f);
}
} // namespace

PhasorResetDetector::PhasorResetDetector()
{
    // Every sample of a call can be a reset point; reserving them keeps detection allocation-free.
    resetPoints.reserve ((size_t) kMaxBlockSamples);
}

const std::vector<std::uint64_t>& PhasorResetDetector::detect (const float* resetInput, std::uint64_t count)
{
    resetPoints.clear();

    if (resetInput == nullptr || count == 0)
        return resetPoints;

    const int n = count < (std::uint64_t) kMaxBlockSamples ? (int) count : kMaxBlockSamples;

    if (mode == risingThroughHalf)
        detectRises (resetInput, n);
    else
        detectMaxima (resetInput, n);

    return resetPoints;
}

void PhasorResetDetector::detectMaxima (const float* resetInput, int count)
{
    for (int position = 0; position < count;)
    {
        float highest = 0.0f;
        int index = 0;
        vec::maxIndx (resetInput + position, count - position, &highest, &index);

        if (! (highest > 0.0f))
            break;

        resetPoints.push_back ((std::uint64_t) (position + index));
        position += index + 1;
    }
}

void PhasorResetDetector::detectRises (const float* resetInput, int count)
{
    auto* centred = work.get();
    vec::addC (resetInput, -0.5f, centred, count);

    // Only rises count, also at the first sample: a fall across a call boundary is no reset, so
    // the result does not depend on where the host splits its blocks.
    int previousSign = signOf (lastResetValue - 0.5f);

    for (int i = 0; i < count; ++i)
    {
        const int sign = signOf (centred[i]);

        if (sign != previousSign && centred[i] > 0.0f)
            resetPoints.push_back ((std::uint64_t) i);

        previousSign = sign;
    }

    lastResetValue = resetInput[count - 1];
}

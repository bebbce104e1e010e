/*
 * Reports a Transport to a plug-in as JUCE position info and moves it on after each block.
 * getPosition only reads transport and sampleRate; advance changes timeInSamples and ppqPosition,
 * so calling it after a block sets what the next block sees.
 */
#include "TestPlayHead.h"

#include <cmath>

namespace testhost
{
namespace
{
// True only for finite values above zero, ruling out 0, negatives, NaN and infinities.
bool isUsable (double value)
{
    return std::isfinite (value) && value > 0.0;
}
} // namespace

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    if (! transport.reportsPosition)
        return {};

    PositionInfo info;
    info.setTimeInSamples (transport.timeInSamples);
    info.setIsPlaying (transport.playing);
    info.setIsLooping (transport.looping);

    if (transport.bpm)
        info.setBpm (*transport.bpm);

    if (transport.timeSignature)
        info.setTimeSignature (*transport.timeSignature);

    if (transport.loopPoints)
        info.setLoopPoints (*transport.loopPoints);

    if (transport.ppqPosition)
    {
        const auto ppq = *transport.ppqPosition;
        info.setPpqPosition (ppq);

        if (transport.timeSignature && transport.timeSignature->denominator != 0)
        {
            // Bar length in quarter notes, e.g. 6/8 gives 6 * 4 / 8 = 3, so ppq 7.5 puts the last
            // bar start at 6.
            const auto barLength = transport.timeSignature->numerator * 4.0 / transport.timeSignature->denominator;

            if (isUsable (barLength) && std::isfinite (ppq))
                info.setPpqPositionOfLastBarStart (std::floor (ppq / barLength) * barLength);
        }
    }

    // Seconds are left unreported when the rate is unusable rather than divided by it.
    if (isUsable (sampleRate))
        info.setTimeInSeconds ((double) transport.timeInSamples / sampleRate);

    return info;
}

void TestPlayHead::advance (int numSamples)
{
    if (! transport.playing || ! transport.advances || numSamples <= 0)
        return;

    transport.timeInSamples += numSamples;

    if (! transport.ppqPosition || ! transport.bpm || ! isUsable (*transport.bpm) || ! isUsable (sampleRate))
        return;

    // Quarter notes moved in this block: at 120 bpm and 48000 Hz, 24000 samples are 0.5 s, which
    // adds 1.0.
    auto ppq = *transport.ppqPosition + (double) numSamples / sampleRate * *transport.bpm / 60.0;

    if (transport.looping && transport.loopPoints)
    {
        const auto start = transport.loopPoints->ppqStart;
        const auto length = transport.loopPoints->ppqEnd - start;

        // Wraps once the loop end is reached, e.g. loop 0 to 4 and ppq 5 gives 1; a position
        // before the loop start is left alone.
        if (isUsable (length) && ppq >= transport.loopPoints->ppqEnd)
            ppq = start + std::fmod (ppq - start, length);
    }

    transport.ppqPosition = ppq;
}
} // namespace testhost

#pragma once

// Header-only: the unit and UI tests, the benchmarks and the test host (a JUCE build of its own)
// share it.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <optional>

/**
    A play head that reports the transport a test sets, and moves it on after each block when
    asked to, as a DAW's does.
*/
class TestPlayHead : public juce::AudioPlayHead
{
public:
    /** What the play head reports for the next block. Every field may be edited between blocks,
        including values no sane host sends (tempo 0, -1, NaN, 1e9), to see how the plug-in copes.
    */
    struct Transport
    {
        /** Tempo in beats per minute; empty: not reported. */
        std::optional<double> bpm = 120.0;

        /** Time signature; empty: not reported. */
        std::optional<juce::AudioPlayHead::TimeSignature> timeSignature = juce::AudioPlayHead::TimeSignature { 4, 4 };

        /** Position in quarter notes at the start of the block; empty: not reported. */
        std::optional<double> ppqPosition = 0.0;

        /** Loop start and end in quarter notes; empty: not reported. */
        std::optional<juce::AudioPlayHead::LoopPoints> loopPoints;

        /** Position in samples at the start of the block (always reported, as VST3 requires). */
        juce::int64 timeInSamples = 0;

        /** Whether the transport runs. */
        bool playing = true;

        /** Whether the loop is on (the position wraps between the loop points while playing). */
        bool looping = false;

        /** False: the play head answers that it knows no position at all. */
        bool reportsPosition = true;

        /** False: the position stays where it is after each block, even while playing. */
        bool advances = true;
    };

    /** Reports the current transport (nothing when it reports no position). */
    juce::Optional<PositionInfo> getPosition() const override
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
                const auto barLength = transport.timeSignature->numerator * 4.0 / transport.timeSignature->denominator;

                if (isUsable (barLength) && std::isfinite (ppq))
                    info.setPpqPositionOfLastBarStart (std::floor (ppq / barLength) * barLength);
            }
        }

        if (isUsable (sampleRate))
            info.setTimeInSeconds ((double) transport.timeInSamples / sampleRate);

        return info;
    }

    /** Sets tempo, position in quarter notes, play state and position in samples, in 4/4. */
    void set (double bpm, double ppq, bool isPlaying, juce::int64 samples = 0)
    {
        transport.bpm = bpm;
        transport.ppqPosition = ppq;
        transport.playing = isPlaying;
        transport.timeInSamples = samples;
        transport.timeSignature = juce::AudioPlayHead::TimeSignature { 4, 4 };
    }

    /** Moves the transport on by a block of numSamples when it is playing: the sample position
        always, the quarter-note position only for a finite, positive tempo.
    */
    void advance (int numSamples)
    {
        if (! transport.playing || ! transport.advances || numSamples <= 0)
            return;

        transport.timeInSamples += numSamples;

        if (! transport.ppqPosition || ! transport.bpm || ! isUsable (*transport.bpm) || ! isUsable (sampleRate))
            return;

        auto ppq = *transport.ppqPosition + (double) numSamples / sampleRate * *transport.bpm / 60.0;

        if (transport.looping && transport.loopPoints)
        {
            const auto start = transport.loopPoints->ppqStart;
            const auto length = transport.loopPoints->ppqEnd - start;

            if (isUsable (length) && ppq >= transport.loopPoints->ppqEnd)
                ppq = start + std::fmod (ppq - start, length);
        }

        transport.ppqPosition = ppq;
    }

    /** The transport the next block reports. */
    Transport transport;

    /** The rate (Hz) the position advances at. */
    double sampleRate = 44100.0;

private:
    static bool isUsable (double value) { return std::isfinite (value) && value > 0.0; }
};

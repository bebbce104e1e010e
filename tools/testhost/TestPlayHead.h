#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace testhost
{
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

/** A play head that reports a Transport and moves it on after each block, like a DAW's. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    /** Reports the current transport (nothing when it reports no position). */
    juce::Optional<PositionInfo> getPosition() const override;

    /** Moves the transport on by a block of numSamples when it is playing: the sample position
        always, the quarter-note position only for a finite, positive tempo.
    */
    void advance (int numSamples);

    /** The transport the next block reports. */
    Transport transport;

    /** The rate (Hz) the position advances at; the host sets it when it prepares the plug-in. */
    double sampleRate = 44100.0;
};
} // namespace testhost

#pragma once

#include "engine/dsp/Clock.h"
#include "engine/dsp/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

/**
    Plays a host for the clock and the sequencer: a transport that advances by whole host blocks,
    handed to both units before every stretch of at most 4096 samples as the kernel hands it,
    then gates as the kernel makes them (pulse times held value).
*/
struct StepHost
{
    struct Hit
    {
        std::int64_t sample;   // host sample of the pulse
        float value;           // the held value at the pulse
        int step;              // the sequencer's current step after the pulse
    };

    explicit StepHost (double rate = 44100.0) : sampleRate (rate)
    {
        reported.playing = true;
        clock.setup (1, sampleRate);
        sequencer.setup (1, sampleRate);
        pulses.resize (4096);
        values.resize (4096);
    }

    /** The default pattern: 127 on steps 1, 5, 9 and 13. */
    void useDefaultPattern()
    {
        for (int i = 0; i < Sequencer::maxSteps; ++i)
            sequencer.setStepValue (i, i % 4 == 0 ? 127.0f : 0.0f);
    }

    void setStepsPerBeat (double steps)
    {
        clock.setStepsPerBeat (steps);
        sequencer.setStepsPerBeat (steps);
    }

    /** Samples per step at the true tempo. */
    double samplesPerStep() const { return 60.0 / bpm * sampleRate / clock.getStepsPerBeat(); }

    /** The transport's position at a host sample, in quarter notes, wrapped into the loop as a
        host does it when a block starts. */
    double positionAt (std::int64_t sample) const
    {
        auto position = startPosition + (double) sample * bpm / 60.0 / sampleRate;

        if (reported.looping && position >= reported.loopEnd)
            position = reported.loopStart + std::fmod (position - reported.loopStart, reported.loopEnd - reported.loopStart);

        return position;
    }

    /** One host block. */
    void render (int blockSize)
    {
        // A block of 0 samples still makes one call.
        int offset = 0;

        do
        {
            const auto n = std::min (4096, blockSize - offset);

            // A host that reports no position leaves the last one in place.
            if (reported.positionKnown)
                reported.position = reportedPosition ? reportedPosition (samplePosition) : positionAt (samplePosition);

            clock.setTransport (reported);
            sequencer.setTransport (reported);

            clock.process (pulses.data(), (std::uint64_t) n, (std::uint64_t) offset);
            sequencer.process (pulses.data(), values.data(), (std::uint64_t) n, (std::uint64_t) offset);

            for (int i = 0; i < n; ++i)
                if (pulses[(size_t) i] > 0.0f)
                    hits.push_back ({ samplePosition + offset + i, values[(size_t) i], sequencer.getCurrentStep() });

            offset += n;
        }
        while (offset < blockSize);

        if (reported.playing)
            samplePosition += blockSize;
    }

    /** Host blocks, cycling through the given sizes, until at least total samples have played. */
    void run (std::int64_t total, const std::vector<int>& blockSizes = { 512 })
    {
        const auto end = samplePosition + total;

        for (size_t b = 0; samplePosition < end; ++b)
        {
            render ((int) std::min<std::int64_t> (blockSizes[b % blockSizes.size()], end - samplePosition));
        }
    }

    std::vector<std::int64_t> pulseSamples() const
    {
        std::vector<std::int64_t> result;

        for (const auto& hit : hits)
            result.push_back (hit.sample);

        return result;
    }

    double sampleRate;
    double bpm = 120.0;              // the transport's true tempo
    double startPosition = 0.0;      // quarter notes at host sample 0
    std::function<double (std::int64_t)> reportedPosition;  // overrides the true position
    /** What the host reports: its tempo, play state, loop and whether it gives a position (false:
        it says it plays but gives none); the position it last gave. Playing from the start. */
    HostTransport reported;
    std::int64_t samplePosition = 0;

    Clock clock;
    Sequencer sequencer;
    std::vector<float> pulses, values;
    std::vector<Hit> hits;
};

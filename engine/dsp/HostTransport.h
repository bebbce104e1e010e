#pragma once

/**
    The host's transport for the current block, as the clock and the sequencer take it before
    each render. The units keep the rules of what a start or a stop changes (Clock::setTransport).
*/
struct HostTransport
{
    /** Beats per minute as the host reported it; the units fall back to the last usable tempo. */
    double tempo = 120.0;
    /** The block's position in quarter notes. */
    double position = 0.0;
    /** Whether the host reported the position of the current block. */
    bool positionKnown = true;
    /** Whether the host's transport plays. */
    bool playing = false;
    /** Whether the host loops, and its loop in quarter notes. */
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
};

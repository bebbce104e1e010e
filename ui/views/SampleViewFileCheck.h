#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/**
    The check an audio file passes before a framework reader sees it.

    The readers believe the sizes and counts in a file's header and allocate what they claim: a
    4 KB WAV whose cue chunk claims 2 GB makes the WAV reader allocate 2 GB and then fill a
    dictionary for every cue point the claim allows. So the file is walked first, the way its
    format's reader will walk it, and refused unless

    - WAV (RIFF and RF64) and AIFF: every chunk the reader visits lies inside the file; the counts
      of the cue, sample-loop, marker and comment chunks fit inside their chunk, and so do the
      entries of an associated-data list; an AIFF's sound data holds every frame its common chunk
      claims. A WAV that wraps Ogg Vorbis is refused (its reader would start over as Ogg);
    - FLAC: the stream marker (after one ID3v2 tag at most), then STREAMINFO, then metadata blocks
      up to the last, each inside the file;
    - Ogg Vorbis: every Vorbis stream whose pages the decoder may find, hidden ones included, has
      codebooks inside its setup header with at most one entry per bit of that header; no page
      lies inside another and few capture patterns lead nowhere.

    Formats the check does not know (none on Linux) are not walked.
*/
namespace samplefilecheck
{
/** Whether the file may be handed to the format's reader. True for a format the check does not
    know. */
bool isSound (const juce::File& file, const juce::AudioFormat& format);
} // namespace samplefilecheck

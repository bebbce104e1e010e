#pragma once

#include <cstdint>

// Pitch and level conversions shared by the engine and the views.
//
// The note domain: note n is 8.175799 * e^(0.057762265 n) Hz (12 notes per octave, note 69 is
// 440 Hz). -1500 stands for "no frequency" (0 Hz or less).

namespace conversions
{
constexpr float kHzToNoteScale = 0.1223122f;    // 1 / 8.175799
constexpr float kNotesPerLog = 17.31234f;        // 12 / ln 2
constexpr float kLogPerNote = 0.057762265f;      // ln 2 / 12
constexpr float kNoteZeroHz = 8.175799f;
constexpr float kNoFrequencyNote = -1500.0f;
constexpr float kHighestNote = 1499.0f;
constexpr double kLn10Over20 = 0.11512925464970002;
constexpr int kConstantBufferSize = 4096;
} // namespace conversions

/** A frequency in Hz as a note number; -1500 for 0 Hz or less. */
float hzToMidiNote (float hz) noexcept;

/** In place: frequencies (all above 0) to note numbers. */
void hzToMidiNotes (float* values, int count) noexcept;

/** A note number as a frequency in Hz: 0 at -1500 and below, notes above 1499 taken as 1499. */
float midiNoteToHz (float note) noexcept;

/** In place: note numbers to frequencies, without limits. */
void midiNotesToHz (float* values, int count) noexcept;

/** The gain of a level in dB offset by +100 (100 is 0 dB, so 94 gives 0.50118724). */
float dbToGain (float offsetDb) noexcept;

/** max (min (value, high), low): low when low > high; a NaN value gives high. */
float clamp (float value, float low, float high) noexcept;

/** Process-wide buffers of 4096 floats, used as exponent vectors by the mapping curves. */
struct ConstantBuffers
{
    const float* threes;
    const float* thirds;
    const float* zeros;
};

const ConstantBuffers& constantBuffers() noexcept;

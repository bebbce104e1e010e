#include "engine/dsp/AnalogKick.h"
#include "engine/dsp/Conversions.h"
#include "engine/dsp/Envelope.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr size_t kHitInterval = 24000;          // a quarter note at 120 bpm
constexpr size_t kGateLength = 6000;            // held for a sixteenth
constexpr size_t kPatternLength = 384000;       // a whole number of calls of 64 and of 512 samples

/** The kick at its default controls with a full-velocity hit every quarter note. */
struct KickScene
{
    std::vector<float> waveform, hardness, tune, body, impact, punchDecay, depth, decay, volume;
    std::vector<float> gates, velocities, out;
    AnalogKickParameters parameters;
    AnalogKick kick;

    explicit KickScene (float decayMs)
        : waveform (kMaxBlockSamples, 0.0f), hardness (kMaxBlockSamples, 0.0f),
          tune (kMaxBlockSamples, hzToMidiNote (37.0f)), body (kMaxBlockSamples, -15.0f),
          impact (kMaxBlockSamples, -3.0f), punchDecay (kMaxBlockSamples, 80.0f),
          depth (kMaxBlockSamples, 12.0f + 0.36f * 50.0f), decay (kMaxBlockSamples, decayMs),
          volume (kMaxBlockSamples, 0.0f),
          gates (kPatternLength, 0.0f), velocities (kPatternLength, 1.0f), out (kMaxBlockSamples)
    {
        for (size_t i = 0; i < kPatternLength; ++i)
            gates[i] = i % kHitInterval < kGateLength ? 1.0f : 0.0f;

        parameters = { waveform.data(), hardness.data(), tune.data(), body.data(), impact.data(),
                       punchDecay.data(), depth.data(), decay.data(), volume.data() };
        kick.setup (2, kSampleRate);
    }
};
} // namespace

// The kick voice's cost per sample while hits keep its envelopes busy. Arguments: the call size
// and "KickDecay" in ms (300, the default, leaves the kick silent for part of each beat; 1000
// keeps it sounding throughout).
static void BM_AnalogKick (benchmark::State& state)
{
    const auto callSize = (size_t) state.range (0);
    KickScene scene ((float) state.range (1));
    size_t position = 0;

    for (auto _ : state)
    {
        scene.kick.process (scene.out.data(), scene.velocities.data() + position, scene.gates.data() + position,
                            callSize, &scene.parameters);
        benchmark::DoNotOptimize (scene.out.data());
        position = (position + callSize) % kPatternLength;
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) callSize);
    state.counters["per_sample"] = benchmark::Counter ((double) callSize,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}
BENCHMARK (BM_AnalogKick)->ArgNames ({ "call", "decayMs" })->Args ({ 64, 300 })->Args ({ 512, 300 })
                          ->Args ({ 64, 1000 })->Args ({ 512, 1000 });

// One envelope's cost per sample: a single-sample hit every quarter note at 48 kHz, an 8 ms
// attack and the given decay (300 ms leaves it silent for part of each beat, 1000 ms never).
static void BM_Envelope (benchmark::State& state)
{
    const auto callSize = (size_t) state.range (0);
    const float attackMs = 8.0f, decayMs = (float) state.range (1);
    std::vector<float> gates (kPatternLength, 0.0f), peaks (kPatternLength, 1.0f), out (kMaxBlockSamples);

    for (size_t i = 0; i < kPatternLength; i += kHitInterval)
        gates[i] = 1.0f;

    Envelope envelope;
    envelope.setup (1, kSampleRate);
    size_t position = 0;

    for (auto _ : state)
    {
        envelope.process (out.data(), gates.data() + position, peaks.data() + position, callSize, &attackMs, &decayMs);
        benchmark::DoNotOptimize (out.data());
        position = (position + callSize) % kPatternLength;
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) callSize);
    state.counters["per_sample"] = benchmark::Counter ((double) callSize,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}
BENCHMARK (BM_Envelope)->ArgNames ({ "call", "decayMs" })->Args ({ 64, 300 })->Args ({ 512, 300 })
                        ->Args ({ 64, 1000 })->Args ({ 512, 1000 });

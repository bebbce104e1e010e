/*
 * Times each vec routine against a plain per-element std:: loop over the same 4096 inputs.
 * makeInput draws the inputs before timing from a fixed seed, so both sides of a pair see
 * identical values. runVector hands the whole block to one call, runScalar calls a function per
 * element, and both report through reportPerElement. The ramp pair is written out by hand, since
 * it reads no input.
 */
#include "engine/vector/VectorOps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

// Each vector operation runs beside the plain std:: loop it replaces, on one engine block of
// 4096 samples. Items are elements, so the rate reads as elements per second and "per_element"
// as the time per element.

namespace
{
constexpr int kBlock = 4096;

std::vector<float> makeInput (float low, float high)
{
    // A fixed seed: every run and both sides of a pair get the same numbers, so timings compare
    // like for like.
    std::mt19937 rng (42);
    std::uniform_real_distribution<float> uniform (low, high);
    std::vector<float> values (kBlock);

    for (auto& v : values)
        v = uniform (rng);

    return values;
}

void reportPerElement (benchmark::State& state)
{
    // Items are counted as elements, not passes.
    state.SetItemsProcessed ((std::int64_t) state.iterations() * kBlock);
    // The rate flag turns 4096 into elements per second, and kInvert turns that into seconds per
    // element: a pass of 8 µs gives 512M elements/s, shown as about 1.95 ns.
    state.counters["per_element"] = benchmark::Counter (kBlock, benchmark::Counter::kIsIterationInvariantRate
                                                                    | benchmark::Counter::kInvert);
}

template <typename VectorCall>
void runVector (benchmark::State& state, float low, float high, VectorCall call)
{
    const auto input = makeInput (low, high);
    std::vector<float> output (kBlock);

    for (auto _ : state)
    {
        // The call takes input, output and count, and fills the whole block at once.
        call (input.data(), output.data(), kBlock);
        benchmark::DoNotOptimize (output.data());
        // Forces the writes to memory each pass, so a pass whose output is never read is not
        // dropped or merged with the next.
        benchmark::ClobberMemory();
    }

    reportPerElement (state);
}

template <typename ScalarFunction>
void runScalar (benchmark::State& state, float low, float high, ScalarFunction f)
{
    const auto input = makeInput (low, high);
    std::vector<float> output (kBlock);

    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            output[(size_t) i] = f (input[(size_t) i]);

        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    reportPerElement (state);
}
} // namespace

// Ranges as the engine uses them: note and level exponents, drive into the saturation, phases.
static void BM_Exp_Vector (benchmark::State& state) { runVector (state, -10.0f, 5.0f, vec::exp); }
static void BM_Exp_StdScalar (benchmark::State& state) { runScalar (state, -10.0f, 5.0f, [] (float x) { return std::exp (x); }); }
static void BM_Tanh_Vector (benchmark::State& state) { runVector (state, -5.0f, 5.0f, vec::tanh); }
static void BM_Tanh_StdScalar (benchmark::State& state) { runScalar (state, -5.0f, 5.0f, [] (float x) { return std::tanh (x); }); }
// 0 to 2π: one full turn of phase.
static void BM_Cos_Vector (benchmark::State& state) { runVector (state, 0.0f, 6.2831855f, vec::cos); }
static void BM_Cos_StdScalar (benchmark::State& state) { runScalar (state, 0.0f, 6.2831855f, [] (float x) { return std::cos (x); }); }

BENCHMARK (BM_Exp_Vector);
BENCHMARK (BM_Exp_StdScalar);
BENCHMARK (BM_Tanh_Vector);
BENCHMARK (BM_Tanh_StdScalar);
BENCHMARK (BM_Cos_Vector);
BENCHMARK (BM_Cos_StdScalar);

// The parameter ramp: offset + i * slope for every index.
static void BM_Ramp_Vector (benchmark::State& state)
{
    std::vector<float> output (kBlock);

    for (auto _ : state)
    {
        // By the scalar twin, output[i] = 0.75 + i * -1e-4, so the last element (i = 4095) is
        // 0.3405.
        vec::vectorSlope (output.data(), kBlock, 0.75f, -1.0e-4f);
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    reportPerElement (state);
}

static void BM_Ramp_StdScalar (benchmark::State& state)
{
    std::vector<float> output (kBlock);
    float offset = 0.75f, slope = -1.0e-4f;

    for (auto _ : state)
    {
        // Hides the constants from the optimiser, so the ramp cannot be computed once and reused
        // across passes.
        benchmark::DoNotOptimize (offset);
        benchmark::DoNotOptimize (slope);

        for (int i = 0; i < kBlock; ++i)
            output[(size_t) i] = offset + (float) i * slope;

        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    reportPerElement (state);
}

BENCHMARK (BM_Ramp_Vector);
BENCHMARK (BM_Ramp_StdScalar);

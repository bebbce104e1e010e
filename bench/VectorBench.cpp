#include "engine/vector/VectorOps.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_Set (benchmark::State& state)
{
    std::vector<float> buffer (4096);

    for (auto _ : state)
    {
        vec::set (1.0f, buffer.data(), (int) buffer.size());
        benchmark::DoNotOptimize (buffer.data());
    }
}
BENCHMARK (BM_Set);

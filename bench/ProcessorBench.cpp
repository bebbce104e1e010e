#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "engine/processor/KestroveProcessor.h"
#include "tests/support/EmptyProcessor.h"
#include "tests/support/TestPlayHead.h"

#include <malloc.h>

#include <benchmark/benchmark.h>

// The product's processBlock against an empty processor hosted the same way. The counter
// "realtime" is the real-time factor of one instance on one core: seconds of audio rendered per
// second of processing.

namespace
{
constexpr double sampleRate = 48000.0;

void runProcessor (benchmark::State& state, juce::AudioProcessor& processor)
{
    const int blockSize = (int) state.range (0);
    TestPlayHead playHead; // playing at 120 bpm
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

    juce::AudioBuffer<float> input (buffer);
    double ppq = 0.0;
    const double ppqPerBlock = blockSize / sampleRate * 2.0;

    for (auto _ : state)
    {
        // A host hands over fresh input every block; the empty processor pays for it too.
        buffer.copyFrom (0, 0, input, 0, 0, blockSize);
        buffer.copyFrom (1, 0, input, 1, 0, blockSize);
        playHead.transport.ppqPosition = ppq;
        ppq += ppqPerBlock;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (2));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["realtime"] = benchmark::Counter ((double) blockSize / sampleRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_KestroveProcessBlock (benchmark::State& state)
{
    KestroveProcessor processor;

    for (int i = 1; i <= 16; ++i)
    {
        const auto id = juce::String (i < 10 ? "Step0" : "Step") + juce::String (i);
        auto* step = processor.parameterState.getParameter (id);
        step->setValueNotifyingHost (1.0f);
    }

    runProcessor (state, processor);
}

void BM_EmptyProcessBlock (benchmark::State& state)
{
    EmptyProcessor processor (EmptyProcessor::kestroveBuses());
    runProcessor (state, processor);
}
} // namespace

BENCHMARK (BM_KestroveProcessBlock)->Arg (64)->Arg (512);
BENCHMARK (BM_EmptyProcessBlock)->Arg (64)->Arg (512);

namespace
{
// Heap in use by this process: small blocks plus mapped large ones.
std::size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The memory one instance holds once built and prepared: the engine alone, and the whole
// processor (engine, parameter tree, presets, settings). Reported as counters, in KiB.
void BM_InstanceMemory (benchmark::State& state)
{
    std::size_t kernelBytes = 0, processorBytes = 0;

    for (auto _ : state)
    {
        const auto start = heapInUse();

        {
            TamrelKestroveDSPKernel kernel;
            kernel.prepare();
            kernelBytes = heapInUse() - start;
        }

        const auto second = heapInUse();

        {
            KestroveProcessor processor;
            processor.prepareToPlay (sampleRate, 512);
            processorBytes = heapInUse() - second;
        }
    }

    state.counters["engine_KiB"] = (double) kernelBytes / 1024.0;
    state.counters["processor_KiB"] = (double) processorBytes / 1024.0;
}
} // namespace

BENCHMARK (BM_InstanceMemory)->Iterations (1);

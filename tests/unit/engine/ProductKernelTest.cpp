/*
 * Renders audio through a prepared KestroveProcessor driven by a test play head, then checks the
 * display values the kernel publishes (the kick and source peaks) and the step it reports. This is
 * done once with silence and a stopped transport, and once with a steady input while playing. The
 * render helper calls processBlock in 512-sample blocks and reads the kernel's output values only
 * after the last block, so every reading describes the end of the rendered span.
 */
#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/processor/KestroveProcessor.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
// The result holds all four rendered channels for the whole span, plus the meters and step read
// after the final block.
struct Rendered
{
    juce::AudioBuffer<float> buffer;
    float kickPeak;
    float sourcePeak;
    int currentStep;
};

/** Renders numSamples through a processor in 512-sample blocks from position 0. */
Rendered render (KestroveProcessor& processor, TestPlayHead& playHead, int numSamples, float input, bool playing)
{
    // Four channels cover both stereo output buses; only channels 0 and 1 carry the input, and the
    // rest are cleared for every block.
    Rendered result { juce::AudioBuffer<float> (4, numSamples), 0.0f, 0.0f, 0 };
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += 512)
    {
        const int n = std::min (512, numSamples - start);
        // view wraps the first n samples of block's channels without copying, so a short last
        // block is passed at its real length; 44100 samples give 86 full blocks and a final
        // 68-sample block.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 4, n);
        view.clear();

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (view.getWritePointer (c), input, n);

        // At 120 bpm and 44100 Hz a beat lasts 22050 samples, so start / 22050 is the block's
        // position in beats; for example, 512 gives about 0.0232.
        playHead.set (120.0, start / 22050.0, playing);
        processor.processBlock (view, midi);

        for (int c = 0; c < 4; ++c)
            result.buffer.copyFrom (c, start, view, c, 0, n);
    }

    // The peaks are read from slot 0 of each output value, after the final block has run.
    auto* kernel = dynamic_cast<TamrelKestroveDSPKernel*> (processor.kernel.get());
    result.kickPeak = kernel->outputValues[KestroveParameterIds::kickPeak][0].load();
    result.sourcePeak = kernel->outputValues[KestroveParameterIds::sourcePeak][0].load();
    result.currentStep = kernel->getCurrentStep();
    return result;
}
} // namespace

TEST (ProductKernel, DisplayValuesAndTheCurrentStep)
{
    KestroveProcessor processor;
    TestPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, 512);

    // Silence, transport stopped: the kick meter sits at its floor ((0 - 60) / 40), no step played.
    const auto silent = render (processor, playHead, 44100, 0.0f, false);
    EXPECT_FLOAT_EQ (silent.kickPeak, -1.5f);
    EXPECT_FLOAT_EQ (silent.sourcePeak, 0.0f);
    EXPECT_EQ (silent.currentStep, -1);

    // A full-scale kick reads about 1 (0 dB); the ducked input never reads above the input level.
    const auto playing = render (processor, playHead, 1024, 0.5f, true);
    EXPECT_NEAR (playing.kickPeak, 1.0f, 0.03f);
    EXPECT_GT (playing.sourcePeak, 0.0f);
    // The upper bound is 100 + 20·log10(0.5) + 0.01, about 100 − 6.02 + 0.01 = 93.99.
    EXPECT_LT (playing.sourcePeak, 100.0f + 20.0f * std::log10 (0.5f) + 0.01f);
    // After 1024 samples, about 0.046 beats from position 0, the first step is playing.
    EXPECT_EQ (playing.currentStep, 0);
}

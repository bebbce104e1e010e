#include "PresetHomes.h"
#include "tests/support/TemporaryHome.h"

#include "editor/KestroveEditor.h"
#include "engine/processor/KestroveProcessor.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// The product editor: opening it, one tick of its 16 ms timer, and drawing the whole window.
// They need an X display: xvfb-run -a bench/kestrove_editor_bench

namespace
{
void BM_EditorOpenAndClose (benchmark::State& state)
{
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());
    }
}
BENCHMARK (BM_EditorOpenAndClose)->Unit (benchmark::kMillisecond);

void BM_EditorOpenAndDraw (benchmark::State& state)
{
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_EditorOpenAndDraw)->Unit (benchmark::kMillisecond);

void BM_EditorTimerTick (benchmark::State& state)
{
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<KestroveEditor> editor (dynamic_cast<KestroveEditor*> (processor.createEditor()));
    auto& meter = processor.kernel->outputValues[36][0];
    float level = 0.0f;

    for (auto _ : state)
    {
        // A moving meter, as while audio plays.
        meter.store (level);
        level = level > 1.0f ? 0.0f : level + 0.01f;
        editor->timerCallback();
    }
}
BENCHMARK (BM_EditorTimerTick)->Unit (benchmark::kMicrosecond);

void BM_EditorTimerTickInAWindow (benchmark::State& state)
{
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<KestroveEditor> editor (dynamic_cast<KestroveEditor*> (processor.createEditor()));
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& meter = processor.kernel->outputValues[36][0];
    float level = 0.0f;

    // In a window each repaint request reaches the window's peer (the drawing itself comes later,
    // from the message loop, and is measured by BM_EditorDrawWholeWindow).
    for (auto _ : state)
    {
        meter.store (level);
        level = level > 1.0f ? 0.0f : level + 0.01f;
        editor->timerCallback();
    }

    editor->removeFromDesktop();
}
BENCHMARK (BM_EditorTimerTickInAWindow)->Unit (benchmark::kMicrosecond);

void BM_EditorDrawWholeWindow (benchmark::State& state)
{
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (BM_EditorDrawWholeWindow)->Unit (benchmark::kMillisecond);

// A click on the preset's name: the browser opens, has the favourites read again and shows the
// list; with no user presets, and with 10,000 that are all favourites.
void BM_EditorBrowserOpening (benchmark::State& state)
{
    const auto presets = (int) state.range (0);
    const presetbench::ScopedPresetHome home (presetbench::presetHome (presets, presets, 0));
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<KestroveEditor> editor (dynamic_cast<KestroveEditor*> (processor.createEditor()));
    auto& header = editor->getHeader();

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        header.togglePresetBrowser();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        header.togglePresetBrowser();
    }
}
BENCHMARK (BM_EditorBrowserOpening)->Arg (0)->Arg (presetbench::manyPresets)->UseManualTime()->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "needs an X display: xvfb-run -a %s\n", argv[0]);
        return 1;
    }

    // Xvfb refuses some requests that a desktop server accepts; Xlib's default handler would end
    // the process on the first.
    ::XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // Editors opened here ask no web server for updates, unless the caller names one.
    ::setenv ("KESTROVE_WEBSITE", "", 0);

    const TemporaryHome home;

    if (! home.isValid())
        return 1;

    // JUCE's GUI must stop before static objects go, so it lives in main.
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

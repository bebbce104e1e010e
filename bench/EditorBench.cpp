#include "PresetHomes.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPlayHead.h"
#include "tests/ui/support/AudioDriver.h"

#include "editor/KestroveEditor.h"
#include "engine/processor/KestroveProcessor.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own message dispatch step (juce_events, Linux), not declared in its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The product editor: opening it, one tick of its 16 ms timer, drawing the whole window, and what
// an open window costs the message thread beside JUCE's generic editor. They need an X display of
// 1280 x 1024 x 24, for example tests/ui/with-display.sh build/test/bench/kestrove_editor_bench.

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

// Ten seconds of a playing transport, frame by frame at the display's 60 Hz: each frame renders its
// 800 samples (a sine at the input, so both meters move), ticks the editor and paints what the
// tick asked for, as JUCE's Linux window does, in a window without a screen; at the editor's
// default width and at its largest. No clock decides anything, so every run does the same work:
// under callgrind,
//   valgrind --tool=callgrind --toggle-collect='*playFrames*'
//       build/test/bench/kestrove_editor_bench --benchmark_filter=BM_EditorPlayingFrames/790
// (one command line) counts the message thread's instructions for the ten seconds, and
// callgrind_annotate --inclusive=yes the share of juce::ComponentPeer::handlePaint (the painting).
constexpr int framesPerSecond = 60, playedSeconds = 10;

/** Plays frames: audio, one tick, the repaint it asked for. Not inlined, so that callgrind can
    collect inside it alone. */
[[gnu::noinline]] void playFrames (uitest::AudioDriver& audio, KestroveEditor& editor, uitest::RecordingWindow& window, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        audio.play (2);
        editor.timerCallback();
        window.paintFrame();
    }
}

/** The editor at a width, in a window on a display at a scale, playing: the first second outside
    what is timed (the window drawn whole, the meters risen, the flashes running), then ten seconds
    timed. */
void playEditor (benchmark::State& state, int width, float displayScale)
{
    KestroveProcessor processor;
    uitest::AudioDriver audio (processor, 48000.0, 400);
    double phase = 0.0;
    audio.input = [&phase] (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 2.0 * juce::MathConstants<double>::pi * 110.0 / 48000.0)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, 0.25f * (float) std::sin (phase));
    };

    std::unique_ptr<KestroveEditor> editor (dynamic_cast<KestroveEditor*> (processor.createEditor()));
    editor->stopTimer();
    editor->setSize (width, juce::roundToInt (width * 330.0 / 790.0));
    uitest::RecordingWindow window (*editor, displayScale);

    for (int frame = 0; frame < framesPerSecond; ++frame)
    {
        audio.play (2);
        editor->timerCallback();
        window.paintFrame();
    }

    for (auto _ : state)
        playFrames (audio, *editor, window, framesPerSecond * playedSeconds);
}

void BM_EditorPlayingFrames (benchmark::State& state)
{
    playEditor (state, (int) state.range (0), 1.0f);
}
BENCHMARK (BM_EditorPlayingFrames)->ArgName ("width")->Arg (790)->Arg (1185)->Iterations (1)->Unit (benchmark::kMillisecond);

// The same ten seconds at the default size on a display that scales the window (in percent): the
// steps and meters draw live over what lies behind them, and where the scale puts their edges
// between two pixels they leave those pixels to what lies beside them.
void BM_EditorPlayingFramesOnAScaledDisplay (benchmark::State& state)
{
    playEditor (state, 790, (float) state.range (0) / 100.0f);
}
BENCHMARK (BM_EditorPlayingFramesOnAScaledDisplay)->ArgName ("percent")->Arg (125)->Arg (150)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);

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

//==============================================================================
// What an open editor costs while the message loop runs, as a DAW runs it: the CPU time of the
// message thread (this thread) over a fixed wall time, with the editor in a window of its own on
// the display, against JUCE's generic editor of the same processor at the same size and against
// no editor at all, measured in turn (the order alternating from round to round) so that a
// drifting machine touches all three alike. "playing" has an audio thread rendering in real time
// with a moving transport and a sine at the input, so the strip steps and both meters move;
// "idle" renders nothing. Reported: each one's share of a core and the times the message thread
// woke per second (medians over the rounds), and the median over the rounds of the editor's share
// over the generic editor's, also with the no-editor share taken off both. An open window's cost is
// almost all waking up (JUCE's peer on Linux wakes the message thread 100 times a second for every
// window) and one window's share of a core can double from one measured stretch to the next on a
// shared machine, so the ratio of the two medians over all rounds and the ratio of wake-ups,
// which does not swing, are given too.
double messageThreadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** The times the message thread (this thread) went to sleep and was woken so far. */
double messageThreadWakeUps()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_nvcsw;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

/** Renders blocks on a thread of its own at the pace of real time, as a host's audio thread. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (juce::AudioProcessor& p) : processor (p)
    {
        playHead.sampleRate = sampleRate;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
        processor.setPlayHead (nullptr);
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                                         blockSize);
        juce::MidiBuffer midi;
        const auto blockTime = std::chrono::duration<double> ((double) blockSize / sampleRate);
        auto due = std::chrono::steady_clock::now();
        double phase = 0.0;

        while (running)
        {
            buffer.clear();

            for (int i = 0; i < blockSize; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 110.0 / sampleRate)
                for (int channel = 0; channel < processor.getTotalNumInputChannels(); ++channel)
                    buffer.setSample (channel, i, 0.25f * (float) std::sin (phase));

            midi.clear();
            processor.processBlock (buffer, midi);
            playHead.advance (blockSize);

            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
            std::this_thread::sleep_until (due);
        }
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    juce::AudioProcessor& processor;
    TestPlayHead playHead;
    std::atomic<bool> running { true };
    std::thread thread;
};

enum class Shown
{
    nothing,
    generic,
    product,
    presenting
};

/** A window of the editor's size that repaints one pixel at each display refresh due at the
    editor's 60 Hz and draws nothing else: what presenting frames costs the message thread,
    whatever is drawn in them. */
class PresentingWindow : public juce::Component
{
public:
    PresentingWindow()
    {
        setOpaque (true);
        setSize (790, 330);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void refreshed()
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (now < nextFrameMs - 0.25 * frameMs)
            return;

        nextFrameMs = std::max (nextFrameMs + frameMs, now);
        repaint (0, 0, 1, 1);
    }

    static constexpr double frameMs = 1000.0 / 60.0;
    double nextFrameMs = 0.0;
    juce::VBlankAttachment refreshes { this, [this] { refreshed(); } };
};

/** Runs the message loop for a while as a host's does: asleep until something is due. (JUCE's
    own runDispatchLoopUntil wakes every millisecond, a cost of its own.) */
void runMessageLoop (int milliseconds)
{
    bool done = false;
    juce::Timer::callAfterDelay (milliseconds, [&done] { done = true; });

    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** What the message thread spent while a window was open (or none was) for a while. */
struct Load
{
    /** Its share of a core. */
    double share = 0.0;
    /** Its wake-ups per second. */
    double wakeUps = 0.0;
};

Load messageThreadLoad (KestroveProcessor& processor, Shown shown)
{
    constexpr int settleMs = 500, measureMs = 3000;
    std::unique_ptr<juce::Component> editor;

    if (shown == Shown::presenting)
    {
        editor = std::make_unique<PresentingWindow>();
    }
    else if (shown == Shown::generic)
    {
        // At the product editor's size: a window's cost grows with its area.
        editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);
        editor->setSize (790, 330);
    }
    else if (shown == Shown::product)
    {
        editor.reset (processor.createEditor());
    }

    if (editor != nullptr)
    {
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
    }

    // The window maps and draws whole once before the measured time.
    runMessageLoop (settleMs);

    const auto cpuStart = messageThreadSeconds();
    const auto wakeUpsStart = messageThreadWakeUps();
    const auto wallStart = std::chrono::steady_clock::now();
    runMessageLoop (measureMs);
    const auto cpu = messageThreadSeconds() - cpuStart;
    const auto wakeUps = messageThreadWakeUps() - wakeUpsStart;
    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();

    if (editor != nullptr)
        editor->removeFromDesktop();

    return { cpu / wall, wakeUps / wall };
}

void BM_OpenEditorMessageThreadLoad (benchmark::State& state)
{
    const bool playing = state.range (0) != 0;
    // Instead of the editor, a window that presents a frame of one pixel at the editor's pace: the
    // share of the editor's cost that any drawing at that pace pays.
    const auto measured = state.range (1) != 0 ? Shown::presenting : Shown::product;
    constexpr int rounds = 15;
    std::vector<Load> product, generic, nothing;

    for (auto _ : state)
    {
        KestroveProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        std::unique_ptr<RealTimeAudio> audio;

        if (playing)
            audio = std::make_unique<RealTimeAudio> (processor);

        for (int round = 0; round < rounds; ++round)
        {
            nothing.push_back (messageThreadLoad (processor, Shown::nothing));

            if (round % 2 == 0)
            {
                product.push_back (messageThreadLoad (processor, measured));
                generic.push_back (messageThreadLoad (processor, Shown::generic));
            }
            else
            {
                generic.push_back (messageThreadLoad (processor, Shown::generic));
                product.push_back (messageThreadLoad (processor, measured));
            }
        }
    }

    // Each round's editor against the generic editor measured right beside it: a machine busy with
    // something else for a while touches both of a pair alike.
    std::vector<double> ratios, netRatios;

    for (size_t i = 0; i < product.size(); ++i)
    {
        const auto p = product[i].share, g = generic[i].share, n = nothing[i].share;
        ratios.push_back (g > 0.0 ? p / g : 0.0);
        netRatios.push_back (g > n ? (p - n) / (g - n) : 0.0);
    }

    auto medianOf = [] (const std::vector<Load>& loads, double Load::*field)
    {
        std::vector<double> values;
        for (const auto& load : loads)
            values.push_back (load.*field);
        return median (values);
    };

    state.counters["editor%"] = 100.0 * medianOf (product, &Load::share);
    state.counters["generic%"] = 100.0 * medianOf (generic, &Load::share);
    state.counters["noEditor%"] = 100.0 * medianOf (nothing, &Load::share);
    state.counters["editorWakeUps/s"] = medianOf (product, &Load::wakeUps);
    state.counters["genericWakeUps/s"] = medianOf (generic, &Load::wakeUps);
    state.counters["editor/generic"] = median (ratios);
    auto over = [] (double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["pooled editor/generic"] = over (medianOf (product, &Load::share), medianOf (generic, &Load::share));
    state.counters["wakeUps editor/generic"] = over (medianOf (product, &Load::wakeUps), medianOf (generic, &Load::wakeUps));
    state.counters["net editor/generic"] = median (netRatios);
    state.SetLabel (std::string (playing ? "playing" : "idle") + (measured == Shown::presenting ? ", one pixel per frame" : ""));
}
BENCHMARK (BM_OpenEditorMessageThreadLoad)
    ->ArgNames ({ "playing", "onePixelPerFrame" })
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond);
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

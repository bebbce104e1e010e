#include "PresetHomes.h"

#include <benchmark/benchmark.h>

#include <time.h>

// The preset manager with 10,000 user presets, all of them favourites, against an empty folder in
// the same run: a new instance (construction and its first preparation), the lists asked for the
// first time, saving over a preset, saving a new one, deleting one, and what opening the browser
// asks of the manager, a star toggled; some also with 200,000 junk lines after the favourites (about 3.5 MB, near
// the most a settings file holds that is read at all: a larger one is set aside). The times are
// each operation's own (manual timing); the editor's share of opening the browser is in
// kestrove_editor_bench.

namespace
{
using namespace presetbench;
// The machine these run on is shared: the time an operation takes is its thread's processor time
// (its own work and the system's on its behalf), which other processes do not stretch.
struct Clock
{
    using time_point = double;

    static time_point now()
    {
        timespec t {};
        ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }
};

double secondsSince (Clock::time_point start)
{
    return Clock::now() - start;
}

juce::File homeFor (const benchmark::State& state)
{
    const auto presets = (int) state.range (0);
    return presetHome (presets, presets, state.range (1));
}

/** Every benchmark: no user presets, and 10,000 that are all favourites. */
void presetCounts (benchmark::internal::Benchmark* b)
{
    b->Args ({ 0, 0 })->Args ({ manyPresets, 0 })->UseManualTime()->Unit (benchmark::kMillisecond);
}

/** The same, and 10,000 presets whose favourites text ends in 200,000 junk lines. */
void presetCountsAndJunk (benchmark::internal::Benchmark* b)
{
    presetCounts (b);
    b->Args ({ manyPresets, 200000 });
}

// Construction and the first preparation, as a host makes an instance. (Construction reads the
// whole settings file through JUCE, junk and all.)
void BM_PresetInstanceCreation (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));

    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto processor = std::make_unique<KestroveProcessor>();
        processor->prepareToPlay (48000.0, 512);
        state.SetIterationTime (secondsSince (start));
        benchmark::DoNotOptimize (processor.get());
    }
}
BENCHMARK (BM_PresetInstanceCreation)->Apply (presetCountsAndJunk);

// The lists asked for the first time (the editor opens): the folders are listed and the
// favourites read.
void BM_PresetFirstListing (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));

    for (auto _ : state)
    {
        auto processor = std::make_unique<KestroveProcessor>();
        processor->prepareToPlay (48000.0, 512);

        const auto start = Clock::now();
        auto list = processor->presetManager->getFilteredPresets();
        state.SetIterationTime (secondsSince (start));
        benchmark::DoNotOptimize (list.data());
    }
}
BENCHMARK (BM_PresetFirstListing)->Apply (presetCountsAndJunk)->Iterations (20);

void BM_PresetSaveOver (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& manager = *processor.presetManager;
    manager.savePreset ("Bench Save", {});
    auto* tune = processor.parameterState.getParameter ("KickTune");
    float value = 0.0f;

    for (auto _ : state)
    {
        value = value > 0.9f ? 0.1f : value + 0.01f;
        tune->setValueNotifyingHost (value);

        const auto start = Clock::now();
        manager.savePreset ("Bench Save", {});
        state.SetIterationTime (secondsSince (start));
    }
}
BENCHMARK (BM_PresetSaveOver)->Apply (presetCounts);

void BM_PresetSaveNew (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& manager = *processor.presetManager;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        manager.savePreset ("Bench New", {});
        state.SetIterationTime (secondsSince (start));

        manager.deletePreset (manager.getLoadedPreset());
    }
}
BENCHMARK (BM_PresetSaveNew)->Apply (presetCounts);

void BM_PresetDelete (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& manager = *processor.presetManager;

    for (auto _ : state)
    {
        manager.savePreset ("Bench New", {});
        auto* saved = manager.getLoadedPreset();

        const auto start = Clock::now();
        manager.deletePreset (saved);
        state.SetIterationTime (secondsSince (start));
    }
}
BENCHMARK (BM_PresetDelete)->Apply (presetCounts);

// A star toggled in the browser: the stored favourites read, the preset's line added or removed
// and the text written back, under the lock that every instance takes.
void BM_PresetFavouriteToggled (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& manager = *processor.presetManager;
    auto* preset = manager.getPresets().back();
    const bool wasFavourite = preset->favourite.load();

    for (auto _ : state)
    {
        preset->setFavourite (! preset->favourite.load());

        const auto start = Clock::now();
        manager.saveFavourites();
        state.SetIterationTime (secondsSince (start));
    }

    // The home serves the later benchmarks too.
    preset->setFavourite (wasFavourite);
    manager.saveFavourites();
}
BENCHMARK (BM_PresetFavouriteToggled)->Apply (presetCountsAndJunk);

// The editor, on opening the browser, has the favourites read again and takes the filtered list.
// Nothing changed in the settings folder for a while, as a browser usually finds it (in the
// seconds after a change the folder is listed again).
void BM_PresetBrowserOpeningInTheManager (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));
    KestroveProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.settingsFile->getLocation().getParentDirectory().setLastModificationTime (juce::Time::getCurrentTime()
                                                                                      - juce::RelativeTime::minutes (1));

    for (auto _ : state)
    {
        const auto start = Clock::now();
        processor.loadFavourites();
        auto list = processor.presetManager->getFilteredPresets();
        state.SetIterationTime (secondsSince (start));
        benchmark::DoNotOptimize (list.data());
    }
}
BENCHMARK (BM_PresetBrowserOpeningInTheManager)->Apply (presetCountsAndJunk);

// The first preparation, where the favourites used to be read first. Each iteration builds a
// processor first, untimed: a fixed count keeps the run short.
void BM_PresetFirstPreparation (benchmark::State& state)
{
    const ScopedPresetHome home (homeFor (state));

    for (auto _ : state)
    {
        auto processor = std::make_unique<KestroveProcessor>();

        const auto start = Clock::now();
        processor->prepareToPlay (48000.0, 512);
        state.SetIterationTime (secondsSince (start));
    }
}
BENCHMARK (BM_PresetFirstPreparation)->Apply (presetCountsAndJunk)->Iterations (20);
} // namespace

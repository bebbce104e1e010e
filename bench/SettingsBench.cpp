#include "PresetHomes.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

// A new instance, prepared, and its first listing (the editor opens: the favourites are read), over
// favourites at the settings file's content bound (4 MB of lines, about 0.6 MB
// on disk): the lines in the settings file itself, against the same lines in pending changes beside
// it (1, 4, 16 or 64 files), which the instance folds into the file as it starts, or, while another
// process holds the file's lock, applies on top of it. Each iteration lays the files out afresh,
// untimed. The time is the thread's processor time, as in PresetBench.cpp.

namespace
{
using namespace presetbench;

double threadSeconds()
{
    timespec t {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

juce::File settingsFile()
{
    return SettingsFile::defaultLocation();
}

/** Lines that fill count files' "favoritesAdded" to the content bound together. */
std::vector<juce::String> linesAtTheBound (int files)
{
    // The content of one pending change: its count, its two keys and their zero bytes.
    constexpr juce::int64 bound = 4 * 1024 * 1024;
    const juce::int64 overhead = 4 + (juce::int64) (sizeof ("favoritesAdded") + sizeof ("favoritesRemoved")) + 2;
    const auto budget = bound / files - overhead;
    std::vector<juce::String> texts;
    int line = 0;

    for (int f = 0; f < files; ++f)
    {
        juce::MemoryOutputStream text;

        for (;;)
        {
            const auto next = "USER/PRESET " + juce::String (line).paddedLeft ('0', 7) + "\n";

            if ((juce::int64) (text.getDataSize() + next.getNumBytesAsUTF8()) > budget)
                break;

            text << next;
            ++line;
        }

        texts.push_back (text.toString());
    }

    return texts;
}

void writeProperties (const juce::File& file, const juce::StringPairArray& values)
{
    file.getParentDirectory().createDirectory();
    auto options = SettingsFile::juceOptions();
    juce::PropertiesFile properties (file, options);

    for (const auto& key : values.getAllKeys())
        properties.setValue (key, values[key]);

    properties.save();
}

/** The settings folder as the case lays it out: the lines in the file (files 0) or in that many
    pending changes beside a file without favourites; the file with "appName" or without it (as an
    earlier version left it: the instance writes it). */
void layOut (int files, bool withAppName)
{
    static std::map<int, std::vector<juce::String>> made;
    auto& texts = made[juce::jmax (files, 1)];

    if (texts.empty())
        texts = linesAtTheBound (juce::jmax (files, 1));

    const auto file = settingsFile();
    file.getParentDirectory().deleteRecursively();
    juce::StringPairArray values;
    if (withAppName)
        values.set ("appName", JucePlugin_Name);

    values.set ("favorites", files == 0 ? texts.front() : juce::String());
    writeProperties (file, values);

    for (int i = 0; i < files; ++i)
    {
        juce::StringPairArray pending;
        pending.set ("favoritesAdded", texts[(size_t) i]);
        pending.set ("favoritesRemoved", {});
        writeProperties (file.getSiblingFile (file.getFileName() + ".pending-" + juce::String (i + 1)), pending);
    }

    // As files that waited are: the folder not changed for a while.
    file.getParentDirectory().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1));
}

/** The settings file's lock held as another process holds it: on a description of its own. */
class LockHeld
{
public:
    LockHeld()
    {
        const auto lockFile = settingsFile().getSiblingFile (settingsFile().getFileName() + ".lock");
        descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);

        if (descriptor >= 0)
            ::flock (descriptor, LOCK_EX);
    }

    ~LockHeld()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

private:
    int descriptor = -1;
};

// Arguments: the number of pending files (0: the lines in the settings file); whether another
// process holds the lock (1: the instance applies the pending changes as it reads, and writes
// nothing) or not (0: it folds them into the file, which it writes); whether the file holds
// "appName" (1) or not (0: the instance writes it, so the settings file is written too).
void BM_SettingsInstanceCreation (benchmark::State& state)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("settings-bench");
    home.createDirectory();
    const ScopedPresetHome scoped (home);
    const auto files = (int) state.range (0);

    for (auto _ : state)
    {
        layOut (files, state.range (2) != 0);
        std::unique_ptr<LockHeld> lock;

        if (state.range (1) != 0)
            lock = std::make_unique<LockHeld>();

        const auto start = threadSeconds();
        auto processor = std::make_unique<KestroveProcessor>();
        processor->prepareToPlay (48000.0, 512);
        auto list = processor->presetManager->getFilteredPresets();
        state.SetIterationTime (threadSeconds() - start);
        benchmark::DoNotOptimize (list.data());
    }
}
BENCHMARK (BM_SettingsInstanceCreation)
    ->ArgsProduct ({ { 0, 1, 4, 64 }, { 1, 0 }, { 1, 0 } })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (10);

//==============================================================================
// Pending changes at the bound against the same lines in the settings file, measured in pairs: each
// round lays out and times a new instance over the settings file that holds the lines (the base),
// and one over pending changes beside a file without favourites (the case), in an order that
// alternates from round to round, so that a machine whose load drifts touches both alike. The case
// has one pending change at the content bound, or sixteen, each at the bound (the first is applied;
// the second would pass the bound of all of them together, and it and every later one are set
// aside); with the lock free the instance folds them into the file and writes it durably as it
// starts, with the lock held by another process it applies them as it reads (the reading alone).
// Reported: the median of the rounds' ratios (case over base) with their least and greatest, the
// ratio of the two medians, each side's median in ms, and the same ratio of wall-clock times (the
// durable write's waits for the disk included).

/** A settings file's bytes as JUCE writes them. */
juce::MemoryBlock bytesAsJuceWritesThem (const juce::StringPairArray& values)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("settings-bench-scratch.settings");
    scratch.deleteFile();
    writeProperties (scratch, values);
    juce::MemoryBlock bytes;
    scratch.loadFileAsData (bytes);
    scratch.deleteFile();
    return bytes;
}

struct Layouts
{
    juce::MemoryBlock fileWithTheLines, fileWithoutFavourites, pendingWithTheLines;
};

const Layouts& layouts()
{
    static const Layouts made = []
    {
        const auto lines = linesAtTheBound (1).front();
        Layouts l;
        juce::StringPairArray values;
        values.set ("appName", JucePlugin_Name);
        values.set ("favorites", lines);
        l.fileWithTheLines = bytesAsJuceWritesThem (values);
        values.set ("favorites", {});
        l.fileWithoutFavourites = bytesAsJuceWritesThem (values);
        juce::StringPairArray pending;
        pending.set ("favoritesAdded", lines);
        pending.set ("favoritesRemoved", {});
        l.pendingWithTheLines = bytesAsJuceWritesThem (pending);
        return l;
    }();

    return made;
}

/** The base (no pending files: the lines in the file) or the case (that many pending files, each
    with the lines, beside a file without favourites), as files that waited a while. */
void layOutPaired (int pendingFiles)
{
    const auto file = settingsFile();
    file.getParentDirectory().deleteRecursively();
    file.getParentDirectory().createDirectory();
    file.replaceWithData (pendingFiles == 0 ? layouts().fileWithTheLines.getData() : layouts().fileWithoutFavourites.getData(),
                          pendingFiles == 0 ? layouts().fileWithTheLines.getSize() : layouts().fileWithoutFavourites.getSize());

    for (int i = 0; i < pendingFiles; ++i)
        file.getSiblingFile (file.getFileName() + ".pending-" + juce::String (i + 1))
            .replaceWithData (layouts().pendingWithTheLines.getData(), layouts().pendingWithTheLines.getSize());

    file.getParentDirectory().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1));

    // On the disk, as files that waited are: a durable write's wait for its folder is not also a
    // wait for these files' data.
    if (const int folder = ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
    {
        ::syncfs (folder);
        ::close (folder);
    }
}

struct Timed
{
    double cpu = 0.0, wall = 0.0;
};

/** A new instance, prepared, and its first listing, as BM_SettingsInstanceCreation times it. */
Timed timeNewInstance (int pendingFiles, bool lockHeld)
{
    layOutPaired (pendingFiles);
    std::unique_ptr<LockHeld> lock;

    if (lockHeld)
        lock = std::make_unique<LockHeld>();

    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    const auto start = threadSeconds();
    auto processor = std::make_unique<KestroveProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto list = processor->presetManager->getFilteredPresets();
    Timed timed { threadSeconds() - start, (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001 };
    benchmark::DoNotOptimize (list.data());
    return timed;
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// Arguments: the pending files of the case (1 or 16), and whether another process holds the lock.
void BM_SettingsPendingAtTheBoundPaired (benchmark::State& state)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("settings-bench");
    home.createDirectory();
    const ScopedPresetHome scoped (home);
    const auto pendingFiles = (int) state.range (0);
    const bool lockHeld = state.range (1) != 0;
    std::vector<double> base, cases, ratios, wallRatios;
    int round = 0;

    for (auto _ : state)
    {
        Timed baseTime, caseTime;

        if (round++ % 2 == 0)
        {
            baseTime = timeNewInstance (0, false);
            caseTime = timeNewInstance (pendingFiles, lockHeld);
        }
        else
        {
            caseTime = timeNewInstance (pendingFiles, lockHeld);
            baseTime = timeNewInstance (0, false);
        }

        state.SetIterationTime (caseTime.cpu);
        base.push_back (baseTime.cpu);
        cases.push_back (caseTime.cpu);
        ratios.push_back (caseTime.cpu / baseTime.cpu);
        wallRatios.push_back (caseTime.wall / baseTime.wall);
    }

    state.counters["ratio"] = medianOf (ratios);
    state.counters["ratio_least"] = *std::min_element (ratios.begin(), ratios.end());
    state.counters["ratio_most"] = *std::max_element (ratios.begin(), ratios.end());
    state.counters["ratio_of_medians"] = medianOf (cases) / medianOf (base);
    state.counters["base_ms"] = medianOf (base) * 1000.0;
    state.counters["case_ms"] = medianOf (cases) * 1000.0;
    state.counters["wall_ratio"] = medianOf (wallRatios);
}
BENCHMARK (BM_SettingsPendingAtTheBoundPaired)
    ->ArgNames ({ "pending", "lockHeld" })
    ->Args ({ 1, 0 })
    ->Args ({ 16, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 16, 1 })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (9);
} // namespace

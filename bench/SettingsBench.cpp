#include "PresetHomes.h"

#include <benchmark/benchmark.h>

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
} // namespace

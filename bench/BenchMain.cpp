// kestrove_bench's main: the processor benchmarks construct processors, and every processor
// creates the preset folders and the settings file under HOME. A temporary home of its own keeps
// the user's real presets and favourites out of reach; it is deleted afterwards.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main (int argc, char** argv)
{
    char pattern[] = "/tmp/kestrove-bench-XXXXXX";
    const char* home = ::mkdtemp (pattern);

    if (home == nullptr)
        return 1;

    const std::string folder (home);
    ::setenv ("HOME", folder.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    ::setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
    ::setenv ("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);

    benchmark::Initialize (&argc, argv);
    int result = 1;

    if (! benchmark::ReportUnrecognizedArguments (argc, argv))
    {
        benchmark::RunSpecifiedBenchmarks();
        result = 0;
    }

    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
    return result;
}

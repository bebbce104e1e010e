// kestrove_bench's main: the benchmarks run in a temporary home of their own.

#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    const TemporaryHome home;

    if (! home.isValid())
        return 1;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#!/usr/bin/env bash
# Installs what is missing, builds everything (plug-in, tests, test host, benchmarks) and runs
# every test with ctest; then builds the plug-in, the unit tests and the host tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs those and the UI tests.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" test

# Each build folder is configured once: it reconfigures itself when the project changes, and a
# forced configure would make JUCE regenerate the embedded resources and relink.
configure() {
    local folder="$1"
    shift
    if [ ! -f "$folder/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    fi
}

build="$root/build/test"
configure "$build" -DKESTROVE_BUILD_TESTS=ON -DKESTROVE_BUILD_BENCHMARKS=ON -DKESTROVE_SANITIZE=OFF
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# Memory errors in the real bundle, the engine and the editor: the same tests on a sanitized build
# (Ardour cannot load a sanitized bundle, so its test runs only above).
asan="$root/build/asan"
configure "$asan" -DKESTROVE_BUILD_TESTS=ON -DKESTROVE_BUILD_BENCHMARKS=OFF -DKESTROVE_SANITIZE=ON
cmake --build "$asan" -j "$jobs"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L "unit|host|ui"

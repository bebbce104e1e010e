#!/usr/bin/env bash
# Installs what is missing, builds everything (plug-in, tests, test host, benchmarks) and runs
# every test with ctest.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" test

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTROVE_BUILD_TESTS=ON -DKESTROVE_BUILD_BENCHMARKS=ON
cmake --build "$build" -j "$jobs"

ctest --test-dir "$build" --output-on-failure -j "$jobs"

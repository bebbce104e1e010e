#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three stages:
#   1. release: everything (plug-in, tests, test host, benchmarks), every test with ctest;
#   2. asan:    a debug build (JUCE's assertions and leak checks on) with AddressSanitizer and
#               UndefinedBehaviorSanitizer: the unit, host, UI and stress tests again;
#   3. tsan:    a debug build with ThreadSanitizer of the bundle, the test host and the concurrency
#               stress only, which must report no race.
# Usage: test.sh [stage ...]   (default: all three, in this order)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
    stages=(release asan tsan)
fi

"$root/scripts/install-deps.sh" test

# A build folder is configured when it has no generated build files (also after a configure that
# failed) or when it was configured with other settings; otherwise it reconfigures itself when
# the project changes, and a forced configure would make JUCE regenerate the embedded resources.
configure() {
    local folder="$1"
    shift
    local needed=0
    if [ ! -f "$folder/build.ninja" ] || [ ! -f "$folder/CMakeCache.txt" ]; then
        needed=1
    else
        local setting
        for setting in "$@"; do
            local key="${setting#-D}"
            local value="${key#*=}"
            key="${key%%=*}"
            if ! grep -qxF -e "$key:STRING=$value" -e "$key:BOOL=$value" -e "$key:UNINITIALIZED=$value" \
                    "$folder/CMakeCache.txt"; then
                needed=1
            fi
        done
    fi
    if [ "$needed" -eq 1 ]; then
        cmake -S "$root" -B "$folder" -G Ninja "$@"
    fi
}

# Debug builds for the sanitizers: JUCE_DEBUG (jassert, leak detector) on, optimised enough to run
# the tests in reasonable time; line tables only (-g1), which the reports need, build in half the
# time of full debug information.
debug_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1")

timings=()
run_stage() {
    local stage="$1"
    local start=$SECONDS
    echo "==== stage $stage"

    case "$stage" in
        release)
            local build="$root/build/test"
            configure "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVE_BUILD_TESTS=ON \
                -DKESTROVE_BUILD_BENCHMARKS=ON -DKESTROVE_SANITIZE=OFF
            cmake --build "$build" -j "$jobs"
            ctest --test-dir "$build" --output-on-failure -j "$jobs"
            ;;
        asan)
            # Memory errors, undefined behaviour, failed assertions and leaks in the real bundle,
            # the engine and the editor (Ardour cannot load a sanitized bundle: its test runs only
            # above).
            local build="$root/build/asan"
            configure "$build" "${debug_flags[@]}" -DKESTROVE_BUILD_TESTS=ON \
                -DKESTROVE_BUILD_BENCHMARKS=OFF -DKESTROVE_SANITIZE=address
            cmake --build "$build" -j "$jobs"
            ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
                ctest --test-dir "$build" --output-on-failure -j "$jobs" -L "unit|host|ui|stress"
            ;;
        tsan)
            # Races between the audio thread, the host's threads and JUCE's message thread.
            local build="$root/build/tsan"
            configure "$build" "${debug_flags[@]}" -DKESTROVE_BUILD_TESTS=ON \
                -DKESTROVE_BUILD_BENCHMARKS=OFF -DKESTROVE_SANITIZE=thread
            cmake --build "$build" -j "$jobs" --target kestrove_stress kestrove_stress_inprocess
            ctest --test-dir "$build" --output-on-failure -L stress
            ;;
        *)
            echo "unknown stage $stage (release, asan, tsan)" >&2
            exit 2
            ;;
    esac

    timings+=("$stage: $((SECONDS - start)) s")
}

for stage in "${stages[@]}"; do
    run_stage "$stage"
done

echo "==== every stage passed"
printf '  %s\n' "${timings[@]}"

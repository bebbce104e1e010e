#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three stages:
#   1. release: everything (plug-in, tests, test host, benchmarks), every test with ctest;
#   2. asan:    a debug build (JUCE's assertions and leak checks on) with AddressSanitizer and
#               UndefinedBehaviorSanitizer: the unit, host, UI and stress tests again;
#   3. tsan:    a debug build with ThreadSanitizer of the bundle, the test host and the concurrency
#               stress only, which must report no race.
# Usage: test.sh [stage ...]   (default: all three, in this order)
# Every stage runs even when an earlier one failed; the run ends with one line per stage and exits
# non-zero when any stage failed. KESTROVE_JOBS caps the parallel jobs (default: every core).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KESTROVE_JOBS:-$(nproc)}"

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

# One stage; the run below starts each in a process of its own (--stage), so that a failure ends
# that stage only.
run_stage() {
    local stage="$1"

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
            cmake --build "$build" -j "$jobs" --target kestrove_stress kestrove_stress_inprocess kestrove_message_lock
            ctest --test-dir "$build" --output-on-failure -L stress
            ;;
    esac
}

if [ "${1:-}" = "--stage" ]; then
    run_stage "$2"
    exit 0
fi

stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
    stages=(release asan tsan)
fi

for stage in "${stages[@]}"; do
    case "$stage" in
        release|asan|tsan) ;;
        *) echo "unknown stage $stage (release, asan, tsan)" >&2; exit 2 ;;
    esac
done

"$root/scripts/install-deps.sh" test

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
summary=()
failed=0

for stage in "${stages[@]}"; do
    echo "==== stage $stage"
    start=$SECONDS
    status=passed
    # ctest's output goes to the terminal and to the stage's log, which gives the summary its count.
    "$root/scripts/test.sh" --stage "$stage" 2>&1 | tee "$logs/$stage.log" || status=failed
    minutes="$(awk -v s=$((SECONDS - start)) 'BEGIN { printf "%.1f", s / 60 }')"
    # ctest's own count, e.g. "100% tests passed, 0 tests failed out of 649".
    tests="$(grep -oE 'tests failed out of [0-9]+' "$logs/$stage.log" | tail -n 1 | grep -oE '[0-9]+$' || true)"
    if [ "$status" = failed ]; then
        failed=1
    fi
    summary+=("$(printf '%-8s %-7s %5s tests  %5s min' "$stage" "$status" "${tests:-0}" "$minutes")")
done

echo "==== summary"
printf '%s\n' "${summary[@]}"
exit "$failed"

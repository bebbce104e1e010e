#!/usr/bin/env bash
# Runs a UI test command on an Xvfb display (1280x1024x24). Listing the tests needs no display.
# When ctest's shared server (xvfb-server.sh) is up, its display is used; otherwise a private
# server is started for this command only (Xvfb picks a free display number itself, so many of
# these run side by side).
set -euo pipefail

# Runs the command and waits for it; one that still runs after KESTROVE_HANG_SECONDS (240, under
# ctest's 300) has its threads' stacks, and its children's, printed before it is ended, so a hang
# that a loaded machine shows once says where it was.
run_watched() {
    "$@" &
    local command=$! limit="${KESTROVE_HANG_SECONDS:-240}" tenths=0 status=0
    while kill -0 "$command" 2> /dev/null && [ "$tenths" -lt $((limit * 10)) ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    if kill -0 "$command" 2> /dev/null; then
        echo "Still running after ${limit} s: $*" >&2
        for pid in "$command" $(pgrep -P "$command" || true); do
            echo "---- process $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null || true)" >&2
            if command -v gdb > /dev/null; then
                gdb -p "$pid" -batch -ex "thread apply all bt" < /dev/null >&2 2>&1 || true
            fi
        done
        kill -KILL "$command" 2> /dev/null || true
    fi
    wait "$command" || status=$?
    return "$status"
}

for argument in "$@"; do
    if [ "$argument" = "--gtest_list_tests" ]; then
        exec "$@"
    fi
done

shared="$(dirname "$1")/xvfb.display"
if [ -f "$shared" ] && read -r number pid < "$shared" && kill -0 "$pid" 2> /dev/null; then
    export DISPLAY=":$number"
    run_watched "$@"
    exit
fi

fifo_folder="$(mktemp -d)"
mkfifo "$fifo_folder/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3> "$fifo_folder/display" 2> "$fifo_folder/xvfb.log" &
xvfb=$!
cleanup() {
    kill "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
    rm -rf "$fifo_folder"
}
trap cleanup EXIT

if ! read -r -t 20 number < "$fifo_folder/display"; then
    echo "Xvfb did not start:" >&2
    cat "$fifo_folder/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$number"
run_watched "$@"

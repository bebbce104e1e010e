#!/usr/bin/env bash
# Runs a UI test command on a private Xvfb display (1280x1024x24), started for this command only.
# Listing the tests needs no display. Xvfb chooses a free display number itself (-displayfd), so
# many of these run side by side.
set -euo pipefail

for argument in "$@"; do
    if [ "$argument" = "--gtest_list_tests" ]; then
        exec "$@"
    fi
done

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
"$@"

#!/usr/bin/env bash
# Runs a UI test command on an Xvfb display (1280x1024x24). Listing the tests needs no display.
# When ctest's shared server (xvfb-server.sh) is up, its display is used; otherwise a private
# server is started for this command only (Xvfb picks a free display number itself, so many of
# these run side by side).
set -euo pipefail

for argument in "$@"; do
    if [ "$argument" = "--gtest_list_tests" ]; then
        exec "$@"
    fi
done

shared="$(dirname "$1")/xvfb.display"
if [ -f "$shared" ] && read -r number pid < "$shared" && kill -0 "$pid" 2> /dev/null; then
    export DISPLAY=":$number"
    exec "$@"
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
"$@"

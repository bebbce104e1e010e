#!/usr/bin/env bash
# Starts or stops the Xvfb display that a ctest run of the UI tests shares (a ctest fixture), so
# that each test process does not pay for a server of its own.
#   xvfb-server.sh start <file>   writes "<display number> <pid>" to <file> once the server is up
#   xvfb-server.sh stop <file>    stops that server and removes <file>
set -euo pipefail

action="$1"
file="$2"

stop() {
    if [ -f "$file" ]; then
        read -r _ pid < "$file" || true
        [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null || true
        rm -f "$file"
    fi
}

case "$action" in
    start)
        stop
        fifo_folder="$(mktemp -d)"
        trap 'rm -rf "$fifo_folder"' EXIT
        mkfifo "$fifo_folder/display"
        setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
            3> "$fifo_folder/display" > /dev/null 2>&1 < /dev/null &
        pid=$!
        if ! read -r number < <(timeout 20 cat "$fifo_folder/display"); then
            kill "$pid" 2> /dev/null || true
            echo "Xvfb did not start" >&2
            exit 1
        fi
        echo "$number $pid" > "$file"
        echo "display :$number"
        ;;
    stop)
        stop
        ;;
    *)
        echo "usage: $0 start|stop <file>" >&2
        exit 2
        ;;
esac

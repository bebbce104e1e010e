#!/usr/bin/env bash
# Installs the Debian packages that are missing. Usage: install-deps.sh build|test
set -euo pipefail

# patch: the build applies cmake/patches/ to a copy of JUCE's VST3 client.
packages=(build-essential cmake ninja-build pkg-config python3 patch juce-modules-source)
# System codecs for reading FLAC and Ogg Vorbis files (Debian's JUCE lacks its bundled ones).
packages+=(libflac-dev libvorbis-dev libogg-dev)

if [ "${1:-build}" = "test" ]; then
    # gdb: a crash of Ardour in the host test is told apart by its backtrace. strace: a host test
    # traces the settings file's durable write.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool ardour gdb strace)
    # The system typefaces the editor draws what Oswald lacks with: symbols (DejaVu Sans) and
    # CJK (Droid Sans Fallback).
    packages+=(fonts-dejavu-core fonts-droid-fallback)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# Another package manager may hold dpkg's or apt's locks (a fresh machine runs its unattended
# upgrades just after boot): wait for it, up to a bound, instead of failing at once.
lock_seconds=$((15 * 60))
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
deadline=$((SECONDS + lock_seconds))

# The first lock file that a process holds, from the kernel's table of locks (/proc/locks names
# each locked file by device and inode); nothing when none is held.
held_lock() {
    local file inode
    for file in "${lock_files[@]}"; do
        inode="$(stat -c %i "$file" 2>/dev/null)" || continue
        if grep -qE ":${inode} " /proc/locks 2>/dev/null; then
            echo "$file"
            return
        fi
    done
}

wait_for_package_manager() {
    local told="" file
    while file="$(held_lock)" && [ -n "$file" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "Another package manager still holds $file after $((lock_seconds / 60)) minutes; giving up." >&2
            return 1
        fi
        if [ -z "$told" ]; then
            echo "Waiting for another package manager to finish (it holds $file), up to $((lock_seconds / 60)) minutes..."
            told=1
        fi
        sleep 2
    done
}

# apt-get, once no other package manager holds a lock; again when one took a lock in between.
apt_get() {
    local log status
    log="$(mktemp)"
    while :; do
        wait_for_package_manager || { rm -f "$log"; return 1; }
        status=0
        $sudo apt-get -o "DPkg::Lock::Timeout=60" "$@" 2>&1 | tee "$log" || status=$?
        if [ "$status" -eq 0 ] || [ "$SECONDS" -ge "$deadline" ] || ! grep -qE 'Could not get lock|Unable to lock' "$log"; then
            rm -f "$log"
            return "$status"
        fi
    done
}

export DEBIAN_FRONTEND=noninteractive
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that are missing. Usage: install-deps.sh build|test
set -euo pipefail

# patch: the build applies cmake/patches/ to a copy of JUCE's VST3 client.
packages=(build-essential cmake ninja-build pkg-config python3 patch juce-modules-source)
# System codecs for reading FLAC and Ogg Vorbis files (Debian's JUCE lacks its bundled ones).
packages+=(libflac-dev libvorbis-dev libogg-dev)

if [ "${1:-build}" = "test" ]; then
    # gdb: a crash of Ardour in the host test is told apart by its backtrace.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool ardour gdb)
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

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Builds the VST3 module in Release and installs it into ~/.vst3.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" build

# Configure when the folder has no generated build files (a first run, or one whose configure
# failed); otherwise the build folder reconfigures itself when the project changes, and a forced
# configure would make JUCE regenerate the embedded resources and relink.
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKESTROVE_BUILD_TESTS=OFF -DKESTROVE_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --target Kestrove_VST3 -j "$jobs"

# The bundle is named after the product (plugin/CMakeLists.txt).
artefacts="$build/plugin/Kestrove_artefacts/Release/VST3"
bundle="$(find "$artefacts" -mindepth 1 -maxdepth 1 -name '*.vst3' -print -quit)"
if [ -z "$bundle" ]; then
    echo "no VST3 bundle in $artefacts" >&2
    exit 1
fi

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/$(basename "$bundle")"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/$(basename "$bundle")"

#!/usr/bin/env bash
# Builds the VST3 module in Release and installs it into ~/.vst3.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" build

# Configure once: the build folder reconfigures itself when the project changes, and a forced
# configure would make JUCE regenerate the embedded resources and relink.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKESTROVE_BUILD_TESTS=OFF -DKESTROVE_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --target Kestrove_VST3 -j "$jobs"

bundle="$build/plugin/Kestrove_artefacts/Release/VST3/TAMREL Kestrove.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/TAMREL Kestrove.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/TAMREL Kestrove.vst3"

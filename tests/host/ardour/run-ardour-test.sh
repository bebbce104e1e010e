#!/usr/bin/env bash
# Runs Debian's Ardour headless as a second, independent VST3 host for the bundle.
# Usage: run-ardour-test.sh <bundle> <work folder>
# Exits 77 (skipped) when Ardour is not installed.
set -euo pipefail

bundle="$1"
work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
name="TAMREL Kestrove"
preset_id="3f4e5a6b-7c8d-4e9f-a0b1-c2d3e4f5a6b7"
ardour_lib=/usr/lib/ardour7
scanner="$ardour_lib/ardour-vst3-scanner"

if ! command -v ardour7-lua > /dev/null || [ ! -x "$scanner" ]; then
    echo "Ardour 7 is not installed (apt-get install ardour); skipping"
    exit 77
fi

if [ ! -d "$bundle" ]; then
    echo "no bundle at $bundle"
    exit 1
fi

# A fresh home, configuration and cache for every run: Ardour keeps a plug-in cache and the
# plug-in its settings, and neither may come from an earlier run or reach the real home.
rm -rf "$work"
mkdir -p "$work/home/.vst3" "$work/config/ardour7/export" "$work/cache" "$work/export"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
unset DISPLAY WAYLAND_DISPLAY

# Ardour ignores a scan that is not newer than the module, so the copy is dated in the past.
cp -R "$bundle" "$HOME/.vst3/"
copy="$HOME/.vst3/$(basename "$bundle")"
find "$copy" -exec touch -h -d "1 minute ago" {} +

echo "== scan"
LD_LIBRARY_PATH="$ardour_lib" "$scanner" -f -v "$copy"

cache_file="$(find "$XDG_CACHE_HOME/ardour7" -name '*.v3i' | head -n 1)"
if [ -z "$cache_file" ]; then
    echo "FAILED: the scanner wrote no cache entry"
    exit 1
fi

for attribute in "name=\"$name\"" 'vendor="TAMREL"' 'category="Fx"' 'version="1.1.1"' \
                 'n_inputs="2"' 'n_outputs="2"' 'n_aux_outputs="2"' 'n_midi_inputs="1"' 'n_midi_outputs="0"'; do
    if ! grep -qF "$attribute" "$cache_file"; then
        echo "FAILED: the scan does not report $attribute"
        exit 1
    fi
done
echo "ok: the scan reports the plug-in's name, vendor, category, version, buses and MIDI"

# A 32-bit float WAV export preset (Ardour's own "BWAV 32float Export" format, no normalising).
cat > "$XDG_CONFIG_HOME/ardour7/export/kestrove-float.preset" <<PRESET
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset_id" name="Kestrove test: WAV float">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
PRESET

# Ardour 7.3 headless now and then aborts or crashes in its own export teardown (a bad free in
# ExportFormatSpecification's destructor on the engine thread; valgrind finds no bad access in
# the plug-in). Such a crash is tried again twice; any other failure, or three crashes, fails.
for step in create reload; do
    for attempt in 1 2 3; do
        echo "== session: $step (attempt $attempt)"
        if [ "$step" = create ]; then
            rm -rf "$work/session" "$work/export"
            mkdir -p "$work/export"
        fi
        set +e
        timeout 120 ardour7-lua "$here/session.lua" "$step" "$work" "$name" "$preset_id" 2>&1 | tee "$work/$step.log"
        status=${PIPESTATUS[0]}
        set -e
        if [ "$status" -eq 0 ] && grep -q "ardour step $step finished" "$work/$step.log"; then
            break
        fi
        if { [ "$status" -ne 134 ] && [ "$status" -ne 139 ]; } || [ "$attempt" -eq 3 ]; then
            echo "FAILED: Ardour step $step (exit status $status)"
            exit 1
        fi
        echo "Ardour aborted (status $status); trying the step again"
    done
done

if ! grep -qF "$name" "$work/session/kestrove.ardour"; then
    echo "FAILED: the saved session does not hold the plug-in"
    exit 1
fi
echo "ok: the saved session holds the plug-in"

echo "== exported audio"
audio_ok=1
for file in first reloaded; do
    python3 "$here/check_export.py" "$work/export/$file.wav" 2 48000 48000 || audio_ok=0
done

# In the reloaded session, whatever the plug-in leaves unwritten on "Output 2" would reach the
# exported master as garbage and NaN on the right channel.
if [ "$audio_ok" -eq 0 ]; then
    echo "FAILED: exported audio"
    exit 1
fi

echo "ardour host test passed"

#!/usr/bin/env bash
# Runs Debian's Ardour headless as a second, independent VST3 host for the bundle.
# Usage: run-ardour-test.sh <bundle> <work folder prefix> <plug-in name> <vendor> <version>
# Exits 77 (skipped) when Ardour is not installed.
set -euo pipefail

bundle="$1"
work_prefix="$2"
name="$3"
vendor="$4"
version="$5"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
preset_id="3f4e5a6b-7c8d-4e9f-a0b1-c2d3e4f5a6b7"
ardour_lib=/usr/lib/ardour7
ardour_data=/usr/share/ardour7
scanner="$ardour_lib/ardour-vst3-scanner"
session_tool="$ardour_lib/luasession"

# Each run of a session step may take this long; with the retries below, the worst case stays
# inside the test's time-out (600 s): 2 steps x 3 attempts x 90 s, plus the scan.
step_timeout=90
attempts=3

if [ ! -x "$session_tool" ] || [ ! -x "$scanner" ]; then
    echo "Ardour 7 is not installed (apt-get install ardour); skipping"
    exit 77
fi

if [ ! -d "$bundle" ]; then
    echo "no bundle at $bundle"
    exit 1
fi

# A fresh home, configuration and cache for every run, in a folder no other run shares: Ardour
# keeps a plug-in cache and the plug-in its settings, and neither may come from an earlier or a
# simultaneous run or reach the real home. A failed run's folder stays for reading.
mkdir -p "$(dirname "$work_prefix")"
work="$(mktemp -d "$work_prefix-XXXXXX")"
trap 'status=$?; if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then rm -rf "$work"; else echo "kept $work"; fi' EXIT
mkdir -p "$work/home/.vst3" "$work/config/ardour7/export" "$work/cache" "$work/data" "$work/export"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
# Headless: without DISPLAY, the plug-in's JUCE would try the X server ":0.0", whatever runs
# there, and Xlib ends the process when that server goes; this display has no server.
export DISPLAY=:65535
unset WAYLAND_DISPLAY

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

for attribute in "name=\"$name\"" "vendor=\"$vendor\"" 'category="Fx"' "version=\"$version\"" \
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

# Ardour's own data, with only the export format the preset uses: Ardour 7.3 drops the formats it
# cannot encode (MP3) through a bad free that now and then aborts it while the export is set up.
mkdir -p "$work/ardour-data/export"
for entry in "$ardour_data"/*; do
    [ "$(basename "$entry")" = export ] || ln -s "$entry" "$work/ardour-data/"
done
ln -s "$ardour_data/export/BWAV 32float Export.format" "$work/ardour-data/export/"

# One session step in a fresh Ardour process (as ardour7-lua runs it, with the data above), under
# gdb when there is one, so that a crash leaves the backtrace of the thread that crashed.
run_step() {
    local step="$1" log="$2"
    local command=("$session_tool" "$here/session.lua" "$step" "$work" "$name" "$preset_id")
    if command -v gdb > /dev/null; then
        command=(gdb -q -batch -nx -ex "set pagination off" -ex "set confirm off"
                 -ex "handle SIGPIPE SIGUSR1 SIGUSR2 SIG32 SIG33 SIG34 SIG35 nostop noprint pass"
                 -ex run -ex "info threads" -ex bt -ex kill --args "${command[@]}")
    fi
    set +e
    LD_LIBRARY_PATH="$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" ARDOUR_DATA_PATH="$work/ardour-data" \
        ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH="$ardour_lib" VAMP_PATH="$ardour_lib/vamp" \
        timeout "$step_timeout" "${command[@]}" < /dev/null > "$log" 2>&1
    local status=$?
    set -e
    grep -vE '^\[(New Thread|Thread 0x|Inferior)' "$log" || true
    return $status
}

# Ardour 7.3 headless now and then crashes in its own export teardown: when the session closes (a
# double free in PortExportChannel's destructor, reached from ExportProfileManager), or on its
# engine thread as an export ends, freeing the export's formats (ExportHandler::finish_timespan,
# after the last block was written; seen once in a loaded full run, never in 30 runs alone, and
# memcheck finds no bad access of the plug-in's in a whole step). A step is tried again only for
# that: the process died of a signal, the backtrace lies in Ardour's export code with no frame of
# the plug-in, and either every check of the step had passed ("checks passed" printed) or the
# crash is in the export's own end. Anything else (a crash while loading, restoring or processing,
# a crash anywhere in the plug-in, a failed check, a hang, a crash without a backtrace) fails at
# once, and a step tried again must then pass whole.
is_ardour_export_teardown_crash() {
    local step="$1" log="$2"
    grep -qE "received signal SIG(ABRT|SEGV|BUS)" "$log" || return 1
    local trace
    trace="$(sed -n '/received signal SIG/,$p' "$log" | grep -E '^#[0-9]+ ')" || return 1
    ! grep -qF "$(basename "$bundle" .vst3)" <<< "$trace" || return 1
    ! grep -qF "juce::" <<< "$trace" || return 1
    grep -qE 'ARDOUR::(PortExportChannel|ExportChannelConfiguration|ExportProfileManager|ExportFormatSpecification|SimpleExport)' <<< "$trace" || return 1
    grep -q "ardour step $step checks passed" "$log" || grep -qF 'ARDOUR::ExportHandler::finish_timespan' <<< "$trace"
}

retries=0
for step in create reload; do
    for attempt in $(seq 1 "$attempts"); do
        echo "== session: $step (attempt $attempt)"
        if [ "$step" = create ]; then
            rm -rf "$work/session" "$work/export"
            mkdir -p "$work/export"
        fi
        log="$work/$step.log"
        status=0
        run_step "$step" "$log" || status=$?
        if grep -q "ardour step $step finished" "$log" && ! grep -q "received signal SIG" "$log"; then
            break
        fi
        if ! is_ardour_export_teardown_crash "$step" "$log"; then
            echo "FAILED: Ardour step $step (exit status $status)"
            exit 1
        fi
        if [ "$attempt" -eq "$attempts" ]; then
            echo "FAILED: Ardour step $step crashed in its export teardown $attempts times"
            exit 1
        fi
        retries=$((retries + 1))
        echo "Ardour crashed in its own export teardown; trying the step again"
    done
done
echo "Ardour retries: $retries"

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

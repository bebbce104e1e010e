#!/usr/bin/env bash
# Runs the concurrency stress (the command line given) and fails on anything it prints that shows
# a fault: a ThreadSanitizer report, a leaked JUCE object, or a failed JUCE assertion.
#
# Three assertions are expected and ignored. The stress saves and restores the state on a thread
# of its own, as some hosts do, while JUCE (7.0.5) asks for that on the message thread and says
# so: its host's getStateInformation and setStateInformation (juce_VST3PluginFormat.cpp:2974 and
# :2994), its host's restartComponent when the plug-in's client answers a restore from that thread
# (:3635), and the plug-in's client when setState arrives off the host's message thread while an
# editor is open (juce_VST3_Wrapper.cpp:148).
set -uo pipefail

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

failed=0
if [ "$status" -ne 0 ]; then
    echo "FAILED: the stress exited with status $status"
    failed=1
fi
if grep -q "WARNING: ThreadSanitizer" "$log"; then
    echo "FAILED: ThreadSanitizer reported $(grep -c 'WARNING: ThreadSanitizer' "$log") race(s) (above)"
    failed=1
fi
if grep -q "Leaked objects detected" "$log"; then
    echo "FAILED: leaked objects (above)"
    failed=1
fi
# Threads share stderr, so a line may hold the end of another thread's output: take each message.
unexpected="$(grep -oE "JUCE Assertion failure in [^ :]+:[0-9]+" "$log" \
    | grep -vxE "JUCE Assertion failure in (juce_VST3PluginFormat\.cpp:(2974|2994|3635)|juce_VST3_Wrapper\.cpp:148)" || true)"
if [ -n "$unexpected" ]; then
    echo "FAILED: JUCE assertions:"
    echo "$unexpected"
    failed=1
fi
exit "$failed"

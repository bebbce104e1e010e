#pragma once

#include "HostedPlugin.h"

#include <optional>
#include <vector>

namespace testhost
{
/** A parameter value to set, by ID or name. */
struct ParameterSetting
{
    /** The parameter's text ID, VST3 ID or name. */
    juce::String id;

    /** The value, in the given units. */
    double value = 0.0;

    /** Plain (the parameter's own units) or normalised (0...1). */
    ValueUnits units = ValueUnits::plain;
};

/** Changes that take effect from the first block starting at or after a sample position. */
struct TimedChange
{
    /** Absolute sample position. */
    juce::int64 samplePosition = 0;

    /** New tempo (bpm), when given. */
    std::optional<double> bpm;

    /** New play state, when given. */
    std::optional<bool> playing;

    /** New position in quarter notes, when given. */
    std::optional<double> ppqPosition;

    /** Parameter values to set. */
    std::vector<ParameterSetting> parameters;
};

/** A render described in JSON, for the command line and for tests that prefer data to code.

    {
      "sampleRate": 48000, "blockSize": 512,        (or "blockSizes": [512, 0, 1, 4097])
      "seconds": 2.0,                                (or "samples": 96000)
      "tempo": 120, "timeSignature": [4, 4], "startPpq": 0, "playing": true,
      "loop": [0, 4],                                (loop points in quarter notes, loop on)
      "notes": [ { "sample": 0, "velocity": 100, "note": 36, "channel": 1, "length": 2400 } ],
      "parameters": { "KickTune": 50 },              (plain values)
      "normalisedParameters": { "KickTune": 0.5 },
      "bypass": false,
      "input": { "type": "silence" } | { "type": "dc", "level": 0.25 }
             | { "type": "sine", "frequency": 440, "amplitude": 0.5 } | { "type": "wav", "path": "in.wav" },
      "changes": [ { "sample": 48000, "tempo": 90, "playing": false, "ppq": 0,
                     "parameters": { "KickTune": 60 }, "normalisedParameters": { ... } } ]
    }

    Every key is optional. Numbers may also be given as the strings "nan", "inf" and "-inf";
    "tempo": null reports no tempo (in "changes" it changes nothing). A relative WAV path is taken from the scenario's folder.
*/
struct Scenario
{
    /** Sample rate (Hz). */
    double sampleRate = 48000.0;

    /** Host block sizes, used in turn. */
    std::vector<int> blockSizes { 512 };

    /** Samples to render. */
    juce::int64 numSamples = 48000;

    /** The transport at the start. */
    Transport transport;

    /** MIDI notes and other events at absolute positions. */
    std::vector<MidiEvent> midi;

    /** Parameter values set before the render. */
    std::vector<ParameterSetting> parameters;

    /** Changes during the render. */
    std::vector<TimedChange> changes;

    /** Whether the client's bypass is on. */
    bool bypass = false;

    /** The main input. */
    InputSignal input;

    /** The largest block size (the maximum to prepare for). */
    int getMaximumBlockSize() const;
};

/** Reads a scenario from parsed JSON; relative paths are taken from baseFolder. Returns an error
    text, or an empty string on success.
*/
juce::String parseScenario (const juce::var& json, const juce::File& baseFolder, Scenario& scenario);

/** Reads a scenario from a JSON file. Returns an error text, or an empty string on success. */
juce::String loadScenario (const juce::File& file, Scenario& scenario);

/** Applies a scenario's parameters and bypass to a plug-in without preparing or rendering. */
juce::String applyScenarioSettings (HostedPlugin& plugin, const Scenario& scenario);

/** Prepares the plug-in for the scenario, applies its settings and transport and renders it.
    Throws std::runtime_error when a parameter does not exist.
*/
RenderResult renderScenario (HostedPlugin& plugin, const Scenario& scenario);
} // namespace testhost

/*
 * Turns a JSON description into a Scenario and renders it on a HostedPlugin. loadScenario parses a
 * file and hands the result to parseScenario, which resets the scenario to its defaults, reads
 * each key in turn and stops at the first error text; numbers go through readNumber, so strings
 * such as "nan" and "inf" are accepted too. renderScenario prepares the plug-in for the largest
 * block size, applies the up-front parameters and bypass, copies the starting transport into the
 * play head and renders with a beforeBlock callback that applies timed changes as blocks reach
 * them.
 */
#include "Scenario.h"

#include "WavFiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace testhost
{
namespace
{
/** A number, or one of the strings "nan", "inf", "-inf"; empty when neither. */
std::optional<double> readNumber (const juce::var& value)
{
    // Booleans count as numbers too: true reads as 1 and false as 0.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (double) value;

    if (value.isString())
    {
        // Trimmed and lower-cased first, so " NaN " and "INF" are accepted as well.
        const auto text = value.toString().trim().toLowerCase();

        if (text == "nan")
            return std::numeric_limits<double>::quiet_NaN();

        if (text == "inf" || text == "+inf" || text == "infinity")
            return std::numeric_limits<double>::infinity();

        if (text == "-inf" || text == "-infinity")
            return -std::numeric_limits<double>::infinity();

        // The check restricts only the characters, not their order; whatever getDoubleValue makes
        // of such a text is returned.
        if (text.containsOnly ("0123456789+-.e"))
            return text.getDoubleValue();
    }

    // Objects, arrays, void and any other text are no number, so callers fall back to a default or
    // report an error.
    return {};
}

juce::String readParameters (const juce::var& object, ValueUnits units, std::vector<ParameterSetting>& settings)
{
    // A missing key is no error and adds nothing.
    if (object.isVoid())
        return {};

    // Each property is one setting, its name the ID and its value the number; settings are
    // appended, so plain and normalised lists read into one vector keep both.
    auto* dynamic = object.getDynamicObject();

    if (dynamic == nullptr)
        return "parameters must be an object of ID: value";

    for (const auto& property : dynamic->getProperties())
    {
        const auto value = readNumber (property.value);

        // The first non-number stops reading, but settings already appended stay in the vector.
        if (! value)
            return "parameter " + property.name.toString() + " needs a number";

        settings.push_back ({ property.name.toString(), *value, units });
    }

    return {};
}

juce::String readInput (const juce::var& input, const juce::File& baseFolder, InputSignal& signal)
{
    if (input.isVoid())
        return {};

    // A missing type reads as silence, so an empty input object gives silence.
    const auto type = input.getProperty ("type", "silence").toString();

    if (type == "silence")
    {
        signal = InputSignal::silence();
    }
    else if (type == "dc")
    {
        // A level that is no number falls back to 0.5, the same as a missing one.
        signal = InputSignal::dc ((float) readNumber (input.getProperty ("level", 0.5)).value_or (0.5));
    }
    else if (type == "sine")
    {
        signal = InputSignal::sine (readNumber (input.getProperty ("frequency", 440.0)).value_or (440.0),
                                    (float) readNumber (input.getProperty ("amplitude", 0.5)).value_or (0.5));
    }
    else if (type == "wav" || type == "file")
    {
        const auto path = input.getProperty ("path", {}).toString();

        if (path.isEmpty())
            return "input of type " + type + " needs a path";

        // A relative path is taken from baseFolder.
        const auto file = baseFolder.getChildFile (path);
        juce::AudioBuffer<float> samples;
        double fileRate = 0.0;

        if (auto error = readAudioFile (file, samples, fileRate); error.isNotEmpty())
            return error;

        signal = InputSignal::samples (std::move (samples));
    }
    else
    {
        return "unknown input type " + type;
    }

    return {};
}

// Used during the render, where an unknown parameter can only be reported by throwing; it leaves
// renderScenario as std::runtime_error.
void applyParameters (HostedPlugin& plugin, const std::vector<ParameterSetting>& settings)
{
    for (const auto& setting : settings)
        if (! plugin.setParameter (setting.id, setting.value, setting.units))
            throw std::runtime_error (("no parameter " + setting.id).toStdString());
}
} // namespace

int Scenario::getMaximumBlockSize() const
{
    const auto largest = blockSizes.empty() ? 0 : *std::max_element (blockSizes.begin(), blockSizes.end());
    // Raised to at least 1, so a list holding only zeros still prepares for one sample; e.g. {512,
    // 0, 4097} gives 4097 and {0} gives 1.
    return std::max (1, largest);
}

juce::String parseScenario (const juce::var& json, const juce::File& baseFolder, Scenario& scenario)
{
    if (! json.isObject())
        return "a scenario is a JSON object";

    // Reset first so that every key left out keeps its default, not a value from an earlier
    // scenario; on an error return the scenario is left partly filled.
    scenario = {};

    if (auto rate = readNumber (json["sampleRate"]))
        scenario.sampleRate = *rate;

    // Rejects 0, negatives, NaN and infinities, including those given as "nan" or "inf".
    if (! (std::isfinite (scenario.sampleRate) && scenario.sampleRate > 0.0))
        return "sampleRate must be above 0";

    // An array under blockSizes wins over blockSize; each element is cast to int, so 512.9 becomes
    // 512.
    if (const auto& sizes = json["blockSizes"]; sizes.isArray())
    {
        scenario.blockSizes.clear();

        for (const auto& size : *sizes.getArray())
            scenario.blockSizes.push_back ((int) size);
    }
    else if (auto size = readNumber (json["blockSize"]))
    {
        scenario.blockSizes = { (int) *size };
    }

    // An empty blockSizes array is rejected; 0 is allowed and only negative sizes fail.
    if (scenario.blockSizes.empty()
        || std::any_of (scenario.blockSizes.begin(), scenario.blockSizes.end(), [] (int s) { return s < 0; }))
        return "block sizes must be 0 or more";

    // samples wins over seconds; seconds are rounded to the nearest sample, e.g. 2.0 s at 48000 Hz
    // gives 96000.
    if (auto samples = readNumber (json["samples"]))
        scenario.numSamples = (juce::int64) *samples;
    else if (auto seconds = readNumber (json["seconds"]))
        scenario.numSamples = (juce::int64) std::llround (*seconds * scenario.sampleRate);

    // hasProperty rather than readNumber, so a present key that is no number, null included,
    // leaves the tempo unreported, while a missing key keeps the default.
    if (json.hasProperty ("tempo"))
        scenario.transport.bpm = readNumber (json["tempo"]);

    // Only a two-element array is used; anything else keeps the transport's default signature.
    if (const auto& signature = json["timeSignature"]; signature.isArray() && signature.size() == 2)
        scenario.transport.timeSignature = juce::AudioPlayHead::TimeSignature { (int) signature[0], (int) signature[1] };

    if (auto ppq = readNumber (json["startPpq"]))
        scenario.transport.ppqPosition = *ppq;

    if (json.hasProperty ("playing"))
        scenario.transport.playing = (bool) json["playing"];

    // Giving loop points also turns looping on; no other key sets it.
    if (const auto& loop = json["loop"]; loop.isArray() && loop.size() == 2)
    {
        scenario.transport.loopPoints = juce::AudioPlayHead::LoopPoints { (double) loop[0], (double) loop[1] };
        scenario.transport.looping = true;
    }

    if (const auto& notes = json["notes"]; notes.isArray())
    {
        for (const auto& note : *notes.getArray())
        {
            // A note without a sample starts at 0; channel, note and velocity are clamped to MIDI
            // ranges rather than rejected, e.g. velocity 200 becomes 127.
            const auto sample = (juce::int64) readNumber (note["sample"]).value_or (0.0);
            const auto channel = juce::jlimit (1, 16, (int) note.getProperty ("channel", 1));
            const auto number = juce::jlimit (0, 127, (int) note.getProperty ("note", 36));
            const auto velocity = juce::jlimit (0, 127, (int) note.getProperty ("velocity", 100));

            scenario.midi.push_back ({ sample, juce::MidiMessage::noteOn (channel, number, (juce::uint8) velocity) });

            // The note-off lands length samples after the note-on, e.g. 0 + 2400; without a length
            // no note-off is added and the note stays on.
            if (auto length = readNumber (note["length"]))
                scenario.midi.push_back ({ sample + (juce::int64) *length, juce::MidiMessage::noteOff (channel, number) });
        }
    }

    // Plain values are read before normalised ones into the same list and applied in that order,
    // so a normalised value for the same ID is set last.
    if (auto error = readParameters (json["parameters"], ValueUnits::plain, scenario.parameters); error.isNotEmpty())
        return error;

    if (auto error = readParameters (json["normalisedParameters"], ValueUnits::normalised, scenario.parameters); error.isNotEmpty())
        return error;

    if (const auto& changes = json["changes"]; changes.isArray())
    {
        for (const auto& item : *changes.getArray())
        {
            TimedChange change;
            change.samplePosition = (juce::int64) readNumber (item["sample"]).value_or (0.0);

            change.bpm = readNumber (item["tempo"]);

            if (item.hasProperty ("playing"))
                change.playing = (bool) item["playing"];

            change.ppqPosition = readNumber (item["ppq"]);

            if (auto error = readParameters (item["parameters"], ValueUnits::plain, change.parameters); error.isNotEmpty())
                return error;

            if (auto error = readParameters (item["normalisedParameters"], ValueUnits::normalised, change.parameters); error.isNotEmpty())
                return error;

            scenario.changes.push_back (std::move (change));
        }

        // stable_sort keeps changes at the same sample in their JSON order, which is the order
        // they are applied in.
        std::stable_sort (scenario.changes.begin(), scenario.changes.end(),
                          [] (const auto& a, const auto& b) { return a.samplePosition < b.samplePosition; });
    }

    scenario.bypass = (bool) json.getProperty ("bypass", false);

    // The input is read last, so its error text, such as an unreadable audio file, is the final
    // result.
    return readInput (json["input"], baseFolder, scenario.input);
}

juce::String loadScenario (const juce::File& file, Scenario& scenario)
{
    if (! file.existsAsFile())
        return "no such scenario file: " + file.getFullPathName();

    juce::var json;
    const auto parsed = juce::JSON::parse (file.loadFileAsString(), json);

    if (parsed.failed())
        return file.getFileName() + ": " + parsed.getErrorMessage();

    // Relative input paths are taken from the scenario file's folder.
    return parseScenario (json, file.getParentDirectory(), scenario);
}

juce::String applyScenarioSettings (HostedPlugin& plugin, const Scenario& scenario)
{
    // Stops at the first unknown parameter; settings before it stay applied.
    for (const auto& setting : scenario.parameters)
        if (! plugin.setParameter (setting.id, setting.value, setting.units))
            return "no parameter " + setting.id;

    // Bypass is only ever switched on here; with bypass false the plug-in's bypass is left as it
    // is.
    if (scenario.bypass && ! plugin.setBypassed (true))
        return "the plug-in has no bypass parameter";

    return {};
}

RenderResult renderScenario (HostedPlugin& plugin, const Scenario& scenario)
{
    // Prepared for the largest size, since the blocks take every size in blockSizes in turn.
    plugin.prepare (scenario.sampleRate, scenario.getMaximumBlockSize());

    if (auto error = applyScenarioSettings (plugin, scenario); error.isNotEmpty())
        throw std::runtime_error (error.toStdString());

    // The play head starts from the scenario's transport; later blocks see it as the play head
    // moves it on and as changes edit it.
    plugin.getPlayHead().transport = scenario.transport;

    RenderRequest request;
    request.numSamples = scenario.numSamples;
    request.blockSizes = scenario.blockSizes;
    request.input = scenario.input;
    request.midi = scenario.midi;

    // nextChange lives in this call and is captured by reference, which holds because render
    // finishes before renderScenario returns.
    size_t nextChange = 0;
    request.beforeBlock = [&scenario, &nextChange] (BlockContext& block)
    {
        // Applies every change whose position has been reached, so a change inside a block waits
        // for the next block start; e.g. with blocks of 512, a change at 1000 takes effect at
        // 1024.
        while (nextChange < scenario.changes.size() && scenario.changes[nextChange].samplePosition <= block.startSample)
        {
            const auto& change = scenario.changes[nextChange++];

            // An absent or null tempo in a change leaves the transport's tempo as it is.
            if (change.bpm)
                block.transport.bpm = change.bpm;

            if (change.playing)
                block.transport.playing = *change.playing;

            if (change.ppqPosition)
                block.transport.ppqPosition = change.ppqPosition;

            // Throws on an unknown parameter, which ends the render.
            applyParameters (block.plugin, change.parameters);
        }
    };

    return plugin.render (request);
}
} // namespace testhost

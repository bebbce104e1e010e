/*
 * Describes and registers this product's parameters. buildParameterSpecTable returns 23 generic
 * range descriptions and buildKestroveParameterSpecs appends 14 more, so the constructor can pick
 * each description by its position in the table; both must run, in that order, before any index
 * above 22 is read. Some descriptions carry a pair of in-place mapping callbacks, cubic or linear
 * in notes, that convert between normalised and plain values. The constructor then registers the
 * trigger, sixteen step parameters, the named parameters and two meters under the ids of
 * KestroveParameterIds.
 */
#include "engine/parameters/TamrelKestroveParameterList.h"

#include "engine/dsp/Conversions.h"
#include "engine/vector/VectorOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace
{
// Copies the arguments into a fresh description; scale is 1 unless given, as in entries 9 and 10,
// which pass 0.01.
ParameterSpec spec (float minimum, float maximum, int unitType, int flags, float scale = 1.0f)
{
    ParameterSpec s;
    s.minimum = minimum;
    s.maximum = maximum;
    s.unitType = unitType;
    s.flags = flags;
    s.scale = scale;
    return s;
}

// Takes the description by value and returns it with both callbacks set, so a table entry gets its
// mapping in one expression; from and to are passed as a matching pair (cubic with cubic, note
// with note) in every use here.
ParameterSpec withMapping (ParameterSpec s, ParameterMappingCallback from, ParameterMappingCallback to)
{
    s.fromNormalised = from;
    s.toNormalised = to;
    return s;
}

// The power functions take the 4096-entry constant buffers as exponents.
int boundedCount (int count)
{
    // A larger count is cut to the buffer size, so one call maps at most that many values and
    // leaves any further ones as they were.
    return std::min (count, conversions::kConstantBufferSize);
}
} // namespace

// The position of each entry is its index, given in the trailing comments; the constructor and
// buildKestroveParameterSpecs both rely on exactly these 23 entries in this order.
std::vector<ParameterSpec> buildParameterSpecTable()
{
    return {
        spec (0, 1, unitOnOff, 0),                                                        // 0
        spec (0, 1, unitOnOff, flagUnsmoothed),                                           // 1
        spec (0, 1, unitPlain, 0),                                                        // 2
        spec (0, 1, unitPlain, flagUnsmoothed),                                           // 3
        spec (-1, 1, unitPlain, 0),                                                       // 4
        spec (-1, 1, unitPlain, flagUnsmoothed),                                          // 5
        spec (0, 100, unitPercent, 0),                                                    // 6
        spec (0, 100, unitPercent, flagUnsmoothed),                                       // 7
        spec (-100, 100, unitPercent, 0),                                                 // 8
        spec (0, 100, unitPercent, 0, 0.01f),                                             // 9
        spec (-100, 100, unitPercent, 0, 0.01f),                                          // 10
        spec (-100, 100, unitPercent, flagUnsmoothed),                                    // 11
        spec (-0.5f, 0.5f, unitPlain, 0),                                                 // 12
        spec (-2, 2, unitInteger, 0),                                                     // 13
        spec (-12, 12, unitInteger, 0),                                                   // 14
        spec (-50, 50, unitPercent, 0),                                                   // 15
        spec (0.01f, 0.99f, unitPlain, 0),                                                // 16
        spec (-180, 180, unitDegrees, 0),                                                 // 17
        withMapping (spec (20, 20000, unitFrequency, flagLinearFrequency), cubicFromNormalised, cubicToNormalised), // 18
        spec (-24, 24, unitDecibels, flagGenericRange),                                   // 19
        withMapping (spec (0.0625f, 40, unitRate, 0), cubicFromNormalised, cubicToNormalised), // 20
        withMapping (spec (20, 20000, unitFrequency, flagGenericRange), noteFromNormalised, noteToNormalised), // 21
        withMapping (spec (0, 16000, unitMilliseconds, 0), cubicFromNormalised, cubicToNormalised), // 22
    };
}

void buildKestroveParameterSpecs (std::vector<ParameterSpec>& table)
{
    // valueToText is set before the push, since push_back stores a copy and later changes to this
    // local would not reach the table.
    auto stepsPerBeat = spec (0, 4, unitInteger, flagUnsmoothed);
    stepsPerBeat.valueToText = stepsPerBeatToText;

    // Pushed in this order so each entry lands at the index in its comment; this needs the table
    // to hold exactly entries 0 to 22 on entry.
    table.push_back (spec (4, 16, unitInteger, flagUnsmoothed));                          // 23 SequenceLength
    table.push_back (stepsPerBeat);                                                       // 24 StepsPerBeat
    table.push_back (spec (50, 75, unitInteger, flagUnsmoothed));                         // 25 Groove
    table.push_back (spec (20, 100, unitFrequency, 0));                                   // 26 KickTune
    table.push_back (spec (-18, 0, unitDecibels, 0));                                     // 27 KickBody
    table.push_back (spec (-36, 0, unitDecibels, 0));                                     // 28 KickImpact
    table.push_back (spec (-46, 6, unitDecibels, 0));                                     // 29 KickVolume
    table.push_back (spec (20, 500, unitMilliseconds, 0));                                // 30 KickPunchDecay
    table.push_back (spec (200, 1000, unitMilliseconds, 0));                              // 31 KickDecay
    table.push_back (spec (0, 100, unitMilliseconds, 0));                                 // 32 CompressorAttack
    table.push_back (withMapping (spec (20, 2000, unitMilliseconds, 0), cubicFromNormalised, cubicToNormalised)); // 33 CompressorRelease
    table.push_back (spec (-60, 10, unitDecibels, 0));                                    // 34 CompressorThreshold
    table.push_back (spec (-6, 12, unitDecibels, 0));                                     // 35 CompressorMakeUp
    table.push_back (spec (1, 100, unitRatio, 0));                                        // 36 CompressorRatio
}

int stepsPerBeatOf (float value)
{
    static constexpr std::array<int, 5> steps { 2, 3, 4, 6, 8 };
    // Rounds, then clamps to 0...4 before indexing: 2.6 rounds to 3 and gives 6, -1 gives 2, and 7
    // gives 8.
    return steps[(size_t) std::clamp ((int) std::round (value), 0, (int) steps.size() - 1)];
}

std::string stepsPerBeatToText (int index)
{
    // Kept at the same indices as the steps in stepsPerBeatOf, so index 2 shows "16th" and selects
    // 4 steps.
    static const std::array<std::string, 5> texts { "8th", "8th T.", "16th", "16th T.", "32th" };

    // The host parameter keeps the index in 0...4; anything else is shown as its nearest entry.
    return texts[(size_t) std::clamp (index, 0, (int) texts.size() - 1)];
}

void cubicFromNormalised (float minimum, float maximum, float* values, int count)
{
    count = boundedCount (count);
    // Inputs outside 0...1 are thresholded to its ends first, so the result stays within
    // minimum...maximum.
    vec::thresholdLTInPlace (values, count, 0.0f);
    vec::thresholdGTInPlace (values, count, 1.0f);
    // Worked for 20...20000: n = 0.5 becomes 0.125 here, then 20 + 19980 * 0.125 = 2517.5.
    vec::pow (values, constantBuffers().threes, values, count);
    vec::mulCInPlace (maximum - minimum, values, count);
    vec::addCInPlace (minimum, values, count);
}

void cubicToNormalised (float minimum, float maximum, float* values, int count)
{
    count = boundedCount (count);
    // Plain values are held to minimum...maximum first, so the base of the cube root is never
    // negative.
    vec::thresholdLTInPlace (values, count, minimum);
    vec::thresholdGTInPlace (values, count, maximum);
    vec::addCInPlace (-minimum, values, count);
    vec::divCInPlace (maximum - minimum, values, count);
    // The inverse of the example above: 2517.5 gives 2497.5 / 19980 = 0.125, and its cube root is
    // 0.5.
    vec::pow (values, constantBuffers().thirds, values, count);
}

void noteFromNormalised (float minimum, float maximum, float* values, int count)
{
    // The range is interpolated between the note numbers of its two ends rather than in Hz, so 0.5
    // lands on the note halfway between them; no constant buffer is read, so count is not bounded
    // here.
    const float lo = hzToMidiNote (minimum);
    const float hi = hzToMidiNote (maximum);

    vec::thresholdLTInPlace (values, count, 0.0f);
    vec::thresholdGTInPlace (values, count, 1.0f);
    vec::mulCInPlace (hi - lo, values, count);
    vec::addCInPlace (lo, values, count);
    midiNotesToHz (values, count);
}

void noteToNormalised (float minimum, float maximum, float* values, int count)
{
    const float lo = hzToMidiNote (minimum);
    const float hi = hzToMidiNote (maximum);

    // Clamping in Hz before converting keeps each note between lo and hi, so the result stays in
    // 0...1.
    vec::thresholdLTInPlace (values, count, minimum);
    vec::thresholdGTInPlace (values, count, maximum);
    hzToMidiNotes (values, count);
    vec::addCInPlace (-lo, values, count);
    vec::divCInPlace (hi - lo, values, count);
}

TamrelKestroveParameterList::TamrelKestroveParameterList()
{
    using namespace KestroveParameterIds;

    // Sized to count, which covers the meter ids as well as the parameter ids.
    byId.resize ((size_t) count);

    // The generic table must be built first, because the appended entries are reached at indices
    // 23 to 36 below.
    auto specs = buildParameterSpecTable();
    buildKestroveParameterSpecs (specs);

    // Spec 1 is the unsmoothed 0...1 on/off range.
    addParameter (trigger, "Trigger", specs[1], 0.0f);

    // i doubles as the id, matching step01 to step16; names are padded to two digits, from Step01
    // to Step16.
    for (int i = 1; i <= 16; ++i)
    {
        const auto stepName = std::string (i < 10 ? "Step0" : "Step") + std::to_string (i);
        // Range 0...127, unsmoothed; steps 1, 5, 9 and 13, where (i - 1) % 4 is 0, default to 127
        // and the rest to 0.
        registerParameter (std::make_unique<Parameter> (i, stepName, 0.0f, 127.0f, (i - 1) % 4 == 0 ? 127.0f : 0.0f,
                                                        std::vector<int> { flagUnsmoothed }, 1.0f));
    }

    addParameter (sequenceLength, "SequenceLength", specs[23], 16.0f);
    // The default 2 is an index: stepsPerBeatOf gives 4 for it, and its text is "16th".
    addParameter (stepsPerBeat, "StepsPerBeat", specs[24], 2.0f);
    addParameter (groove, "Groove", specs[25], 50.0f);
    addParameter (kickWaveform, "KickWaveform", specs[2], 0.0f);
    // KickHardness and KickPunch share spec 6, the smoothed 0...100 percent range.
    addParameter (kickHardness, "KickHardness", specs[6], 0.0f);
    addParameter (kickTune, "KickTune", specs[26], 37.0f);
    addParameter (kickBody, "KickBody", specs[27], -15.0f);
    addParameter (kickImpact, "KickImpact", specs[28], -3.0f);
    addParameter (kickPunch, "KickPunch", specs[6], 50.0f);
    addParameter (kickPunchDecay, "KickPunchDecay", specs[30], 80.0f);
    addParameter (kickDecay, "KickDecay", specs[31], 300.0f);
    addParameter (kickVolume, "KickVolume", specs[29], 0.0f);
    addParameter (ghostMode, "GhostMode", specs[0], 0.0f);
    addParameter (compressorAttack, "CompressorAttack", specs[32], 10.0f);
    addParameter (compressorRelease, "CompressorRelease", specs[33], 100.0f);
    addParameter (compressorThreshold, "CompressorThreshold", specs[34], -10.0f);
    addParameter (compressorRatio, "CompressorRatio", specs[36], 30.0f);
    addParameter (compressorMakeUp, "CompressorMakeUp", specs[35], 0.0f);
    // Uses the same unsmoothed on/off range as Trigger.
    addParameter (midiNotes, "MidiNotes", specs[1], 0.0f);

    // Meters go through registerDisplayValue rather than registerParameter, under ids 36 and 37.
    addMeter (kickPeak, "KickPeak");
    addMeter (sourcePeak, "SourcePeak");
}

std::vector<std::int64_t> TamrelKestroveParameterList::getRandomiseExclusions() const
{
    using namespace KestroveParameterIds;
    // The ids are widened to std::int64_t, the element type the override returns.
    return { kickVolume, ghostMode, midiNotes, trigger };
}

void TamrelKestroveParameterList::addParameter (int id, const std::string& parameterName,
                                                const ParameterSpec& parameterSpec, float defaultValue)
{
    // The id is taken as given; pairing it with the right name and spec is left to the caller.
    registerParameter (std::make_unique<Parameter> (id, parameterName, parameterSpec, defaultValue));
}

void TamrelKestroveParameterList::addMeter (int id, const std::string& meterName)
{
    registerDisplayValue (std::make_unique<ParameterUI> (id, meterName));
}

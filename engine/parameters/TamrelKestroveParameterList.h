#pragma once

#include "engine/parameters/ParameterList.h"

#include <string>
#include <vector>

/** Parameter ids of this product (indices of the by-id table). */
namespace KestroveParameterIds
{
enum : int
{
    trigger = 0,
    step01 = 1,
    step16 = 16,
    stepsPerBeat = 17,
    sequenceLength = 18,
    groove = 19,
    kickWaveform = 20,
    kickHardness = 21,
    kickTune = 22,
    kickBody = 23,
    kickImpact = 24,
    kickPunch = 25,
    kickPunchDecay = 26,
    kickDecay = 27,
    kickVolume = 28,
    ghostMode = 29,
    compressorAttack = 30,
    compressorRelease = 31,
    compressorThreshold = 32,
    compressorRatio = 33,
    compressorMakeUp = 34,
    midiNotes = 35,
    kickPeak = 36,
    sourcePeak = 37,
    count = 38
};
} // namespace KestroveParameterIds

/** The 36 host parameters and 2 display values of this product. */
class TamrelKestroveParameterList : public ParameterList
{
public:
    TamrelKestroveParameterList();

    /** "KickVolume", "GhostMode", "MidiNotes" and "Trigger". */
    std::vector<std::int64_t> getRandomiseExclusions() const override;

    void addParameter (int id, const std::string& parameterName, const ParameterSpec& spec, float defaultValue);
    void addMeter (int id, const std::string& meterName);
};

/** The 23 generic range descriptions. */
std::vector<ParameterSpec> buildParameterSpecTable();

/** Appends this product's 14 range descriptions (entries 23 to 36). */
void buildKestroveParameterSpecs (std::vector<ParameterSpec>& table);

/** The text of a "StepsPerBeat" index: "8th", "8th T.", "16th", "16th T.", "32th". */
std::string stepsPerBeatToText (int index);

/** The steps per beat a "StepsPerBeat" value selects: 0 ... 4 give 2, 3, 4, 6 and 8 (the value
    rounded to the nearest index, and limited to that range). */
int stepsPerBeatOf (float value);

/** Value = minimum + (maximum - minimum) * n^3, in place. */
void cubicFromNormalised (float minimum, float maximum, float* values, int count);
/** n = ((value - minimum) / (maximum - minimum))^(1/3), in place. */
void cubicToNormalised (float minimum, float maximum, float* values, int count);
/** Normalised to frequency, linear in notes, in place. */
void noteFromNormalised (float minimum, float maximum, float* values, int count);
/** Frequency to normalised, linear in notes, in place. */
void noteToNormalised (float minimum, float maximum, float* values, int count);

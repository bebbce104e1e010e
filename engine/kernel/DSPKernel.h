#pragma once

#include "engine/dsp/HostTransport.h"
#include "engine/dsp/RandomGenerator.h"
#include "engine/parameters/ParameterList.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/**
    The engine object that the processor drives: transport, sample rate, channel count and ramp
    length; the product's ParameterList (owned); display values and flags per parameter id for
    the editor; parameter changes turned into immediate calls or ramps; randomise.
*/
class DSPKernel
{
public:
    DSPKernel() = default;
    virtual ~DSPKernel() = default;

    DSPKernel (const DSPKernel&) = delete;
    DSPKernel& operator= (const DSPKernel&) = delete;

    /** A randomised value may be adjusted given the values chosen so far; the base keeps it. */
    virtual float constrainRandomValue (std::map<int, float> chosenSoFar, int id, float value);

    /** Maps a parameter name; the base returns it unchanged. */
    virtual std::string mapParameterName (std::string parameterName);

    /** Called after the processor has set channels, sample rate and ramp length. */
    virtual void prepare() {}

    /** Renders count samples from startSample of the host block for one output bus (count is
        at most 4096). The base only applies pending ramp restarts. */
    virtual void process (std::uint64_t count, std::uint64_t startSample, int outputBus);

    /** One MIDI message of the stretch about to be rendered. */
    virtual void handleMidi (const std::uint8_t* data, int size, std::int64_t timeStamp);

    /** Applies an unsmoothed parameter at once, on the calling thread. */
    virtual void setParameterImmediate (int id, float value) = 0;

    /** Called before a restored state or a loaded preset replaces the parameter tree. */
    virtual void beforeStateChange() = 0;

    /** A parameter change from any thread: immediate for unsmoothed parameters, else a ramp of
        max (ramp length, rampArgument) samples. */
    virtual void setParameter (int id, float value, std::uint64_t rampArgument);

    /** Takes ownership of the list and sizes the display arrays; a second bind keeps the first
        list (the one handed over is freed). */
    void bindParameterList (std::unique_ptr<ParameterList> list);

    /** A new value for every host parameter except the excluded ones, in registration order. */
    std::vector<std::pair<Parameter*, float>> randomise();

    /** Seeds the generator behind randomise. */
    void seedRandom (std::uint32_t seed) noexcept { random.setSeed (seed); }

    ParameterList* getParameterList() const noexcept { return parameterList.get(); }

    /** The transport fields below as the clock and the sequencer take them. */
    HostTransport getHostTransport() const noexcept
    {
        HostTransport transport;
        transport.tempo = tempo;
        transport.position = position;
        transport.positionKnown = positionKnown;
        transport.playing = playing;
        transport.looping = looping;
        transport.loopStart = loopStart;
        transport.loopEnd = loopEnd;
        return transport;
    }

    // Transport, copied from the host before each block (audio thread only).
    double tempo = 120.0;
    double timeSignatureNumerator = 4.0;
    int timeSignatureDenominator = 4;
    double position = 0.0;
    /** Whether the host reported the position of the current block. */
    bool positionKnown = true;
    bool playing = false;
    double timeInSamples = 0.0;
    /** Whether the host loops between the loop points. */
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;

    /** 1 / (sample rate / 2) and sample rate / 2, kept by the processor's preparation. */
    float reciprocalHalfSampleRate = 0.0f;
    float halfSampleRate = 0.0f;
    /** Channel count of the main output. */
    int channels = 2;
    /** Ramp length in samples; 0 until prepared. */
    std::atomic<std::uint64_t> rampLength { 0 };
    /** The host's rate rounded to single precision. */
    double sampleRate = 44100.0;

    /** Per parameter id: an array of display values (null for slots without any). */
    std::vector<std::unique_ptr<std::atomic<float>[]>> outputValues;
    /** Per parameter id: one flag byte. */
    std::vector<std::unique_ptr<std::atomic<char>>> outputFlags;

protected:
    std::unique_ptr<ParameterList> parameterList;
    bool bound = false;
    bool defaultsApplied = false;

private:
    RandomGenerator random;
};

/** A kernel that reaches the host's audio through per-bus tables of (at most two) channel pointers. */
class FilterDSPKernel : public DSPKernel
{
public:
    static constexpr int maxChannelsPerBus = 2;

    /** Channel pointers of one bus at the host block's first sample; null where absent. */
    struct BusChannels
    {
        float* channels[maxChannelsPerBus] = {};
    };

    FilterDSPKernel (int numInputBuses, int numOutputBuses)
        : inputBuses ((size_t) numInputBuses), outputBuses ((size_t) numOutputBuses)
    {
    }

    /** Rewritten by the processor before every process call; sized once, never reallocated. */
    std::vector<BusChannels> inputBuses;
    std::vector<BusChannels> outputBuses;
};

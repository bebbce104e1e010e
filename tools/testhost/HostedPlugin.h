#pragma once

#include "InputSignal.h"
#include "tests/support/TestPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace testhost
{
class HostedPlugin;

/** The host's play head and what it reports for the next block (see TestPlayHead.h). */
using TestPlayHead = ::TestPlayHead;
using Transport = TestPlayHead::Transport;

/** A MIDI message at an absolute sample position of a render; it reaches the plug-in in the
    block that holds that position, at its offset within the block.
*/
struct MidiEvent
{
    /** Absolute sample position from the start of the render. */
    juce::int64 samplePosition = 0;

    /** The message. */
    juce::MidiMessage message;
};

/** A MIDI message given to one host block at any offset, also one outside the block (negative,
    or at or beyond its length), as a careless host might.
*/
struct BlockMidiEvent
{
    /** Index of the block in the render (0 is the first block, zero-length blocks count). */
    int blockIndex = 0;

    /** Sample offset within that block, unchecked. */
    int offset = 0;

    /** The message. */
    juce::MidiMessage message;
};

/** What a render's per-block callback sees before the block is processed. */
struct BlockContext
{
    /** Index of the block in the render. */
    int index = 0;

    /** Absolute sample position of the block's first sample. */
    juce::int64 startSample = 0;

    /** Length of the block in samples (may be 0). */
    int numSamples = 0;

    /** The block's MIDI so far; add events at any offset. */
    juce::MidiBuffer& midi;

    /** The play head's transport the block will report; change tempo, position, play state. */
    Transport& transport;

    /** The plug-in, for setting parameters or bypass between blocks. */
    HostedPlugin& plugin;
};

/** One render: how long, in which host blocks, with which input and MIDI. */
struct RenderRequest
{
    /** Samples to render. */
    juce::int64 numSamples = 0;

    /** Host block sizes, used in turn and repeated until numSamples are rendered. A 0 is a
        zero-length block. When no size is above 0, each is played once. Every size must be at
        most the block size the plug-in was prepared with, unless beyondPreparedMaximum is set.
    */
    std::vector<int> blockSizes { 512 };

    /** Lets blocks be longer than the prepared maximum, as a host that breaks VST3's rule does. */
    bool beyondPreparedMaximum = false;

    /** What reaches the main input. */
    InputSignal input;

    /** MIDI at absolute sample positions (any order). */
    std::vector<MidiEvent> midi;

    /** MIDI given to chosen blocks at raw offsets. */
    std::vector<BlockMidiEvent> blockMidi;

    /** Called before each block, after its MIDI has been gathered. */
    std::function<void (BlockContext&)> beforeBlock;
};

/** What a render produced. */
struct RenderResult
{
    /** The "Main Output" bus (output bus 0), numSamples long. */
    juce::AudioBuffer<float> main;

    /** The "Output 2" bus (output bus 1), numSamples long; no channels when the plug-in has no
        second output bus or it is disabled.
    */
    juce::AudioBuffer<float> output2;

    /** MIDI the plug-in returned, at absolute sample positions. */
    juce::MidiBuffer midiOut;

    /** Number of processBlock calls made. */
    int numBlocks = 0;
};

/** How setParameter reads a value. */
enum class ValueUnits
{
    /** The parameter's own units ("37" for 37 Hz), converted through the plug-in's text parsing:
        read as a DAW's typed text is, so a number for a note value names it ("16" is 16th, and
        "2" names none and leaves the value). Give such a parameter's index as a position. */
    plain,

    /** The host's 0...1 position. */
    normalised
};

/** How the host's stream hands a state to the plug-in's component (setComponentState). */
struct StateStream
{
    /** The most bytes one read gives; 0 gives all that is asked for. */
    int piece = 0;

    /** Each read that gives bytes reports this many more than it gave, as a careless host might. */
    int overstated = 0;

    /** Whether the stream tells its size (ISizeableStream), which JUCE's client reads at once. */
    bool tellsItsSize = false;
};

/** A point of one parameter's automation within one block, as VST3 carries it: a sample offset in
    the block (unchecked) and a normalised value.
*/
struct ParameterPoint
{
    int offset = 0;
    double value = 0.0;
};

/** One parameter's points within one block (its VST3 parameter ID), in the order they are sent. */
struct ParameterQueue
{
    juce::uint32 id = 0;
    std::vector<ParameterPoint> points;
};

/** A plug-in instance driven the way a DAW drives it: a play head that moves on, blocks of a
    chosen size with MIDI at sample positions, both output buses collected, bypass through the
    client's bypass parameter, state as bytes, re-preparation and bus-layout probing.

    Use it on the message thread. Processing also happens on the calling thread.
*/
class HostedPlugin
{
public:
    /** Takes over an instance created by PluginHost; enables every bus and installs the play head. */
    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> instance);

    /** Releases the plug-in's resources when prepared, then destroys the instance. */
    ~HostedPlugin();

    /** The JUCE instance itself. */
    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    //==============================================================================
    /** The plug-in's own parameters, in the plug-in's order: without the VST3 client's hidden
        "MIDI CC" parameters and without the client's bypass parameter.
    */
    std::vector<juce::AudioProcessorParameter*> getPluginParameters() const;

    /** The number of "MIDI CC" parameters the VST3 client added. */
    int getNumMidiControllerParameters() const;

    /** The client's bypass parameter ("Bypass"), or null when there is none. */
    juce::AudioProcessorParameter* getBypassParameter() const;

    /** Finds a parameter by its VST3 parameter ID (as text), by the text ID the plug-in gave it
        (which JUCE's VST3 client hashes into the VST3 ID), or by its name. Null when none matches.
    */
    juce::AudioProcessorParameter* findParameter (const juce::String& idOrName) const;

    /** The VST3 parameter ID of a parameter (found as findParameter finds it); 0 when there is none. */
    juce::uint32 getVstParameterId (const juce::String& idOrName) const;

    /** Sets a parameter as host automation does (the plug-in sees the change in the next block).
        Returns false when the parameter does not exist.
    */
    bool setParameter (const juce::String& idOrName, double value, ValueUnits units = ValueUnits::plain);

    /** The host's 0...1 position of a parameter (NaN when it does not exist). */
    float getParameterNormalised (const juce::String& idOrName) const;

    /** The plug-in's text for a parameter's current value (empty when it does not exist). */
    juce::String getParameterText (const juce::String& idOrName) const;

    /** The normalised value the plug-in's text parsing gives for a plain value (NaN when the
        parameter does not exist).
    */
    float normalisedFromPlain (const juce::String& idOrName, double plainValue) const;

    /** Bypasses the plug-in through the client's bypass parameter (false when it has none). */
    bool setBypassed (bool shouldBeBypassed);

    /** Whether the client's bypass parameter is on. */
    bool isBypassed() const;

    //==============================================================================
    /** Prepares the plug-in at sampleRate (Hz) for blocks of at most maximumBlockSize samples,
        releasing it first when it was prepared already, as a DAW does when its settings change.
    */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Releases the plug-in's resources (stops processing). */
    void release();

    /** Whether prepare() has run since the last release(). */
    bool isPrepared() const noexcept { return prepared; }

    /** The rate (Hz) of the last preparation. */
    double getSampleRate() const noexcept { return sampleRate; }

    /** The maximum block size (samples) of the last preparation. */
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    /** The play head; its transport is what the next block reports. */
    TestPlayHead& getPlayHead() noexcept { return playHead; }

    /** Renders a request. Throws std::logic_error when the plug-in is not prepared, or a block is
        longer than the prepared maximum and the request does not allow it.
    */
    RenderResult render (const RenderRequest& request);

    /** Renders numSamples of silence in blocks of blockSize. */
    RenderResult renderSilence (juce::int64 numSamples, int blockSize);

    /** Processes one block of silence through the plug-in's own IAudioProcessor::process, as a
        host other than JUCE's does: its own ProcessData, the transport stopped, and these queues
        (any number of points each) as the block's parameter changes. JUCE's side of the host is
        not involved, so its copies of the parameter values are not refreshed. Throws
        std::logic_error when the plug-in is not prepared or numSamples is outside 0 to the
        prepared maximum, std::runtime_error when the plug-in refuses the block.
    */
    RenderResult processRaw (int numSamples, const std::vector<ParameterQueue>& changes);

    //==============================================================================
    /** The host's state bytes (JUCE's "VST3PluginState"). */
    juce::MemoryBlock getState();

    /** Restores host state bytes. */
    void setState (const juce::MemoryBlock& hostState);

    /** The processor's own state bytes, cut out of the host state. */
    juce::MemoryBlock getProcessorState();

    /** Hands exactly these bytes to the processor's setStateInformation (through the VST3 client,
        as a host restoring a project would), malformed ones included.
    */
    void setProcessorState (const void* data, size_t size);

    /** Hands these bytes to the plug-in's component (IComponent::setState) as they are, without
        JUCE's host-side wrapping, so that the time taken is the plug-in's own, through a stream of
        the given kind. The host's copy of the parameter values is not refreshed.
    */
    void setComponentState (const void* data, size_t size, const StateStream& stream = {});

    //==============================================================================
    /** Whether the plug-in accepts a layout (checkBusesLayoutSupported). The plug-in is released
        for the question, as layouts can only be negotiated while it is stopped, and prepared
        again afterwards when it was prepared.
    */
    bool supportsLayout (const juce::AudioProcessor::BusesLayout& layout);

    /** Switches the plug-in to a layout (setBusesLayout), releasing it for the change and
        preparing it again when it was prepared. Returns false when the plug-in refuses it.
    */
    bool setLayout (const juce::AudioProcessor::BusesLayout& layout);

    /** A layout of one input bus and two output buses. */
    static juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& mainInput,
                                                         const juce::AudioChannelSet& mainOutput,
                                                         const juce::AudioChannelSet& output2);

    HostedPlugin (const HostedPlugin&) = delete;
    HostedPlugin& operator= (const HostedPlugin&) = delete;

private:
    static bool isMidiControllerParameter (const juce::AudioProcessorParameter&);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    TestPlayHead playHead;
    bool prepared = false;
    double sampleRate = 44100.0;
    int maximumBlockSize = 512;
};
} // namespace testhost

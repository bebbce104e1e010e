/*
 * Drives one JUCE-hosted plug-in instance the way a DAW would, on the calling thread. Every
 * parameter method resolves its argument through findParameter, and bypass goes through the
 * client's bypass parameter. The prepared flag, set by prepare and cleared by release, guards
 * render and processRaw; supportsLayout and setLayout release around the change and prepare again
 * with the stored rate and block size. render cuts a request into host blocks, routes MIDI into
 * them and copies both output buses into one result, while processRaw and setComponentState bypass
 * JUCE's host side and talk to the plug-in's VST3 component directly.
 */
#include "HostedPlugin.h"

#include "PluginState.h"
#include "RawParameterChanges.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace testhost
{
HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> newInstance)
    : instance (std::move (newInstance))
{
    // Every other method dereferences instance unchecked, so a null instance is a precondition
    // violation; the assertion only fires in debug builds.
    jassert (instance != nullptr);

    // A DAW connects every bus the plug-in offers; "Output 2" is wanted for its kick.
    instance->enableAllBuses();
    // playHead is a member, so the pointer stays valid until the destructor clears it.
    instance->setPlayHead (&playHead);
}

HostedPlugin::~HostedPlugin()
{
    release();
    // playHead is destroyed before instance, since members go in reverse order; clearing the
    // pointer keeps the instance from holding a dangling play head while it is torn down.
    instance->setPlayHead (nullptr);
}

//==============================================================================
bool HostedPlugin::isMidiControllerParameter (const juce::AudioProcessorParameter& parameter)
{
    // Matching is by prefix on the name truncated to 64 characters.
    return parameter.getName (64).startsWith ("MIDI CC ");
}

std::vector<juce::AudioProcessorParameter*> HostedPlugin::getPluginParameters() const
{
    std::vector<juce::AudioProcessorParameter*> result;
    // Fetched once and compared by pointer, so only that exact parameter object is skipped.
    const auto* bypass = getBypassParameter();

    for (auto* parameter : instance->getParameters())
        if (parameter != bypass && ! isMidiControllerParameter (*parameter))
            result.push_back (parameter);

    return result;
}

int HostedPlugin::getNumMidiControllerParameters() const
{
    const auto& parameters = instance->getParameters();
    return (int) std::count_if (parameters.begin(), parameters.end(),
                                [] (auto* p) { return isMidiControllerParameter (*p); });
}

juce::AudioProcessorParameter* HostedPlugin::getBypassParameter() const
{
    return instance->getBypassParameter();
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& idOrName) const
{
    // JUCE's VST3 client turns a text ID into its VST3 ID with the string hash, top bit cleared.
    const auto hashedId = juce::String ((juce::uint32) idOrName.hashCode() & 0x7fffffffu);
    const auto& parameters = instance->getParameters();

    // Only HostedAudioProcessorParameter objects carry an ID; any other parameter can be found by
    // name alone.
    const auto withId = [&parameters] (const juce::String& id) -> juce::AudioProcessorParameter*
    {
        for (auto* parameter : parameters)
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getParameterID() == id)
                    return parameter;

        return nullptr;
    };

    // The lookup order is exact ID text, then hashed ID, then name. A numeric VST3 ID passed as
    // text therefore matches at the first step before it is ever hashed.
    if (auto* parameter = withId (idOrName))
        return parameter;

    if (auto* parameter = withId (hashedId))
        return parameter;

    // Names are compared up to 1024 characters, and the first parameter with that name wins when
    // names repeat.
    for (auto* parameter : parameters)
        if (parameter->getName (1024) == idOrName)
            return parameter;

    return nullptr;
}

juce::uint32 HostedPlugin::getVstParameterId (const juce::String& idOrName) const
{
    // A null result from findParameter makes the dynamic_cast null, giving 0. Otherwise the
    // decimal ID text is read as a number.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (findParameter (idOrName)))
        return (juce::uint32) hosted->getParameterID().getLargeIntValue();

    return 0;
}

float HostedPlugin::normalisedFromPlain (const juce::String& idOrName, double plainValue) const
{
    // The plain value is formatted with nine decimal places (37 becomes "37.000000000") and parsed
    // by the plug-in's own text conversion.
    if (auto* parameter = findParameter (idOrName))
        return parameter->getValueForText (juce::String (plainValue, 9));

    return std::numeric_limits<float>::quiet_NaN();
}

bool HostedPlugin::setParameter (const juce::String& idOrName, double value, ValueUnits units)
{
    auto* parameter = findParameter (idOrName);

    if (parameter == nullptr)
        return false;

    // Normalised values are passed through as floats without clamping here.
    const auto normalised = units == ValueUnits::plain
                                ? parameter->getValueForText (juce::String (value, 9))
                                : (float) value;

    parameter->setValueNotifyingHost (normalised);
    return true;
}

float HostedPlugin::getParameterNormalised (const juce::String& idOrName) const
{
    if (auto* parameter = findParameter (idOrName))
        return parameter->getValue();

    return std::numeric_limits<float>::quiet_NaN();
}

juce::String HostedPlugin::getParameterText (const juce::String& idOrName) const
{
    if (auto* parameter = findParameter (idOrName))
        return parameter->getCurrentValueAsText();

    return {};
}

bool HostedPlugin::setBypassed (bool shouldBeBypassed)
{
    // On is 1 and off is 0; isBypassed reads back anything from 0.5 up as on.
    if (auto* bypass = getBypassParameter())
    {
        bypass->setValueNotifyingHost (shouldBeBypassed ? 1.0f : 0.0f);
        return true;
    }

    return false;
}

bool HostedPlugin::isBypassed() const
{
    if (auto* bypass = getBypassParameter())
        return bypass->getValue() >= 0.5f;

    return false;
}

//==============================================================================
void HostedPlugin::prepare (double newSampleRate, int newMaximumBlockSize)
{
    // Releasing first keeps prepareToPlay from running twice without releaseResources in between.
    release();

    sampleRate = newSampleRate;
    maximumBlockSize = newMaximumBlockSize;
    playHead.sampleRate = newSampleRate;

    // The rate and block size are set on the instance before prepareToPlay so that its own getters
    // already report them during preparation.
    instance->setRateAndBufferSizeDetails (newSampleRate, newMaximumBlockSize);
    instance->prepareToPlay (newSampleRate, newMaximumBlockSize);
    prepared = true;
}

void HostedPlugin::release()
{
    if (prepared)
    {
        instance->releaseResources();
        prepared = false;
    }
}

RenderResult HostedPlugin::render (const RenderRequest& request)
{
    if (! prepared)
        throw std::logic_error ("render: the plug-in has not been prepared");

    const auto& sizes = request.blockSizes;

    if (sizes.empty())
        throw std::logic_error ("render: no block sizes given");

    for (auto size : sizes)
        if (size < 0 || (size > maximumBlockSize && ! request.beyondPreparedMaximum))
            throw std::logic_error ("render: block size " + std::to_string (size) + " is outside 0..."
                                    + std::to_string (maximumBlockSize) + ", the prepared maximum");

    // Sizes the scratch buffer. Prepared at 512 with a permitted 1024-sample block, storage gets
    // 1024 samples.
    const auto longestBlock = std::max (maximumBlockSize, *std::max_element (sizes.begin(), sizes.end()));

    // This decides how the loop ends. With no positive size, each size is played once whatever
    // numSamples is; otherwise sizes repeat until numSamples are covered.
    const auto anyPositive = std::any_of (sizes.begin(), sizes.end(), [] (int size) { return size > 0; });
    // A negative length renders nothing.
    const auto numSamples = std::max<juce::int64> (0, request.numSamples);

    // AudioBuffer lengths are int, so longer renders are refused.
    if (numSamples > std::numeric_limits<int>::max())
        throw std::logic_error ("render: too long");

    const auto inputChannels = instance->getMainBusNumInputChannels();
    const auto mainChannels = instance->getMainBusNumOutputChannels();
    const auto* output2Bus = instance->getBus (false, 1);
    const auto output2Channels = (output2Bus != nullptr && output2Bus->isEnabled()) ? output2Bus->getNumberOfChannels() : 0;
    // JUCE processes in place, so the shared buffer needs as many channels as the larger of the
    // input and output totals.
    const auto bufferChannels = std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());

    RenderResult result;
    result.main.setSize (mainChannels, (int) numSamples);
    result.output2.setSize (output2Channels, (int) numSamples);
    result.main.clear();
    result.output2.clear();

    auto midiEvents = request.midi;
    // A stable sort keeps events at the same position in the order the caller gave them.
    std::stable_sort (midiEvents.begin(), midiEvents.end(),
                      [] (const MidiEvent& a, const MidiEvent& b) { return a.samplePosition < b.samplePosition; });
    auto nextEvent = midiEvents.begin();

    // Allocated once for the whole render, and never smaller than 1 by 1, so write pointers exist
    // even with no channels.
    juce::AudioBuffer<float> storage (std::max (1, bufferChannels), std::max (1, longestBlock));
    juce::MidiBuffer midi;

    juce::int64 position = 0;
    int blockIndex = 0;
    size_t sizeIndex = 0;

    // With sizes {100, 0, 300} and 1000 samples, the blocks are 100, 0, 300, 100, 0, 300, 100, 0
    // and finally 100, because the last 300 is cut to the remaining samples: nine blocks in all.
    while (anyPositive ? position < numSamples : sizeIndex < sizes.size())
    {
        // Only the last block is shortened, to whatever remains of numSamples.
        const auto blockSize = (int) std::min<juce::int64> (sizes[sizeIndex % sizes.size()], numSamples - position);
        ++sizeIndex;

        midi.clear();

        // Events at or before the end of an empty block wait for the next block with samples.
        while (nextEvent != midiEvents.end() && nextEvent->samplePosition < position + blockSize)
        {
            // Events are consumed in sorted order, so an event that lies before the current
            // position (only a negative one can) is skipped and dropped.
            if (nextEvent->samplePosition >= position)
                midi.addEvent (nextEvent->message, (int) (nextEvent->samplePosition - position));

            ++nextEvent;
        }

        // Offsets are not checked, so these events may lie outside the block, as BlockMidiEvent
        // allows.
        for (const auto& event : request.blockMidi)
            if (event.blockIndex == blockIndex)
                midi.addEvent (event.message, event.offset);

        if (request.beforeBlock)
        {
            // The context holds references to the block's MIDI buffer and the transport, so the
            // callback can add events or change the transport before input is filled and the block
            // is processed.
            BlockContext context { blockIndex, position, blockSize, midi, playHead.transport, *this };
            request.beforeBlock (context);
        }

        // A view into storage with no allocation; its length is this block's size, which can be 0.
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), bufferChannels, blockSize);

        // A zero-length block skips the input but is still handed to processBlock.
        if (blockSize > 0)
        {
            // storage still holds the previous block's output and must be cleared before new input
            // goes in.
            block.clear();
            request.input.fill (block, 0, inputChannels, position, blockSize, sampleRate);
        }

        {
            // Holds the instance's callback lock around processBlock, as JUCE's own audio players
            // do.
            const juce::ScopedLock lock (instance->getCallbackLock());
            instance->processBlock (block, midi);
        }

        if (blockSize > 0)
        {
            const auto main = instance->getBusBuffer (block, false, 0);

            for (int channel = 0; channel < mainChannels; ++channel)
                result.main.copyFrom (channel, (int) position, main, channel, 0, blockSize);

            if (output2Channels > 0)
            {
                const auto output2 = instance->getBusBuffer (block, false, 1);

                for (int channel = 0; channel < output2Channels; ++channel)
                    result.output2.copyFrom (channel, (int) position, output2, channel, 0, blockSize);
            }
        }

        // processBlock replaces the MIDI buffer's contents with the plug-in's output; offsets are
        // shifted by position to become absolute.
        for (const auto metadata : midi)
            result.midiOut.addEvent (metadata.getMessage(), (int) (position + metadata.samplePosition));

        // Advancing after the block makes the next block report the following position.
        playHead.advance (blockSize);
        position += blockSize;
        ++blockIndex;
    }

    result.numBlocks = blockIndex;
    return result;
}

RenderResult HostedPlugin::renderSilence (juce::int64 numSamples, int blockSize)
{
    // Input, MIDI and callbacks stay at RenderRequest's defaults; render still checks blockSize
    // against the prepared maximum.
    RenderRequest request;
    request.numSamples = numSamples;
    request.blockSizes = { blockSize };
    return render (request);
}

//==============================================================================
juce::MemoryBlock HostedPlugin::getState()
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    return hostState;
}

void HostedPlugin::setState (const juce::MemoryBlock& hostState)
{
    // The byte count is narrowed to int for JUCE's interface.
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
}

juce::MemoryBlock HostedPlugin::getProcessorState()
{
    return state::processorBytesFromHostState (getState());
}

void HostedPlugin::setProcessorState (const void* data, size_t size)
{
    setState (state::hostStateWithComponentState (data, size));
}

namespace
{
/** A host's stream over bytes it does not own, reading as a StateStream says. */
class HostStateStream : public Steinberg::IBStream,
                        public Steinberg::ISizeableStream
{
public:
    // The bytes are borrowed, so they must outlive every read; setComponentState ensures this by
    // keeping the stream on its own stack frame.
    HostStateStream (const void* bytes, size_t numBytes, const StateStream& kind)
        : data (static_cast<const char*> (bytes)), size ((Steinberg::int64) numBytes), shape (kind)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;

        if (iidEqual (iid, Steinberg::FUnknown::iid) || iidEqual (iid, Steinberg::IBStream::iid))
            return found (static_cast<Steinberg::IBStream*> (this), object);

        // Without tellsItsSize the plug-in sees only a plain IBStream, so it has to read until the
        // data runs out.
        if (shape.tellsItsSize && iidEqual (iid, Steinberg::ISizeableStream::iid))
            return found (static_cast<Steinberg::ISizeableStream*> (this), object);

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    // On the stack: references are counted for the plug-in's sake, never to delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    // The count starts at 1, and reaching zero never deletes the stream.
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        // A negative request counts as 0, is capped at the bytes left and then at piece. For
        // example, with size 100, position 90, a request of 64 and piece 4, 4 bytes are given;
        // with overstated 2, 6 bytes are reported.
        auto given = (Steinberg::int64) std::max<Steinberg::int32> (0, numBytes);
        given = std::min (given, size - position);

        if (shape.piece > 0)
            given = std::min<Steinberg::int64> (given, shape.piece);

        if (given > 0)
            std::memcpy (buffer, data + position, (size_t) given);

        position += given;

        // Reads that give nothing report 0 even when overstated is set.
        if (numBytesRead != nullptr)
            *numBytesRead = (Steinberg::int32) (given > 0 ? given + shape.overstated : 0);

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // Any mode other than set or current counts from the end. The target is clamped to
        // 0..size, so seeking 20 back from position 10 lands at 0.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : size;
        position = std::clamp<Steinberg::int64> (base + offset, 0, size);

        if (result != nullptr)
            *result = position;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* result) override
    {
        if (result != nullptr)
            *result = position;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& result) override
    {
        result = size;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kResultFalse; }

private:
    template <typename Interface>
    Steinberg::tresult found (Interface* face, void** object)
    {
        // Each interface handed out carries one added reference, which the caller is expected to
        // release.
        addRef();
        *object = face;
        return Steinberg::kResultOk;
    }

    const char* data;
    Steinberg::int64 size, position = 0;
    StateStream shape;
    int references = 1;
};

/** The plug-in's own VST3 component, under JUCE's hosting. */
Steinberg::Vst::IComponent& componentOf (juce::AudioPluginInstance& instance)
{
    struct ComponentFinder : public juce::ExtensionsVisitor
    {
        // Only a VST3 instance calls this visitor, so any other format leaves the component null,
        // and the lookup throws.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    instance.getExtensions (finder);

    if (finder.component == nullptr)
        throw std::logic_error ("the plug-in has no VST3 component");

    // The component belongs to the instance and stays valid only while the instance does.
    return *finder.component;
}
} // namespace

void HostedPlugin::setComponentState (const void* data, size_t size, const StateStream& shape)
{
    auto& component = componentOf (*instance);

    // Wraps the bytes without copying or owning them.
    HostStateStream stream (data, size, shape);
    component.setState (&stream);
}

RenderResult HostedPlugin::processRaw (int numSamples, const std::vector<ParameterQueue>& changes)
{
    if (! prepared)
        throw std::logic_error ("processRaw: the plug-in has not been prepared");

    // Unlike render, there is no allowance here for blocks longer than the prepared maximum.
    if (numSamples < 0 || numSamples > maximumBlockSize)
        throw std::logic_error ("processRaw: block size " + std::to_string (numSamples) + " is outside 0..."
                                + std::to_string (maximumBlockSize) + ", the prepared maximum");

    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    // A successful queryInterface adds a reference, which is released once processing is done.
    if (componentOf (*instance).queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk
        || processor == nullptr)
        throw std::logic_error ("the plug-in's component is no IAudioProcessor");

    // Every bus as JUCE's side arranged it when it prepared the plug-in: silent inputs, outputs
    // of their own.
    struct Bus
    {
        std::vector<std::vector<float>> samples;
        std::vector<float*> channels;
    };

    // Bus and channel counts come from JUCE's current layout. Each channel gets its own zeroed
    // vector of at least one sample, so data() points somewhere even for a zero-length block.
    const auto makeBuses = [this, numSamples] (bool isInput)
    {
        std::vector<Bus> buses ((size_t) instance->getBusCount (isInput));

        for (size_t b = 0; b < buses.size(); ++b)
        {
            auto& bus = buses[b];
            bus.samples.assign ((size_t) instance->getChannelCountOfBus (isInput, (int) b),
                                std::vector<float> ((size_t) std::max (1, numSamples), 0.0f));

            for (auto& channel : bus.samples)
                bus.channels.push_back (channel.data());
        }

        return buses;
    };

    auto inputBuses = makeBuses (true);
    auto outputBuses = makeBuses (false);

    // These buffers point into the Bus vectors, so inputBuses and outputBuses must stay unchanged
    // until process returns and the outputs are collected.
    const auto busBuffers = [] (std::vector<Bus>& buses)
    {
        std::vector<Steinberg::Vst::AudioBusBuffers> buffers (buses.size());

        for (size_t b = 0; b < buses.size(); ++b)
        {
            buffers[b].numChannels = (Steinberg::int32) buses[b].channels.size();
            buffers[b].silenceFlags = 0;
            buffers[b].channelBuffers32 = buses[b].channels.empty() ? nullptr : buses[b].channels.data();
        }

        return buffers;
    };

    auto inputs = busBuffers (inputBuses);
    auto outputs = busBuffers (outputBuses);
    RawParameterChanges parameterChanges (changes);

    Steinberg::Vst::ProcessContext context {};
    context.sampleRate = sampleRate;
    context.tempo = 120.0;
    // The transport counts as stopped because kPlaying is left unset; only the tempo of 120 is
    // marked valid.
    context.state = Steinberg::Vst::ProcessContext::kTempoValid; // stopped

    Steinberg::Vst::ProcessData data;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = (Steinberg::int32) inputs.size();
    data.numOutputs = (Steinberg::int32) outputs.size();
    data.inputs = inputs.empty() ? nullptr : inputs.data();
    data.outputs = outputs.empty() ? nullptr : outputs.data();
    data.inputParameterChanges = &parameterChanges;
    data.processContext = &context;

    Steinberg::tresult result;

    {
        const juce::ScopedLock lock (instance->getCallbackLock());
        result = processor->process (data);
    }

    // Released before the result is checked, so a refused block still drops the reference.
    processor->release();

    if (result != Steinberg::kResultOk)
        throw std::runtime_error ("the plug-in refused the block (" + std::to_string (result) + ")");

    RenderResult rendered;
    rendered.numBlocks = 1;

    // A bus index past the plug-in's output buses yields a buffer with no channels; this is how
    // output2 comes out empty for a single-output plug-in.
    const auto collect = [&outputBuses, numSamples] (size_t bus, juce::AudioBuffer<float>& destination)
    {
        const auto numChannels = bus < outputBuses.size() ? (int) outputBuses[bus].channels.size() : 0;
        destination.setSize (numChannels, numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
            destination.copyFrom (channel, 0, outputBuses[bus].channels[(size_t) channel], numSamples);
    };

    collect (0, rendered.main);
    collect (1, rendered.output2);
    return rendered;
}

//==============================================================================
bool HostedPlugin::supportsLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    // The question is asked while stopped, and preparation is restored afterwards with the last
    // rate and block size.
    const auto wasPrepared = prepared;
    release();

    const auto supported = instance->checkBusesLayoutSupported (layout);

    if (wasPrepared)
        prepare (sampleRate, maximumBlockSize);

    return supported;
}

bool HostedPlugin::setLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    const auto wasPrepared = prepared;
    release();

    // The result is returned unchanged, and preparation is restored even when the plug-in refuses
    // the layout.
    const auto applied = instance->setBusesLayout (layout);

    if (wasPrepared)
        prepare (sampleRate, maximumBlockSize);

    return applied;
}

juce::AudioProcessor::BusesLayout HostedPlugin::makeLayout (const juce::AudioChannelSet& mainInput,
                                                            const juce::AudioChannelSet& mainOutput,
                                                            const juce::AudioChannelSet& output2)
{
    juce::AudioProcessor::BusesLayout layout;
    // A bus's position in these arrays is its index, so output2 becomes output bus 1.
    layout.inputBuses.add (mainInput);
    layout.outputBuses.add (mainOutput);
    layout.outputBuses.add (output2);
    return layout;
}
} // namespace testhost

#include "engine/processor/PluginProcessor.h"

#include "engine/dsp/ProcessBlock.h"
#include "engine/processor/HostParameters.h"
#include "engine/text/TextFromOutside.h"
#include "engine/xml/XmlSafety.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace
{
const juce::Identifier parametersType ("Parameters");
const juce::Identifier presetNameAttribute ("PresetName");
// The loaded user preset's own file (presetFileReference): files that list under one name are told
// apart when the project is reopened. Earlier versions read a state without it, and ignore it.
const juce::Identifier presetFileAttribute ("PresetFile");
const juce::Identifier modifiedAttribute ("HasPresetBeenModified");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
const juce::Identifier paramType ("PARAM");

constexpr double rampSeconds = (double) 0.02f; // 0.019999999552965164: 881 samples at 44.1 kHz

// The text of a restored state, or an empty string when the bytes are not a state or hold a text
// longer than any state (which is then not read).
juce::String decodeStateText (const void* data, int size)
{
    if (data == nullptr || size <= 8)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes[0] != 'V' || bytes[1] != 'C' || bytes[2] != '2' || bytes[3] != '!')
        return {};

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    const auto available = (size_t) juce::jmin ((juce::int64) length, (juce::int64) size - 8);

    // The text ends at its zero byte, if any (the length may count it).
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, juce::jmin (available, xmlsafety::maximumTextBytes + 1)));
    const auto textLength = zero != nullptr ? (size_t) (zero - text) : available;

    if (textLength > xmlsafety::maximumTextBytes)
        return {};

    // Read by the one rule for text from outside (a preset name typed on another system, a byte
    // damaged): JUCE's strings would walk past the end of a sequence that is cut short.
    return textFromOutside (text, textLength);
}
} // namespace

//==============================================================================
PluginProcessor::PluginProcessor (std::unique_ptr<DSPKernel> kernelToOwn, std::string identifier,
                                  std::unique_ptr<PresetManager> presetManagerToOwn, const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      kernel (std::move (kernelToOwn)),
      parameterState (*this, &undoManager, parametersType, createParameterLayout()),
      presetManager (std::move (presetManagerToOwn)),
      midiTimeOrigin (juce::Time::getMillisecondCounterHiRes() * 10.0)
{
    // The tree is whole: its timer may run.
    treeBuildHold.release();

    heardValues = std::make_unique<std::atomic<float>[]> (kernel->getParameterList()->all.size());

    for (auto* p : kernel->getParameterList()->all)
    {
        hostParameterIds.add (p->name);
        parameterState.addParameterListener (p->name, this);
    }

    // The framework's tree holds its children in ascending order of their IDs (code points).
    for (int i = 0; i < hostParameterIds.size(); ++i)
        treeOrder.push_back (i);

    std::sort (treeOrder.begin(), treeOrder.end(),
               [this] (int a, int b) { return hostParameterIds[a].compare (hostParameterIds[b]) < 0; });

    // The host parameters' own values, not the defaults: "CompressorRelease" quantises its
    // default (100 ms is held as 99.900154 ms), and the engine must run at what the host sees.
    pushHostValuesToKernel();

    settingsFile = std::make_unique<SettingsFile> (SettingsFile::defaultLocation());

    auto defaultState = parameterState.copyState();
    presetManager->initialise (this, kernel.get(), defaultState);

    productIdentifier = std::move (identifier);
}

PluginProcessor::~PluginProcessor()
{
    // Until the tree is gone, its timer must not run (see treeBuildHold).
    treeBuildHold.hold();

    for (const auto& parameterId : hostParameterIds)
        parameterState.removeParameterListener (parameterId, this);

    // The favourites are not written here: each change was written as it was made (or kept beside
    // the file while another instance held it), and this instance's view would undo what others
    // changed since. Its retry goes while the message thread is held.
    settingsFile.reset();
}

void PluginProcessor::MessageThreadHold::hold()
{
    // Without a message manager nothing runs timers; on the message thread nothing else runs them.
    // The wait asks no more of a host than JUCE's plug-in wrapper does: it holds the message thread
    // itself while a host releases an instance (on Linux), and a message thread that waits for the
    // calling thread would stall that as well. Hosts make and destroy instances on their message thread,
    // which is then ours (an editor is open) or waits for none of theirs (JUCE's own).
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (! messageManager->isThisTheMessageThread() && lock == nullptr)
            lock = std::make_unique<juce::MessageManagerLock>();
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return JucePlugin_Name;
}

void PluginProcessor::prepareToPlay (double sampleRate, int)
{
    const int channels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;

    kernel->seedRandom ((std::uint32_t) std::time (nullptr));

    // The kernel works at most two channels; other layouts are refused, so this only guards.
    kernel->channels = juce::jlimit (0, FilterDSPKernel::maxChannelsPerBus, channels);
    kernel->sampleRate = (double) (float) sampleRate;

    const float half = (float) (kernel->sampleRate * 0.5);

    if (half != kernel->halfSampleRate)
    {
        kernel->halfSampleRate = half;
        kernel->reciprocalHalfSampleRate = 1.0f / half;
    }

    const auto rampLength = (std::uint64_t) std::floor (kernel->sampleRate * rampSeconds);
    kernel->rampLength.store (rampLength);
    kernel->getParameterList()->rampSamples.store (rampLength);

    kernel->prepare();

    // The preset list's one-time sort and the favourites' first reading, here on the host's
    // thread: never on the audio thread, and over before anything the first block sets off.
    presetManager->runFirstHousekeeping();
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto mainOutput = layout.getMainOutputChannelSet();

    if (mainOutput != juce::AudioChannelSet::mono() && mainOutput != juce::AudioChannelSet::stereo())
        return false;

    return layout.getMainInputChannelSet() == mainOutput;
}

//==============================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    updateHostPosition();

    const int numSamples = buffer.getNumSamples();

    // Output-only channels arrive uncleared: "Output 2", its channels beyond the kernel's two,
    // and main output channels beyond the main input.
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    auto renderStretch = [this, &buffer] (juce::int64 start, juce::int64 end)
    {
        // The kernel's buffers hold 4096 samples.
        for (auto pieceStart = start; pieceStart < end; pieceStart += kMaxBlockSamples)
            renderRange (buffer, juce::jmin ((juce::int64) kMaxBlockSamples, end - pieceStart), pieceStart);
    };

    // Each note event starts a new stretch, so a note fires on a stretch's first sample.
    // Positions outside the block are clamped into it.
    const auto lastPosition = (juce::int64) juce::jmax (0, numSamples - 1);
    juce::int64 segmentStart = 0;
    auto segmentFirstEvent = midi.cbegin();

    for (auto it = midi.cbegin(); it != midi.cend(); ++it)
    {
        const auto metadata = *it;

        if (metadata.numBytes < 1)
            continue;

        const auto status = metadata.data[0] & 0xf0;
        const bool isNoteEvent = status == 0x90 || status == 0x80;
        const auto position = juce::jlimit ((juce::int64) 0, lastPosition, (juce::int64) metadata.samplePosition);

        if (isNoteEvent && position > segmentStart)
        {
            handleMidiEvents (segmentFirstEvent, it);
            renderStretch (segmentStart, position);
            segmentStart = position;
            segmentFirstEvent = it;
        }
    }

    handleMidiEvents (segmentFirstEvent, midi.cend());
    renderStretch (segmentStart, numSamples);

    midi.clear();
    fillMidiOutput (midi);
}

void PluginProcessor::updateHostPosition()
{
    // Known only for a block whose position the host reports.
    kernel->positionKnown = false;

    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return;

    if (const auto bpm = position->getBpm())
        kernel->tempo = *bpm;

    if (const auto ppq = position->getPpqPosition())
    {
        kernel->position = *ppq;
        kernel->positionKnown = true;
    }

    if (const auto signature = position->getTimeSignature())
    {
        kernel->timeSignatureNumerator = (double) signature->numerator;
        kernel->timeSignatureDenominator = signature->denominator;
    }

    kernel->playing = position->getIsPlaying();

    if (const auto samples = position->getTimeInSamples())
        kernel->timeInSamples = (double) *samples;

    kernel->looping = position->getIsLooping();

    if (const auto loop = position->getLoopPoints())
    {
        kernel->loopStart = loop->ppqStart;
        kernel->loopEnd = loop->ppqEnd;
    }
}

void PluginProcessor::handleMidiEvents (juce::MidiBufferIterator first, juce::MidiBufferIterator last)
{
    if (first == last)
        return;

    const double clockOffset = juce::Time::getMillisecondCounterHiRes() * 10.0 - midiTimeOrigin;

    for (auto it = first; it != last; ++it)
    {
        const auto metadata = *it;
        const auto timeStamp = (std::int64_t) ((double) metadata.samplePosition + clockOffset);
        kernel->handleMidi (metadata.data, metadata.numBytes, timeStamp);
    }
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    auto* list = kernel != nullptr ? kernel->getParameterList() : nullptr;

    // The host parameters never take a value that is not a number, so no such change is one.
    if (list == nullptr || ! std::isfinite (newValue))
        return;

    const auto rampLength = kernel->rampLength.load (std::memory_order_relaxed);
    bool changed = false;

    for (int i = 0; i < hostParameterIds.size(); ++i)
    {
        if (hostParameterIds.getReference (i) == parameterID)
        {
            changed |= heardValues[(size_t) i].exchange (newValue) != newValue;
            kernel->setParameter (list->all[(size_t) i]->id, newValue, rampLength);
        }
    }

    // JUCE's tree reports a parameter's first notification even when its value stayed (a NaN
    // the parameter refused, say): that changes no preset.
    if (! changed)
        return;

    presetManager->markModified();
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // The tree and the preset's name together: a load or a restore on another thread cannot come
    // between them.
    auto [state, presetName, presetFile, modified] = presetManager->copyStateWithPresetName();

    if (! state.isValid())
        return;

    if (presetName.isEmpty())
        presetName = "Default";

    presetManager->parser->onSaveState (state);
    state.setProperty (presetNameAttribute, presetName, nullptr);
    state.setProperty (modifiedAttribute, modified, nullptr);

    if (presetFile.isNotEmpty())
        state.setProperty (presetFileAttribute, presetFile, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = xmlsafety::parse (decodeStateText (data, sizeInBytes));

    if (xml == nullptr || ! xml->hasTagName (parametersType.toString()))
        return;

    // Only what a state of this product holds: its two root attributes and one "PARAM" per host
    // parameter, in the tree's own order. Anything else (an unknown ID, another element, a "PARAM"
    // without an ID) would travel into every later state and into the next saved preset.
    juce::ValueTree restored (parametersType);

    for (const auto& attribute : { presetNameAttribute, modifiedAttribute })
        if (xml->hasAttribute (attribute.toString()))
            restored.setProperty (attribute, xml->getStringAttribute (attribute.toString()), nullptr);

    // The framework applies every child that carries a parameter's ID, of any tag, the last one
    // winning: so does this. A value that is missing, or not a finite number, keeps the current
    // value (the framework would reset it to its default, or apply NaN). One beyond the range is
    // clamped, so that the tree holds what the parameter will hold: 1e39 would stay in it as it
    // stands, even where the parameter already sits at its maximum, and a preset saved later would
    // hold "inf".
    std::vector<const juce::XmlElement*> lastChild ((size_t) hostParameterIds.size(), nullptr);

    for (const auto* child : xml->getChildIterator())
        if (! child->isTextElement())
            if (const auto index = hostParameterIds.indexOf (child->getStringAttribute (idProperty.toString())); index >= 0)
                lastChild[(size_t) index] = child;

    for (const auto index : treeOrder)
    {
        const auto& parameterId = hostParameterIds.getReference (index);
        double value = (double) parameterState.getRawParameterValue (parameterId)->load();
        double stored = 0.0;

        if (const auto* child = lastChild[(size_t) index];
            child != nullptr && xmlsafety::parseFiniteNumber (child->getStringAttribute (valueProperty.toString()), stored))
        {
            const auto& range = parameterState.getParameter (parameterId)->getNormalisableRange();
            value = juce::jlimit ((double) range.start, (double) range.end, stored);
        }

        juce::ValueTree child (paramType);
        child.setProperty (idProperty, parameterId, nullptr);
        child.setProperty (valueProperty, value, nullptr);
        restored.appendChild (child, nullptr);
    }

    // The tree, the preset's name and the modified flag change together: no load or save on
    // another thread comes between them.
    presetManager->applyRestoredState (
        [this, &restored, &xml]
        {
            applyState (restored);
            presetManager->parser->onRestoreState (*xml);
        },
        xml->getStringAttribute (presetNameAttribute.toString()), xml->getStringAttribute (presetFileAttribute.toString()),
        xml->getBoolAttribute (modifiedAttribute.toString(), false));
}

//==============================================================================
void PluginProcessor::randomiseParameters()
{
    undoManager.beginNewTransaction();

    for (const auto& [parameter, value] : kernel->randomise())
    {
        auto* hostParameter = parameterState.getParameter (parameter->name);

        if (hostParameter == nullptr)
            continue;

        const auto& range = hostParameter->getNormalisableRange();

        if (range.convertFrom0to1 (hostParameter->getValue()) == value)
            continue;

        hostParameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}

void PluginProcessor::presetLoaded (juce::ValueTree state)
{
    applyState (state);
}

void PluginProcessor::applyState (const juce::ValueTree& state)
{
    kernel->beforeStateChange();

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        parameterState.replaceState (state);
    }
    else
    {
        // Replacing the tree clears its undo history where it runs, and JUCE's undo manager is
        // the message thread's alone (the editor asks it, and gestures begin transactions, there).
        // Off that thread the values go to the host parameters as automation does; the tree
        // takes them, and the history is cleared, on the message thread.
        for (const auto& child : state)
        {
            if (auto* parameter = parameterState.getParameter (child.getProperty (idProperty).toString()))
            {
                const auto value = (float) (double) child.getProperty (valueProperty);
                const auto normalised = parameter->convertTo0to1 (value);

                if (parameter->getValue() != normalised)
                    parameter->setValueNotifyingHost (normalised);
            }
        }

        historyClearance.triggerAsyncUpdate();
    }

    settleAfterReplacingState();
}

void PluginProcessor::HistoryClearance::handleAsyncUpdate()
{
    // The values set off the message thread into the tree first, so that they are no undo step.
    owner.parameterState.copyState();
    owner.undoManager.clearUndoHistory();
}

void PluginProcessor::pushHostValuesToKernel()
{
    const auto rampLength = kernel->rampLength.load (std::memory_order_relaxed);
    const auto& parameters = kernel->getParameterList()->all;

    for (int i = 0; i < hostParameterIds.size(); ++i)
    {
        if (auto* value = parameterState.getRawParameterValue (hostParameterIds.getReference (i)))
        {
            heardValues[(size_t) i] = value->load();
            kernel->setParameter (parameters[(size_t) i]->id, value->load(), rampLength);
        }
    }
}

void PluginProcessor::settleAfterReplacingState()
{
    // The framework passes over a parameter whose value does not change, but an on/off parameter
    // keeps the raw value a host last sent it (0.22 reads as off): set it to exactly 0 or 1.
    for (const auto& parameterId : hostParameterIds)
    {
        auto* parameter = parameterState.getParameter (parameterId);

        if (parameter == nullptr || ! parameter->isBoolean())
            continue;

        const float exact = parameter->getValue() >= 0.5f ? 1.0f : 0.0f;

        if (parameter->getValue() != exact)
            parameter->setValueNotifyingHost (exact);
    }

    // Values that did not change reached no listener: the engine may still hold others.
    pushHostValuesToKernel();
}

FavouritesWrite PluginProcessor::saveFavourites (const std::function<juce::String (const juce::String&)>& edit)
{
    if (settingsFile == nullptr)
        return {};

    return settingsFile->changeFavourites (edit);
}

void PluginProcessor::loadFavourites()
{
    if (settingsFile == nullptr)
        return;

    if (const auto favourites = settingsFile->readFavourites())
        presetManager->setFavourites (*favourites);
}

ParameterList* PluginProcessor::getParameterList()
{
    return kernel->getParameterList();
}

juce::ValueTree PluginProcessor::getState()
{
    // What the tree holds once flushed, in its order, from the values the parameters hold.
    juce::ValueTree state (parametersType);

    for (const auto index : treeOrder)
    {
        const auto& parameterId = hostParameterIds.getReference (index);
        juce::ValueTree child (paramType);
        child.setProperty (idProperty, parameterId, nullptr);
        child.setProperty (valueProperty, parameterState.getRawParameterValue (parameterId)->load(), nullptr);
        state.appendChild (child, nullptr);
    }

    return state;
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    // Called while the tree is built: only the kernel, declared before it, exists yet.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (auto* p : kernel->getParameterList()->all)
        layout.add (makeHostParameter (*p));

    return layout;
}


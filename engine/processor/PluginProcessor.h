#pragma once

#include "engine/kernel/DSPKernel.h"
#include "presets/PresetManager.h"
#include "presets/PresetManagerDelegate.h"
#include "settings/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/**
    The product-independent plug-in processor: parameter tree and undo history, preset manager,
    kernel, settings file, preparation, block processing, state, randomise, and the preset
    manager's delegate side.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public PresetManagerDelegate,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Takes ownership of the kernel and the preset manager. */
    PluginProcessor (std::unique_ptr<DSPKernel> kernelToOwn, std::string identifier,
                     std::unique_ptr<PresetManager> presetManagerToOwn, const BusesProperties& buses);
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    //==============================================================================
    /** Whether the editor reserves a strip at its bottom. */
    virtual bool hasBottomStrip() { return false; }

    /** Draws a new value for every parameter randomise may change, as one undo step. */
    virtual void randomiseParameters();

    /** Hands the MIDI events [first, last) of a stretch to the kernel. */
    virtual void handleMidiEvents (juce::MidiBufferIterator first, juce::MidiBufferIterator last);

    /** Renders count samples from startSample (at most 4096) through the kernel. */
    virtual void renderRange (juce::AudioBuffer<float>& buffer, juce::int64 count, juce::int64 startSample) = 0;

    /** Adds the processor's MIDI output; none in this product. */
    virtual void fillMidiOutput (juce::MidiBuffer&) {}

    /** Copies the play head's position into the kernel. */
    void updateHostPosition();

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void presetLoaded (juce::ValueTree state) override;
    FavouritesWrite saveFavourites (const std::function<juce::String (const juce::String&)>& edit) override;
    void loadFavourites() override;
    ParameterList* getParameterList() override;
    /** The host parameters' current values in a new tree: the parameter tree itself is not
        touched, so this may run on any thread (flushing the tree records undo steps). */
    juce::ValueTree getState() override;

    /** One host parameter per kernel Parameter, in registration order. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Gives the kernel every host parameter's current value (those already there change
        nothing). */
    void pushHostValuesToKernel();

    /** After the parameter tree was replaced: on/off parameters at exactly 0 or 1, and the
        kernel at every host parameter's value. */
    void settleAfterReplacingState();

    /** Makes a state (a tree of "PARAM" children) the parameters' state: the tree is replaced on
        the message thread; elsewhere the values are set through the host parameters. Either way
        the undo history is cleared (off the message thread, on it and later). */
    void applyState (const juce::ValueTree& state);

    //==============================================================================
    /** Holds JUCE's message thread, when it is another thread, for as long as it is held. */
    class MessageThreadHold
    {
    public:
        /** Holds it at once. */
        MessageThreadHold() { hold(); }

        void hold();
        void release() { lock.reset(); }

    private:
        std::unique_ptr<juce::MessageManagerLock> lock;
    };

    /** Declared first: the parameter tree is built from it. */
    std::unique_ptr<DSPKernel> kernel;
    /** The parameter tree starts its timer, which runs on the message thread, before it has its
        parameters and their trees, and stops it only as it goes: a host that builds or destroys
        the processor on another thread (every Linux host, before an editor is open) would
        otherwise have the timer write into the tree half made or half gone. Held from here until
        the constructor's body, and again from the destructor's body to the end. */
    MessageThreadHold treeBuildHold;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameterState;
    std::unique_ptr<PresetManager> presetManager;
    std::string productIdentifier;
    int editorPageIndex = 0;
    bool editorSizeSaved = false;
    float editorWidth = -1.0f;
    float editorHeight = -1.0f;
    /** The base height of the editor's layout metrics, kept with its size. */
    float editorBaseHeight = -1.0f;
    double midiTimeOrigin = 0.0;
    /** The settings file that every instance shares (the favourites); made before the preset
        manager reads the favourites. */
    std::unique_ptr<SettingsFile> settingsFile;

private:
    juce::StringArray hostParameterIds;
    /** The value each host parameter last gave the kernel, in the order of hostParameterIds. */
    std::unique_ptr<std::atomic<float>[]> heardValues;
    /** Indexes into hostParameterIds in the order of the parameter tree's children. */
    std::vector<int> treeOrder;

    /** Clears the undo history on the message thread after a state was applied elsewhere. */
    struct HistoryClearance : public juce::AsyncUpdater
    {
        explicit HistoryClearance (PluginProcessor& processor) : owner (processor) {}
        ~HistoryClearance() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        PluginProcessor& owner;
    };

    HistoryClearance historyClearance { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

#pragma once

#include "engine/kernel/DSPKernel.h"
#include "storage/settings/SettingsFile.h"
#include "presets/PresetManager.h"
#include "presets/PresetManagerDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

    /** JUCE's PropertiesFile options for a file of the settings file's form (compressed binary),
        which earlier versions used: for code that reads or writes it with JUCE (the tests, the
        benchmarks' homes). The plug-in reads and writes it through settingsfile. Never saves by
        itself. */
    static juce::PropertiesFile::Options settingsOptions();

    /** The settings file's location on this platform. */
    static juce::File getSettingsFileLocation();

    /** False while what is at the settings file's path can be neither read nor set aside: the
        favourites are then neither read nor stored. */
    bool hasSettingsFile() const;

    /** Tries once more to write what waits for another instance to let go of the settings file
        ("appName", or pending changes to fold in; the message thread's retry does this while
        something waits); true when nothing waits any more. */
    bool writePendingSettings();

    /** True while a write to the settings file waits for another instance. */
    bool hasPendingSettings() const;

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

private:
    using FavouritesEdit = settingsfile::FavouritesEdit;

    /** With settingsCacheLock held: brings what this instance knows of the settings file in line
        with the disk, reading it again only when it (or a pending change beside it) changed
        there. Takes no lock to read; what must not be read is set aside by the one change (which
        then also writes "appName"): should another instance hold the lock, a later reading sees.
        False while the settings cannot be used. */
    bool readSettings();

    /** With settingsCacheLock held: keeps what a reading or a change found. */
    void rememberSettings (settingsfile::Reading reading);

    /** Changes the settings file (settingsfile::change) with the favourites' edit (when given) and
        "appName". A change with an edit that finds another instance holding the file is kept
        beside it as a pending change, so only a change without one is ever busy. */
    settingsfile::Outcome changeSettings (const FavouritesEdit* edit);

    /** Has the message thread try again while a change waits. */
    void retrySettingsLater();

    juce::StringArray hostParameterIds;
    /** The value each host parameter last gave the kernel, in the order of hostParameterIds. */
    std::unique_ptr<std::atomic<float>[]> heardValues;
    /** Indexes into hostParameterIds in the order of the parameter tree's children. */
    std::vector<int> treeOrder;
    /** Where the settings file is, fixed at construction. */
    juce::File settingsLocation;
    /** Guards what this instance knows of the settings file; held while it is read or written, and
        never while waiting for anything. */
    mutable std::mutex settingsCacheLock;
    /** The settings file in effect as last read or written. */
    settingsfile::Reading settings;
    bool settingsRead = false;
    bool settingsUsable = false;
    /** A write waits for the lock: "appName", or pending changes to fold into the file. */
    std::atomic<bool> settingsWriteWaiting { false };
    /** Cleared as the processor goes: no retry may start then. */
    std::atomic<bool> retriesAllowed { true };

    /** Tries a waiting change again on the message thread; runs only while one waits. */
    struct SettingsRetry : public juce::Timer
    {
        explicit SettingsRetry (PluginProcessor& processor) : owner (processor) {}
        void timerCallback() override;
        PluginProcessor& owner;
    };

    SettingsRetry settingsRetry { *this };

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

#pragma once

#include "editor/PageSelector.h"
#include "editor/PageSelectorDelegate.h"
#include "editor/PluginDesign.h"
#include "editor/PluginHeaderDelegate.h"
#include "editor/overlays/ControlEditorOverlay.h"
#include "presets/PresetResults.h"
#include "ui/core/ContainerBuilder.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <map>
#include <memory>

class PluginProcessor;
class PresetManager;
class ParameterList;

/**
    The plug-in's editor window, generic over the product: everything it shows comes from a
    PluginDesign and is built through a ContainerBuilder. It owns one container per described
    parameter, places each in the section that lists its id, shows the design's header above the
    pages and the overlays above both, keeps its size and page in the processor across openings,
    and owns the layout metrics of everything inside it.

    Parameter changes reach it on any thread through the parameter tree's listener and are only
    recorded there; its timer applies them on the message thread.
*/
class Editor : public juce::AudioProcessorEditor,
               public juce::AudioProcessorValueTreeState::Listener,
               public PluginHeaderDelegate,
               public UIContainerDelegate,
               public PageSelectorDelegate,
               public LayoutMetricsSource,
               public juce::Timer
{
public:
    /** Builds everything; it hears of parameter changes only once startListening() is called. */
    Editor (PluginProcessor& processorToEdit, std::unique_ptr<PluginDesign> design, std::unique_ptr<ContainerBuilder> builder);
    ~Editor() override;

    /** Starts hearing of changes to every host parameter. The most derived editor calls it last
        thing in its constructor: a call from the audio thread must never reach an object that is
        still being built. */
    void startListening();

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Each box (an overlay, a dialog in the browser) answers its own keys; a key that reaches
        the editor without passing through the box on top is handed to that box (Escape closes
        it). Other keys, and all with no box open, go on to the host. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Any thread: records values for the design's rules; touches no component. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    const LayoutMetrics& getLayoutMetrics() const override { return metrics; }

    //==============================================================================
    void initialiseRules();
    void applyRules();
    void applyDimRule (DimRule& rule);
    void applySwitchRule (SwitchRule& rule);
    /** The current value of the parameter at an index of the list by id (0 when the tree does
        not know it). An index beyond the list throws std::out_of_range. */
    float getParameterValue (int index) const;
    /** Whether the list's entry at an index has exactly this name. */
    bool isParameterNamed (const juce::String& id, int index) const;
    void refreshPresetLists();
    /** Shows what the preset manager changed since the last look: the lists, the preset's name
        and its modified mark, a change to the favourites that could not be stored. */
    void showPresetChanges();
    /** Shows what became of a save under the name: the new lists and the preset loaded, and a
        notice where the save did not happen, or not all as asked. */
    void showSaveResult (PresetSaveResult result, const juce::String& name);

    //==============================================================================
    void pageSelected (int index) override;
    void containerRightClicked (std::vector<ControlDescription> descriptions) override;

    void packSelected (PresetObject* pack) override;
    void presetSelected (Preset* preset) override;
    void savePreset (Preset* preset) override;
    void savePresetAs (juce::String name, std::vector<juce::String> categories) override;
    void deletePreset (Preset* preset) override;
    void categoriesChanged (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;
    void randomiseParameters() override;
    void undo() override;
    void redo() override;
    void presetBrowserOpened() override;

    //==============================================================================
    const std::map<int, std::unique_ptr<UIContainer>>& getContainers() const noexcept { return containers; }
    /** The container of a parameter id, or null. */
    UIContainer* getContainer (int id) const;
    PluginDesign& getDesign() noexcept { return *design; }
    PluginHeader& getHeader() noexcept { return *design->getHeader(); }
    ControlEditorOverlay& getControlEditor() noexcept { return *controlEditor; }
    /** Shown (a child of the editor) only when the design has two or more pages. */
    PageSelector& getPageSelector() noexcept { return *pageSelector; }
    PluginProcessor& getPluginProcessor() noexcept { return pluginProcessor; }

protected:
    /** Stops hearing of parameter changes; the most derived editor calls it first thing in its
        destructor, so that no call from another thread reaches an object being torn down. */
    void stopListening();

    PluginProcessor& pluginProcessor;

private:
    /** Opening any overlay or dialog closes the control editor and the about box first, so that
        the box the user sees on top is the one that takes the click. */
    struct OverlayWatcher : juce::ComponentListener
    {
        explicit OverlayWatcher (Editor& e) : editor (e) {}
        void componentVisibilityChanged (juce::Component& component) override;
        Editor& editor;
    };

    /** A refresh of the display the editor's window is on: a tick when one is due. */
    void displayRefreshed();
    void parentHierarchyChanged() override;

    /** The overlay that lies on top of the others, or null when none shows. */
    Overlay* getOverlayOnTop();
    /** The overlays and dialogs whose opening the watcher hears of. */
    std::vector<juce::Component*> watchedOverlays();
    void setInitialSize();
    ParameterList& parameterList() const;

    std::map<int, std::unique_ptr<UIContainer>> containers;
    /** The containers that poll something on the tick, in id order. */
    std::vector<UIContainer*> refreshing;
    std::unique_ptr<PluginDesign> design;
    std::unique_ptr<ControlEditorOverlay> controlEditor;
    std::unique_ptr<PageSelector> pageSelector = std::make_unique<PageSelector>();
    PresetManager* presetManager = nullptr;
    /** The design's rules, asked for once: they are the same records on every call, and the
        listener must not build lists on the audio thread. */
    std::vector<DimRule*> dimRules;
    std::vector<SwitchRule*> switchRules;
    LayoutMetrics metrics;
    bool sizeTracking = false;
    bool listening = false;
    OverlayWatcher overlayWatcher { *this };
    /** The timer's interval (0: no ticks); while the editor is in a window, the display's refresh
        gives the ticks at this pace instead. */
    int tickIntervalMs = 0;
    double nextTickMs = 0.0;
    /** Ticks between two looks at the stored favourites while the browser is open. */
    static constexpr int ticksPerFavouritesLook = 15;
    int ticksSinceFavouritesLook = 0;
    juce::VBlankAttachment displayTicks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

#include "editor/Editor.h"

#include "editor/Section.h"
#include "editor/browser/BrowserNotices.h"
#include "engine/processor/PluginProcessor.h"
#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "presets/UntoldFailures.h"
#include "ui/lookandfeel/Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Lays out every component inside one again, each before its children. */
void layOutAgain (juce::Component& component)
{
    // By index: a layout may add or remove components of its own.
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        auto* child = component.getChildComponent (i);
        child->resized();
        layOutAgain (*child);
    }
}
} // namespace

Editor::Editor (PluginProcessor& processorToEdit, std::unique_ptr<PluginDesign> designToOwn,
                std::unique_ptr<ContainerBuilder> builder)
    : juce::AudioProcessorEditor (processorToEdit),
      pluginProcessor (processorToEdit),
      design (std::move (designToOwn)),
      controlEditor (std::make_unique<ControlEditorOverlay>())
{
    // It fills itself whole: a window draws nothing behind it, and what lies on its background
    // (a step, a meter) may be drawn from a picture made over it.
    setOpaque (true);

    for (int i = 0; i < ControlEditorOverlay::rowCount; ++i)
        controlEditor->getRow (i).undoManager = &pluginProcessor.undoManager;

    presetManager = pluginProcessor.presetManager.get();
    design->buildHeader (pluginProcessor.productIdentifier);
    getHeader().getPresetBrowser().getCategorySelector().setSelectedCategories (presetManager->getSelectedCategories());
    dimRules = design->getDimRules();
    switchRules = design->getSwitchRules();

    auto& tree = pluginProcessor.parameterState;
    auto& list = parameterList();

    for (const auto& slot : list.byId)
    {
        auto* parameter = slot.get();

        if (parameter == nullptr)
            continue;

        const auto descriptor = design->descriptors[parameter->id];

        if (descriptor.containerType < 0)
            continue;

        std::vector<ParameterBase*> extras;
        for (auto extraId : descriptor.extraParameterIds)
            extras.push_back (list.byId.at ((size_t) extraId).get());

        auto options = descriptor.options;
        if (descriptor.containerType == 15 && options.empty())
            if (auto* p = dynamic_cast<Parameter*> (parameter))
                options = p->choiceNames;

        auto container = builder->createContainer (parameter, descriptor.label, descriptor.containerType,
                                                   std::move (extras), std::move (options), descriptor.values);
        if (container == nullptr)
            continue;

        container->delegate = this;
        container->attach (tree);
        container->borderLines = descriptor.borderLines;
        auto& placed = *container;
        containers[parameter->id] = std::move (container);

        for (auto* page : design->pages)
        {
            if (page == nullptr)
                continue;

            for (const auto& entry : page->getEntries())
            {
                auto* section = dynamic_cast<Section*> (entry.section);

                if (section == nullptr || ! section->containsId (parameter->id))
                    continue;

                section->adopt (parameter->id, placed);
                design->descriptors[parameter->id].colour = section->getColour();
                for (auto extraId : descriptor.extraParameterIds)
                    design->descriptors[extraId].colour = section->getColour();
                break;
            }
        }
    }

    for (auto* page : design->pages)
        if (page != nullptr)
            for (const auto& entry : page->getEntries())
                if (auto* section = dynamic_cast<Section*> (entry.section))
                    section->applyAccentColour();

    // A container says at attach whether it has anything to poll; the others cost a tick nothing.
    for (auto& [id, container] : containers)
        if (container->needsRefresh())
            refreshing.push_back (container.get());

    auto& header = getHeader();
    header.presetManager = presetManager;
    header.delegate = this;

    builder.reset();

    if (const int rate = design->getRefreshRate(); rate >= 1)
    {
        tickIntervalMs = 1000 / rate;
        startTimer (tickIntervalMs);
        displayTicks = juce::VBlankAttachment (this, [this] { displayRefreshed(); });
    }
    else
    {
        stopTimer();
    }

    addAndMakeVisible (header);

    // The selected page's button a cream block with dark text, the others a faint blue gradient
    // with white text.
    pageSelector->delegate = this;
    auto& pageButtons = pageSelector->getButtonLookAndFeel();
    pageButtons.useCustomColours = true;
    pageButtons.onTextColour = juce::Colour (palette::dark);
    pageButtons.offTextColour = juce::Colour (palette::white);
    pageButtons.onFillColour = juce::Colour (palette::cream);
    pageButtons.offColour = juce::Colour (palette::accentBlue);
    pageButtons.square = false;
    pageButtons.outlineWhenOff = false;
    pageButtons.gradientWhenOff = true;
    pageButtons.largeFont = true;

    std::vector<std::string> pageNames;

    for (auto* page : design->pages)
    {
        if (page != nullptr)
            addAndMakeVisible (page);

        pageNames.push_back (page != nullptr ? page->getPageName() : std::string());
    }

    if (pageNames.size() >= 2)
    {
        pageSelector->setPages (std::move (pageNames), pluginProcessor.editorPageIndex);
        addAndMakeVisible (*pageSelector);
    }

    for (size_t i = 0; i < design->pages.size(); ++i)
        if (auto* page = design->pages[i])
            page->setVisible ((int) i == pluginProcessor.editorPageIndex);

    addChildComponent (*controlEditor);
    addChildComponent (header.getPresetBrowser());
    addChildComponent (header.getAboutBox());

    header.getPresetBrowser().setPacks (presetManager->getPacks());
    // The manager keeps the search across openings of the editor: the field shows the one in effect.
    header.getPresetBrowser().getSearchField().setText (presetManager->getSearchText(), false);
    // DEFAULT and the factory presets never change while the editor is open.
    header.getPresetBrowser().getSaveAsDialog().setReadOnlyNames (presetManager->readOnlyPresetNames());
    header.setPresetList (presetManager->getFilteredPresets());
    initialiseRules();
    setInitialSize();
    refreshPresetLists();
    sizeTracking = true;

    for (auto* overlay : watchedOverlays())
        overlay->addComponentListener (&overlayWatcher);
}

Editor::~Editor()
{
    for (auto* overlay : watchedOverlays())
        overlay->removeComponentListener (&overlayWatcher);

    stopTimer();
    stopListening();
    refreshing.clear();
    containers.clear();
    design.reset();
    pageSelector.reset();
    controlEditor.reset();
}

void Editor::startListening()
{
    if (listening)
        return;

    listening = true;
    auto& tree = pluginProcessor.parameterState;

    // The host parameters only: display values are not in the tree.
    for (auto* parameter : parameterList().all)
        tree.addParameterListener (juce::String (parameter->name), this);
}

void Editor::stopListening()
{
    if (! listening)
        return;

    listening = false;
    auto& tree = pluginProcessor.parameterState;

    // Removing waits for a call that is running on another thread.
    for (auto* parameter : parameterList().all)
        tree.removeParameterListener (juce::String (parameter->name), this);
}

ParameterList& Editor::parameterList() const
{
    return *pluginProcessor.kernel->getParameterList();
}

UIContainer* Editor::getContainer (int id) const
{
    const auto it = containers.find (id);
    return it != containers.end() ? it->second.get() : nullptr;
}

void Editor::setInitialSize()
{
    const auto w = (float) design->width, h = (float) design->height;
    const float s0 = design->minimumScale, s1 = design->maximumScale;

    setResizable (false, true);

    float N = w;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        N = std::min (N, 0.8f * (float) display->userArea.getWidth());
    const float R = h * N / w;

    // The metrics come first: setting the limits already resizes the editor (from 0 x 0 to the
    // minimum), and a size equal to that one would never lay it out again.
    const bool withSelector = design->pages.size() >= 2;
    const bool reopening = pluginProcessor.editorSizeSaved;
    // On reopening, the metrics of the earlier opening of this instance, so it draws as before.
    const float base = reopening && pluginProcessor.editorBaseHeight > 0.0f ? pluginProcessor.editorBaseHeight : R;
    metrics = LayoutMetrics::forBaseHeight (base, withSelector, pluginProcessor.hasBottomStrip());

    setResizeLimits ((int) (w * s0), (int) (h * s0), (int) (w * s1), (int) (h * s1));
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (std::max (0.0, (double) (N / R)));

    if (reopening)
    {
        setSize ((int) pluginProcessor.editorWidth, (int) pluginProcessor.editorHeight);
        return;
    }

    setSize ((int) N, (int) R);
    pluginProcessor.editorWidth = N;
    pluginProcessor.editorHeight = R;
    pluginProcessor.editorBaseHeight = R;
    pluginProcessor.editorSizeSaved = true;
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (palette::dark));
}

void Editor::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const bool heightChanged = H != metrics.currentHeight;
    metrics.currentHeight = H;

    const float k = H / metrics.baseHeight;
    const float a = k * metrics.headerHeight, b = k * metrics.pageSelectorHeight, c = k * metrics.bottomStripHeight;

    if (auto* header = design->getHeader())
        header->setBounds (0, 0, (int) W, (int) a);

    for (auto* page : design->pages)
        if (page != nullptr)
            page->setBounds (0, (int) (b + a), (int) W, (int) (H - a - b - c));

    if (design->pages.size() >= 2)
        pageSelector->setBounds (0, (int) a, (int) W, (int) b);

    const juce::Rectangle<int> overlayBounds (0, juce::roundToInt (a), juce::roundToInt (W), juce::roundToInt (H - a - c));
    controlEditor->setBounds (overlayBounds);

    if (auto* header = design->getHeader())
    {
        header->getPresetBrowser().setBounds (overlayBounds);
        header->getAboutBox().setBounds (overlayBounds);
    }

    // JUCE lays out again only the components whose size changed, yet every layout inside reads
    // the metrics, which follow the editor's height: one whose size happens to stay would keep
    // the layout of an earlier height, and the picture would depend on the way to this size.
    if (heightChanged)
        layOutAgain (*this);

    if (sizeTracking)
    {
        pluginProcessor.editorWidth = W;
        pluginProcessor.editorHeight = H;
    }
}

//==============================================================================
std::vector<juce::Component*> Editor::watchedOverlays()
{
    auto& browser = getHeader().getPresetBrowser();
    return { controlEditor.get(), &browser, &getHeader().getAboutBox(), &browser.getConfirmDialog(),
             &browser.getSaveAsDialog() };
}

void Editor::OverlayWatcher::componentVisibilityChanged (juce::Component& component)
{
    if (! component.isVisible())
        return;

    auto& header = editor.getHeader();

    for (juce::Component* closing : { static_cast<juce::Component*> (editor.controlEditor.get()),
                                      static_cast<juce::Component*> (&header.getAboutBox()) })
        if (closing != &component)
            closing->setVisible (false);
}

Overlay* Editor::getOverlayOnTop()
{
    // Children are painted and hit in order: the last one shown is on top.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* overlay = dynamic_cast<Overlay*> (getChildComponent (i)); overlay != nullptr && overlay->isVisible())
            return overlay;

    return nullptr;
}

bool Editor::keyPressed (const juce::KeyPress& key)
{
    // The boxes answer their own keys as they rise from the focused part; one that reaches the
    // editor from elsewhere (the page, the header, or no focus at all) is the box's on top.
    return Overlay::keyForBoxOnTop (getOverlayOnTop(), key);
}

//==============================================================================
void Editor::parameterChanged (const juce::String& parameterID, float newValue)
{
    for (auto* rule : dimRules)
    {
        for (auto& condition : rule->conditions)
        {
            if (isParameterNamed (parameterID, condition.parameterIndex))
            {
                condition.currentValue.store ((int) newValue, std::memory_order_relaxed);
                rule->dirty.store (true, std::memory_order_relaxed);
                break;
            }
        }
    }

    for (auto* rule : switchRules)
    {
        if (isParameterNamed (parameterID, rule->parameterIndex))
        {
            rule->selectedGroup.store ((int) newValue, std::memory_order_relaxed);
            rule->dirty.store (true, std::memory_order_relaxed);
            break;
        }
    }
}

void Editor::displayRefreshed()
{
    // In a window, the ticks come with the display's refresh instead of a timer of their own: they
    // wake the message thread no more often than the window does anyway, and what they repaint is
    // drawn in the same pass. They keep the timer's pace on average (a refresh a little early
    // counts); a display faster than that simply skips refreshes.
    if (isTimerRunning())
        stopTimer();

    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (now < nextTickMs - 0.25 * tickIntervalMs)
        return;

    nextTickMs = std::max (nextTickMs + tickIntervalMs, now);
    timerCallback();
}

void Editor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();

    // Out of any window there is no display refresh: the timer ticks again.
    if (tickIntervalMs > 0 && getPeer() == nullptr && ! isTimerRunning())
        startTimer (tickIntervalMs);
}

void Editor::timerCallback()
{
    // An open browser shows the stars that other instances stored: the settings file is read
    // again only when it changed, and looked at a few times a second.
    if (getHeader().getPresetBrowser().isVisible() && ++ticksSinceFavouritesLook >= ticksPerFavouritesLook)
    {
        ticksSinceFavouritesLook = 0;
        pluginProcessor.loadFavourites();
    }

    showPresetChanges();

    getHeader().getUndoButton().setEnabled (pluginProcessor.undoManager.canUndo());
    getHeader().getRedoButton().setEnabled (pluginProcessor.undoManager.canRedo());

    for (auto* container : refreshing)
        container->refresh();

    applyRules();
}

//==============================================================================
float Editor::getParameterValue (int index) const
{
    const auto* parameter = parameterList().byId.at ((size_t) index).get();

    if (parameter == nullptr)
        return 0.0f;

    if (auto* value = pluginProcessor.parameterState.getRawParameterValue (juce::String (parameter->name)))
        return value->load (std::memory_order_relaxed);

    return 0.0f;
}

bool Editor::isParameterNamed (const juce::String& id, int index) const
{
    // Called from the audio thread (parameterChanged): no string is built and nothing throws.
    const auto& slots = parameterList().byId;

    if (index < 0 || (size_t) index >= slots.size() || slots[(size_t) index] == nullptr)
        return false;

    return id == slots[(size_t) index]->name.c_str();
}

void Editor::initialiseRules()
{
    for (auto* rule : dimRules)
    {
        for (auto& condition : rule->conditions)
            condition.currentValue.store ((int) std::round (getParameterValue (condition.parameterIndex)),
                                          std::memory_order_relaxed);
        rule->dirty.store (true, std::memory_order_relaxed);
    }

    for (auto* rule : switchRules)
    {
        rule->selectedGroup.store ((int) std::round (getParameterValue (rule->parameterIndex)), std::memory_order_relaxed);
        rule->dirty.store (true, std::memory_order_relaxed);
    }

    applyRules();
}

void Editor::applyRules()
{
    for (auto* rule : dimRules)
        applyDimRule (*rule);

    for (auto* rule : switchRules)
        applySwitchRule (*rule);
}

void Editor::applyDimRule (DimRule& rule)
{
    if (! rule.dirty.exchange (false, std::memory_order_relaxed))
        return;

    for (auto target : rule.targets)
    {
        bool anyHolds = false, allHold = true;

        for (const auto& condition : rule.conditions)
        {
            const int value = condition.currentValue.load (std::memory_order_relaxed);
            bool holds;

            if (condition.values.empty())
                holds = rule.anyCondition ? value > 0 : value != 0;
            else
                holds = std::find (condition.values.begin(), condition.values.end(), value) != condition.values.end();

            anyHolds = anyHolds || holds;
            allHold = allHold && holds;
        }

        const bool dim = rule.anyCondition ? ! anyHolds : ! allHold;

        if (auto* container = getContainer (target))
            container->setDimmed (dim);
    }
}

void Editor::applySwitchRule (SwitchRule& rule)
{
    if (! rule.dirty.exchange (false, std::memory_order_relaxed))
        return;

    for (const auto& group : rule.groups)
        for (auto id : group)
            if (auto* container = getContainer (id))
                container->setVisible (false);

    const int selected = rule.selectedGroup.load (std::memory_order_relaxed);

    if (selected >= 0 && selected < (int) rule.groups.size())
        for (auto id : rule.groups[(size_t) selected])
            if (auto* container = getContainer (id))
                container->setVisible (true);
}

void Editor::refreshPresetLists()
{
    getHeader().setPresetList (presetManager->getFilteredPresets());
    // None selected (after a delete, or a restore of a preset that is not here): none is current.
    getHeader().setCurrentPreset (presetManager->getLoadedPreset());
}

//==============================================================================
void Editor::pageSelected (int index)
{
    for (size_t i = 0; i < design->pages.size(); ++i)
        if (auto* page = design->pages[i])
            page->setVisible ((int) i == index);

    pluginProcessor.editorPageIndex = index;
}

void Editor::containerRightClicked (std::vector<ControlDescription> descriptions)
{
    std::vector<ControlEditorEntry> entries;

    for (auto& description : descriptions)
    {
        if (description.parameter == nullptr)
            continue;

        if (auto* hostParameter = pluginProcessor.parameterState.getParameter (juce::String (description.parameter->name)))
            entries.emplace_back (hostParameter, description);
    }

    if (entries.empty())
        return;

    // No control of this product hands over more than the rows there are.
    if (entries.size() > (size_t) ControlEditorOverlay::rowCount)
        entries.erase (entries.begin() + ControlEditorOverlay::rowCount, entries.end());

    const int n = (int) entries.size();

    for (int j = n - 1; j >= 0; --j)
    {
        auto& row = controlEditor->getRow (j);
        row.setParameter (entries[(size_t) j]);
        row.setVisible (true);
    }

    for (int j = n; j < ControlEditorOverlay::rowCount; ++j)
        controlEditor->getRow (j).setVisible (false);

    controlEditor->setEntries (std::move (entries));
    controlEditor->resized();
    controlEditor->setVisible (true);
    controlEditor->toFront (true);
}

void Editor::packSelected (PresetObject* pack)
{
    presetManager->setSelectedPackName (pack != nullptr ? pack->name : juce::String());
    refreshPresetLists();
}

void Editor::presetSelected (Preset* preset)
{
    if (presetManager->loadPreset (preset))
    {
        if (auto* selected = presetManager->getLoadedPreset())
            getHeader().setCurrentPreset (selected);

        return;
    }

    // A preset that cannot be read stays unloaded, and its row says so.
    if (presetManager->isUnreadable (preset))
        getHeader().getPresetBrowser().presetNotLoaded (preset, presetManager->getLoadedPreset());
}

void Editor::savePreset (Preset* preset)
{
    // SAVE acts on the loaded preset itself, never on one found by its name.
    if (preset == nullptr || preset != presetManager->getLoadedPreset())
        return;

    // Copies: saving lists the user presets again, and the record may be retired.
    const auto name = preset->name;
    const auto categories = presetManager->getCategories (preset);
    showSaveResult (presetManager->saveLoadedPreset (categories), name);
}

void Editor::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    showSaveResult (presetManager->savePreset (name, categories), name);
}

void Editor::showSaveResult (PresetSaveResult result, const juce::String& name)
{
    auto& browser = getHeader().getPresetBrowser();

    // Nothing was written or marked as saved (the header keeps its "*"): the user is told why.
    if (result == PresetSaveResult::nameRefused)
    {
        browser.showNotice (describePresetNameProblem (checkPresetName (name, presetManager->readOnlyPresetNames())));
        return;
    }

    if (! wasSaved (result))
    {
        // The list shows the folder as it is now (another instance's save).
        if (result != PresetSaveResult::cannotWrite)
            refreshPresetLists();

        browser.showNotice (noticeText (result == PresetSaveResult::fileChanged      ? BrowserNotice::saveFileChanged
                                        : result == PresetSaveResult::nameTaken      ? BrowserNotice::saveNameTaken
                                        : result == PresetSaveResult::movedNameTaken ? BrowserNotice::saveMovedNameTaken
                                        : result == PresetSaveResult::diskFull       ? BrowserNotice::saveDiskFull
                                        : result == PresetSaveResult::diskError      ? BrowserNotice::saveDiskError
                                                                                     : BrowserNotice::saveCannotWrite));
        return;
    }

    // The manager has loaded the user preset it wrote (by its file: one of a factory preset's or
    // DEFAULT's name, or another file that lists alike, is never it).
    refreshPresetLists();

    if (result != PresetSaveResult::saved)
        browser.showNotice (noticeText (result == PresetSaveResult::savedNotDurable      ? BrowserNotice::saveNotDurable
                                        : result == PresetSaveResult::savedOlderCopyKept ? BrowserNotice::saveOlderCopyKept
                                                                                         : BrowserNotice::saveOlderCopyChanged));
}

void Editor::deletePreset (Preset* preset)
{
    const auto result = presetManager->deletePreset (preset);

    if (result == PresetDeleteResult::deleted || result == PresetDeleteResult::deletedNotDurable)
    {
        // No preset is loaded now, and none is current.
        refreshPresetLists();

        if (result == PresetDeleteResult::deletedNotDurable)
            getHeader().getPresetBrowser().showNotice (noticeText (BrowserNotice::deleteNotDurable));

        return;
    }

    if (preset == nullptr)
        return;

    if (result == PresetDeleteResult::fileChanged)
    {
        // Still the current preset, and its row shows it.
        refreshPresetLists();
        getHeader().getPresetBrowser().showNotice (noticeText (BrowserNotice::deleteFileChanged));
        return;
    }

    // The folder has the last word: a file that another instance deleted leaves the list, one that
    // a read-only folder or a failing disk keeps stays listed and current. Either way the user is
    // told.
    presetManager->rescanUserPresets();
    const auto listed = presetManager->getPresets();
    const bool gone = std::find (listed.begin(), listed.end(), preset) == listed.end();
    refreshPresetLists();
    const auto notice = result == PresetDeleteResult::diskFull    ? BrowserNotice::deleteDiskFull
                      : result == PresetDeleteResult::diskError ? BrowserNotice::deleteDiskError
                      : gone                                    ? BrowserNotice::deleteAlreadyGone
                                                                : BrowserNotice::deleteRefused;
    getHeader().getPresetBrowser().showNotice (noticeText (notice));
}

void Editor::categoriesChanged (std::vector<juce::String> categories)
{
    presetManager->setSelectedCategories (std::move (categories));
    refreshPresetLists();
}

void Editor::searchTextChanged (juce::String text)
{
    presetManager->setSearchText (std::move (text));
    refreshPresetLists();
}

void Editor::favouritesChanged()
{
    // Stored, or kept until another instance lets go of the settings file; one that cannot be
    // stored is undone, and told.
    presetManager->saveFavourites();
    refreshPresetLists();
    showPresetChanges();
}

void Editor::showPresetChanges()
{
    const auto changes = presetManager->takeChanges();

    if (changes.listChanged)
        refreshPresetLists();

    if (changes.favouritesNotStored)
    {
        const auto why = changes.favouritesFailure;
        getHeader().getPresetBrowser().showNotice (
            noticeText (why == storage::WriteFailure::noSpace     ? BrowserNotice::favouriteDiskFull
                        : why == storage::WriteFailure::diskError ? BrowserNotice::favouriteDiskError
                                                                  : BrowserNotice::favouriteNotStored));
    }
    else if (changes.favouritesNotDurable)
    {
        getHeader().getPresetBrowser().showNotice (noticeText (BrowserNotice::favouriteNotDurable));
    }

    if (changes.nameChanged)
        if (const auto name = presetManager->getCurrentPresetName(); name.isNotEmpty())
            getHeader().updatePresetName (name);
}

void Editor::randomiseParameters()
{
    pluginProcessor.randomiseParameters();
}

void Editor::undo()
{
    if (pluginProcessor.undoManager.canUndo())
        pluginProcessor.undoManager.undo();
}

void Editor::redo()
{
    if (pluginProcessor.undoManager.canRedo())
        pluginProcessor.undoManager.redo();
}

void Editor::presetBrowserOpened()
{
    // What other instances saved, deleted or starred since: the folders are listed again only
    // when they changed, the settings file read only when it did.
    presetManager->rescanUserPresetsIfChanged();
    pluginProcessor.loadFavourites();
    ticksSinceFavouritesLook = 0;
    refreshPresetLists();

    // What the disk did not confirm while no one could be told (a first start, a damaged settings
    // file set aside), told once.
    const auto untold = takeUntoldFailures();
    const bool folders = untold.presetFoldersNotDurable, settings = untold.settingsNotDurable;

    if (folders || settings)
        getHeader().getPresetBrowser().showNotice (noticeText (folders && settings ? BrowserNotice::presetFoldersAndSettingsNotDurable
                                                               : folders           ? BrowserNotice::presetFoldersNotDurable
                                                                                   : BrowserNotice::settingsNotDurable));
}

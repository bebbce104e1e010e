#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/KeyboardFocus.h"
#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"
#include "ui/lookandfeel/ButtonLookAndFeel.h"
#include "ui/views/SampleView.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Parameter;
class ParameterUI;

/**
    A sample display bound to eight parameters: reverse, level (dB), start, end and loop start
    (percent), loop mode, loop switch and crossfade (percent), with a "Load sample" button that
    opens a file chooser in the user's desktop folder.

    Parameter changes may arrive on any thread: the listener only stores them, and the refresh on
    the editor's timer applies them to the view.
*/
class SampleViewContainer : public UIContainer, public SampleControlViewDelegate
{
public:
    /** The extra parameters must number at least eight (std::out_of_range otherwise: a fault
        in the design tables). */
    SampleViewContainer (ParameterUI* mainParameter, std::vector<Parameter*> extraParameters, std::string label);
    ~SampleViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    /** Applies the parameter values that arrived since the last refresh. */
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void resized() override;

    /** Any thread: stores the value for the next refresh. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    void startCursorMoved (float position) override;
    void endCursorMoved (float position) override;
    void loopCursorMoved (float position) override;
    void cursorPressed (int index) override;
    void cursorReleased (int index) override;

    /** Shows or hides the loop region and its marker from the loop mode, switch and crossfade. */
    void updateLoopDisplay();

    /** Opens the file chooser, unless one is open already. */
    void openChooser();
    bool isChooserOpen() const noexcept { return chooserOpen; }

    SampleView& getView() noexcept { return view; }
    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::FileChooser& getChooser() noexcept { return *chooser; }

private:
    enum Slot
    {
        reverse,
        level,
        start,
        end,
        loopStart,
        loopMode,
        loopSwitch,
        crossfade,
        slotCount
    };

    /** Message thread: shows one parameter's plain value. */
    void apply (int slot, float value);
    /** The first slot of a parameter ID; slotCount for none. */
    size_t firstSlotOf (const juce::String& parameterID) const;

    SampleView view;
    ButtonLookAndFeel buttonLookAndFeel;
    MouseOnly<juce::TextButton> loadButton;

    /** Not owned. */
    std::array<Parameter*, slotCount> parameters {};
    /** The parameters' IDs, fixed at construction (read by the listener on any thread). */
    std::array<juce::String, slotCount> parameterIds;
    /** Start, end and loop start in the tree; not owned. */
    std::array<juce::RangedAudioParameter*, 3> markerParameters {};
    juce::AudioProcessorValueTreeState* tree = nullptr;

    int loopModeValue = 0;
    int loopSwitchValue = 0;
    float crossfadeValue = 0.0f;

    /** One per slot: its newest value waiting for the refresh. */
    std::array<ParameterPipe<>, slotCount> pendingValues;

    hostaccess::Gesture gestures;
    bool chooserOpen = false;
    /** Destroyed first: its callback refers to this container. */
    std::unique_ptr<juce::FileChooser> chooser;
};

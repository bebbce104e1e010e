/*
 * Binds a sample display to eight host parameters, one per Slot value, and writes cursor drags
 * back to three of them. Host changes go through one pipe per parameter: parameterChanged posts a
 * value to the first slot carrying that ID, refresh takes whatever has arrived, and apply turns
 * each plain value into a view setting. attach binds once, then reads the current values directly
 * so the view is right before any change arrives. Cursor moves feed one shared gesture:
 * cursorPressed begins an undo step and cursorReleased ends the gesture. The load button opens an
 * asynchronous file chooser whose result goes to the view.
 */
#include "ui/containers/SampleViewContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

SampleViewContainer::SampleViewContainer (ParameterUI* mainParameter, std::vector<Parameter*> extraParameters,
                                          std::string label)
    : UIContainer (mainParameter, std::move (label)), view (this)
{
    for (size_t i = 0; i < slotCount; ++i)
    {
        parameters[i] = extraParameters.at (i);
        // A null entry leaves its ID empty, and attach and firstSlotOf skip empty IDs, so that
        // slot is never bound.
        if (parameters[i] != nullptr)
            parameterIds[i] = juce::String::fromUTF8 (parameters[i]->name.c_str());
    }

    auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    if (! desktop.isDirectory())
        desktop = juce::File();
    // Made once and reused by every openChooser call.
    chooser = std::make_unique<juce::FileChooser> ("Open audio file...", desktop, view.getFilePatterns());

    addAndMakeVisible (view);
    addAndMakeVisible (loadButton);
    loadButton.setLookAndFeel (&buttonLookAndFeel);
    loadButton.setButtonText ("Load sample");
    loadButton.onClick = [this] { openChooser(); };

    refreshFlag = true;
}

SampleViewContainer::~SampleViewContainer()
{
    chooser.reset();

    loadButton.onClick = nullptr;
    loadButton.setLookAndFeel (nullptr);
    // Closes a cursor gesture still open if the container goes away in the middle of a drag.
    gestures.end();
}

void SampleViewContainer::openChooser()
{
    // The framework runs one dialog per chooser at a time.
    if (chooserOpen)
        return;

    // Set before launching; the callback clears it whether a file was picked or not.
    chooserOpen = true;
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& finished)
                          {
                              chooserOpen = false;
                              const auto file = finished.getResult();

                              // A cancelled dialog yields a default File, which loads nothing.
                              if (file != juce::File())
                                  view.loadFile (file);
                          });
}

void SampleViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    if (tree != nullptr)
        return;

    tree = &state;

    // A parameter in two slots waits in the pipe of the first.
    for (size_t slot = 0; slot < slotCount; ++slot)
        if (parameterIds[slot].isNotEmpty() && firstSlotOf (parameterIds[slot]) == slot)
            pendingValues[slot].listen (state, parameterIds[slot]);

    // The three parameters the cursors write to, in the order startCursorMoved, endCursorMoved and
    // loopCursorMoved index them.
    markerParameters = { state.getParameter (parameterIds[start]), state.getParameter (parameterIds[end]),
                         state.getParameter (parameterIds[loopStart]) };

    // Reads a slot's current plain value from the tree; returns false when the slot has no ID or
    // the tree has no such parameter.
    auto current = [&state, this] (int slot, float& value)
    {
        auto* hostParameter = parameterIds[(size_t) slot].isNotEmpty() ? state.getParameter (parameterIds[(size_t) slot])
                                                                        : nullptr;
        if (hostParameter == nullptr)
            return false;
        value = hostaccess::value (hostParameter);
        return true;
    };

    // The three loop settings are stored directly rather than through apply, so the loop display
    // is rebuilt once below instead of three times.
    for (int slot : { reverse, level, start, end, loopStart })
        if (float value = 0.0f; current (slot, value))
            apply (slot, value);

    if (float value = 0.0f; current (loopMode, value))
        loopModeValue = static_cast<int> (std::round (value));
    if (float value = 0.0f; current (loopSwitch, value))
        loopSwitchValue = static_cast<int> (std::round (value));
    if (float value = 0.0f; current (crossfade, value))
        crossfadeValue = value / 100.0f;

    updateLoopDisplay();
}

void SampleViewContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A parameter used in several slots updates only its first slot, matching the single pipe that
    // attach registered for it.
    if (const auto slot = firstSlotOf (parameterID); slot < slotCount)
        pendingValues[slot].post (newValue);
}

size_t SampleViewContainer::firstSlotOf (const juce::String& parameterID) const
{
    for (size_t slot = 0; slot < slotCount; ++slot)
        if (parameterIds[slot].isNotEmpty() && parameterIds[slot] == parameterID)
            return slot;

    return slotCount;
}

void SampleViewContainer::refresh()
{
    for (int slot = 0; slot < slotCount; ++slot)
        if (float value = 0.0f; pendingValues[(size_t) slot].take (value))
            apply (slot, value);
}

void SampleViewContainer::apply (int slot, float value)
{
    switch (slot)
    {
        // Rounded, so any value of 0.5 or more in size counts as reversed.
        case reverse:   view.setReversed (std::round (value) != 0.0f); break;
        // Decibels to gain: −6 dB gives 10^−0.3 ≈ 0.501, and 0 dB gives 1.
        case level:     view.setGain (std::pow (10.0f, value * 0.05f)); break;
        // Percent to a fraction of the sample: 25 gives 0.25.
        case start:     view.setStart (value / 100.0f); break;
        case end:       view.setEnd (value / 100.0f); break;
        case loopStart: view.setLoopStart (value / 100.0f); break;
        case loopMode:
            loopModeValue = static_cast<int> (std::round (value));
            updateLoopDisplay();
            break;
        case loopSwitch:
            loopSwitchValue = static_cast<int> (std::round (value));
            updateLoopDisplay();
            break;
        case crossfade:
            crossfadeValue = value / 100.0f;
            updateLoopDisplay();
            break;
        default: break;
    }
}

void SampleViewContainer::updateLoopDisplay()
{
    auto& markers = view.getWindow().markers;
    // The region and the third cursor show only when the switch is on and the mode is not 2. The
    // crossfade is drawn only in mode 0 and is zero otherwise.
    const bool show = loopSwitchValue != 0 && loopModeValue != 2;

    markers.showLoopRegion = show;
    markers.getCursor (2).setVisible (show);
    markers.crossfade = loopModeValue == 0 ? crossfadeValue : 0.0f;
    markers.repaint();
}

void SampleViewContainer::startCursorMoved (float position)
{
    // Cursor positions are fractions; ×100 gives the percent the parameter holds, so 0.25 gives
    // 25.
    gestures.assign (markerParameters[0], position * 100.0f);
}

void SampleViewContainer::endCursorMoved (float position)
{
    gestures.assign (markerParameters[1], position * 100.0f);
}

void SampleViewContainer::loopCursorMoved (float position)
{
    gestures.assign (markerParameters[2], position * 100.0f);
}

void SampleViewContainer::cursorPressed (int)
{
    // The undo step opens at the press, so all moves of one drag land in it until the release ends
    // the gesture.
    hostaccess::beginUndoStep (tree);
}

void SampleViewContainer::cursorReleased (int)
{
    gestures.end();
}

void SampleViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    // The load button takes the accent as its fill as well.
    loadButton.setColour (juce::TextButton::buttonColourId, colour);
}

void SampleViewContainer::resized()
{
    UIContainer::resized();

    // The view starts at the top margin: the button sits over it, not under a title.
    view.setBounds (contentBounds (false));

    const float left = marginLeft();
    const float top = marginTop();
    const float buttonHeight = 1.5f * layoutMetricsFor (this).kitFontHeight();
    // Placed at twice the left margin across and the top plus left margins down, four
    // button-heights wide. A font height of 10 gives a button 60 by 15.
    loadButton.setBounds (static_cast<int> (2.0f * left), static_cast<int> (top + left),
                          static_cast<int> (4.0f * buttonHeight), static_cast<int> (buttonHeight));
}

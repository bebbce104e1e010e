#pragma once

#include "ui/core/ParameterPipe.h"
#include "ui/core/RightButtonToContainer.h"
#include "ui/core/UIContainer.h"
#include "ui/lookandfeel/ButtonLookAndFeel.h"

#include <string>
#include <vector>

class Parameter;

/** A toggle button that leaves the right mouse button to its container: a right press, and the
    drag and release that follow it, never click it. (A plain juce::Button clicks on any button.) */
class OnOffButton : public RightButtonToContainer<juce::ToggleButton>
{
};

/**
    A boolean host parameter as one toggle button below the title. A click flips the parameter
    through the host as an undo step of its own; changes from anywhere else (automation, presets,
    undo) arrive through the tree's listener, possibly on the audio thread, and reach the button
    at the next refresh.
*/
class OnOffContainer : public UIContainer
{
public:
    OnOffContainer (Parameter* parameter, std::string label, std::vector<std::string> options);
    ~OnOffContainer() override;

    /** Two options: the on and the off text; one: both; otherwise "ON" and "OFF". */
    void setOnOffTexts (const std::vector<std::string>& options);

    /** Listens to the tree's parameter of the container parameter's name and takes its state.
        A tree without that parameter leaves the button unbound. */
    void attach (juce::AudioProcessorValueTreeState& parameterTree) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    /** Shows a state that arrived since the last refresh. */
    void refresh() override;
    void resized() override;

    /** Any thread: stores the state and marks it pending; touches no component. */
    virtual void parameterChanged (const juce::String& parameterID, float newValue);

    /** Flips the state and writes it to the host parameter as one undo step. */
    virtual void toggle();

    juce::ToggleButton& getButton() noexcept { return button; }
    ButtonLookAndFeel& getButtonLookAndFeel() noexcept { return buttonLookAndFeel; }
    bool isAttached() const noexcept { return hostParameter != nullptr; }

    /** A small centred square instead of a button over the whole area. */
    bool compact = false;

protected:
    ButtonLookAndFeel buttonLookAndFeel;
    OnOffButton button;
    /** Not owned; set by attach. */
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    /** The parameter's last known on/off state, pending until refresh shows it. */
    ParameterPipe<bool> state { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
};

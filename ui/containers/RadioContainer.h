#pragma once

#include "ui/containers/OnOffContainer.h"
#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"
#include "ui/lookandfeel/ButtonLookAndFeel.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

/**
    A choice parameter as a column (or row) of radio toggles, one per choice. A click sets the
    parameter to the choice's index, or to index / (n - 1) when the parameter holds the choice as
    a proportion; changes from elsewhere reach the toggles at the next refresh.
*/
class RadioContainer : public UIContainer
{
public:
    /** One toggle per option; without options, one per integer value of the parameter, named by
        its value-to-text callback. */
    RadioContainer (Parameter* parameter, std::string label, std::vector<std::string> options);
    ~RadioContainer() override;

    /** Appends a toggle for a choice. */
    void addChoice (int index, const juce::String& text);

    /** Listens to the tree's parameter of the container parameter's name and takes its value. */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    /** Shows a choice that arrived since the last refresh; a choice beyond the toggles shows none. */
    void refresh() override;
    void resized() override;

    /** Any thread: stores the choice and marks it pending. */
    void parameterChanged (const juce::String& parameterId, float newValue);

    int getNumChoices() const noexcept { return static_cast<int> (toggles.size()); }
    juce::ToggleButton& getToggle (int index) { return *toggles.at (static_cast<size_t> (index)); }
    ButtonLookAndFeel& getButtonLookAndFeel() noexcept { return buttonLookAndFeel; }

    /** The parameter holds the choice as a proportion 0 to 1 rather than as the index. */
    bool normalised = false;
    /** In a column, no toggle is wider than the content height. */
    bool widthLimitedToHeight = false;
    /** The toggles form one row instead of one column. */
    bool horizontal = false;

private:
    void choiceClicked (int index, juce::Button& toggle);

    ButtonLookAndFeel buttonLookAndFeel;
    std::vector<std::unique_ptr<OnOffButton>> toggles;
    /** The choice index of each toggle, in toggle order. */
    std::vector<int> choices;
    /** Not owned; set by attach. */
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    /** The choice to show at the next refresh. */
    ParameterPipe<int> pendingIndex { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
};

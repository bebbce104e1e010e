#pragma once

#include "ui/core/ParameterPipe.h"
#include "ui/core/RightButtonToContainer.h"
#include "ui/core/UIContainer.h"
#include "ui/lookandfeel/ComboBoxLookAndFeel.h"

#include <string>
#include <vector>

class Parameter;

/** A triangular arrow with a soft shadow, pointing by a fraction of a turn (0 right, 0.5 left).
    It leaves the right mouse button to its container. */
class CustomArrowButton : public RightButtonToContainer<juce::ArrowButton>
{
public:
    CustomArrowButton (const juce::String& name, float direction, juce::Colour initialColour);

    void setArrowColour (juce::Colour newColour);
    juce::Colour getArrowColour() const noexcept { return arrowColour; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Path arrowPath;
    juce::Colour arrowColour;
};

/**
    A choice parameter as the name of its chosen entry between a "previous" and a "next" arrow
    (which step with wrap-around), with a pop-up list of all entries when the name is clicked.

    Entry i stands for the parameter's value minimum + i. Changes from any thread reach the
    display at the next refresh.
*/
class DropdownListContainer : public UIContainer
{
public:
    /** Entries from the parameter's value-to-text callback, else one per option ("StepsPerBeat"
        becomes "Steps Per Beat"); a non-empty colour list colours the pop-up's items. */
    DropdownListContainer (ParameterBase* parameter, std::string label, std::vector<std::string> options,
                           std::vector<juce::uint32> itemColours);
    ~DropdownListContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    /** Shows the entry that arrived since the last refresh. */
    void refresh() override;
    void resized() override;

    /** Any thread: stores the entry of the value and marks it pending. */
    void parameterChanged (const juce::String& parameterId, float newValue);

    /** Steps to the previous or next entry, wrapping around, as one undo step. */
    void stepBy (int delta);

    const juce::StringArray& getEntryNames() const noexcept { return entryNames; }
    int getSelectedIndex() const noexcept { return selectedIndex.get(); }
    juce::Label& getLabel() noexcept { return label; }
    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    CustomArrowButton& getPreviousArrow() noexcept { return previousArrow; }
    CustomArrowButton& getNextArrow() noexcept { return nextArrow; }
    ComboBoxLookAndFeel& getComboBoxLookAndFeel() noexcept { return comboLookAndFeel; }

    /** When false the arrows get no width. */
    bool arrowsShown = true;

private:
    /** Writes the selected entry's value to the host parameter. */
    void selectIndex();
    void entryChosen();
    void fillItems();

    /** Not owned; null when the container's parameter is not a host parameter. */
    Parameter* hostParameterSpec = nullptr;
    /** The value of entry 0. */
    int firstValue = 0;
    bool itemColoursGiven = false;
    ComboBoxLookAndFeel comboLookAndFeel;
    /** Not owned; set by attach. */
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::RangedAudioParameter* hostParameter = nullptr;
    juce::StringArray entryNames;
    std::vector<juce::uint32> itemColourList;
    juce::Label label;
    MouseOnly<juce::ComboBox> comboBox;
    CustomArrowButton previousArrow;
    CustomArrowButton nextArrow;
    /** The chosen entry, pending until refresh shows it. */
    ParameterPipe<int> selectedIndex { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
};

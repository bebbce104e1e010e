#pragma once

#include "ui/containers/OnOffContainer.h"
#include "ui/containers/RadioContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Parameter;

/** How a row shows its parameter: a display range with a unit, an optional conversion from the
    parameter's value, and a row dimmed while this row's parameter is 0. */
struct MutableControlRange
{
    float displayDefault = 0.0f;
    float displayMinimum = 0.0f;
    float displayMaximum = 1.0f;
    juce::String unit;
    /** Maps the parameter's value to the shown one (called with a count of 1); null: linear. */
    ControlConversion conversion = nullptr;
    const void* conversionContext = nullptr;
    /** The row dimmed while this parameter is 0; negative for none. */
    int linkedRow = -1;
};

/** Row i's name and range; also describes parameter i. */
struct MutableRowSpec
{
    std::string displayName;
    MutableControlRange range;
};

/** The layouts by mode name. */
using MutableModeMap = std::map<std::string, std::vector<MutableRowSpec>>;

/** One shown control (one of the container's sub-controls) and its share of the height. */
struct MutableRow
{
    UIContainer* control = nullptr;
    float weight = 1.0f;
};

/**
    A compound container over a list of parameters (at least three) with a fixed set of ready-made
    sub-controls: three vertical sliders and three knobs on parameters 0 to 2, a scale selector
    ("Chrom", "Major", "Minor") and an on/off toggle on parameter 1. Its owner chooses which of
    them show, as rows of given weights, and supplies the layout tables that name each row and
    format its value; without them the container shows nothing.

    Listeners on any thread hand values over through one pipe per parameter, so changes that
    arrive faster than the refresh keep only the latest value of each parameter.
*/
class MutableContainer : public UIContainer
{
public:
    MutableContainer (std::vector<Parameter*> parameters, std::string label);

    /** The layout tables (not owned; they must outlive the container) and the current mode. */
    void setModeMap (const MutableModeMap* map);
    void setMode (std::string newModeName);
    /** The rows shown, top to bottom; each control must be one of the sub-controls. */
    void setRows (std::vector<MutableRow> newRows);

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    /** Shows the values that arrived since the last refresh, then refreshes every row's control. */
    void refresh() override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    /** A right press describes the row under the pointer with its display range. */
    void containerMouseDown (const juce::MouseEvent& event) override;

    /** Any thread: keeps the value for the next refresh. */
    void parameterChanged (const juce::String& parameterId, float newValue);

    SliderContainer& getSlider (int index) { return *sliders.at (static_cast<size_t> (index)); }
    KnobContainer& getKnob (int index) { return *knobs.at (static_cast<size_t> (index)); }
    RadioContainer& getScaleSelector() noexcept { return *scaleSelector; }
    OnOffContainer& getToggle() noexcept { return *toggle; }
    const std::string& getModeName() const noexcept { return modeName; }
    /** How many parameters have a value waiting for the refresh. */
    int pendingCount() const noexcept;

private:
    /** The current mode's list, or null. */
    const std::vector<MutableRowSpec>* currentSpecs() const;
    void layoutRows();

    const MutableModeMap* modeMap = nullptr;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::string modeName { "Volume" };
    std::vector<std::unique_ptr<SliderContainer>> sliders;
    std::vector<std::unique_ptr<KnobContainer>> knobs;
    std::unique_ptr<RadioContainer> scaleSelector;
    std::unique_ptr<OnOffContainer> toggle;
    /** The sub-controls added as children (all but the third slider). */
    std::vector<UIContainer*> children;
    std::vector<MutableRow> rows;
    std::vector<Parameter*> parameters;
    juce::StringArray parameterIds;
    std::vector<juce::RangedAudioParameter*> hostParameters;
    /** One per parameter, in order: its newest value waiting for the refresh. */
    std::vector<std::unique_ptr<ParameterPipe<>>> pendingValues;
};

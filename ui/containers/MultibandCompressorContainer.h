#pragma once

#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"
#include "ui/views/MultibandCompressorBandView.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Parameter;

/** One band of a MultibandCompressorContainer: a lower and an upper host parameter on a
    MultibandCompressorBandView, fed by two display values of its parent's main parameter. */
class MultibandCompressorBandContainer : public UIContainer
{
public:
    MultibandCompressorBandContainer (Parameter* lowerParameter, Parameter* upperParameter, std::string label);

    /** Listens to both parameters and gives the view their host parameters. */
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    /** Repaints the view when a display value or a parameter changed. */
    void refresh() override;
    void resized() override;
    /** A right press describes the lower, then the upper parameter. */
    void containerMouseDown (const juce::MouseEvent& event) override;

    /** Any thread: marks the band dirty. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Two consecutive display values of the parent's main parameter, or null; set by the
        parent's attach. */
    const std::atomic<float>* displayValues = nullptr;

    MultibandCompressorBandView& getView() noexcept { return view; }
    Parameter* getLowerParameter() const noexcept { return lowerParameter; }
    Parameter* getUpperParameter() const noexcept { return upperParameter; }

private:
    MultibandCompressorBandView view;
    Parameter* const lowerParameter;
    Parameter* const upperParameter;
    ParameterPipe<> changes { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
};

/**
    Three compressor bands side by side, "LOW", "MID" and "HIGH", each over two of the six extra
    parameters (lower, upper) and two of the six display values of the main parameter.
*/
class MultibandCompressorContainer : public UIContainer
{
public:
    static constexpr int bandCount = 3;

    /** Band b takes extras 2b and 2b + 1; extras that are missing leave a band without them. */
    MultibandCompressorContainer (ParameterBase* mainParameter, std::vector<Parameter*> extraParameters,
                                  std::string label);

    /** Gives each band its display values (only when the main parameter's slot holds them),
        attaches it and hands it the delegate. */
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    void refresh() override;
    void resized() override;
    /** The bands describe their own parameters; the display slot has nothing to edit. */
    void containerMouseDown (const juce::MouseEvent&) override {}

    int getNumBands() const noexcept { return static_cast<int> (bands.size()); }
    MultibandCompressorBandContainer& getBand (int index) { return *bands.at (static_cast<size_t> (index)); }

private:
    std::vector<std::unique_ptr<MultibandCompressorBandContainer>> bands;
};

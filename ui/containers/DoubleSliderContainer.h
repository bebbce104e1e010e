#pragma once

#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"
#include "ui/views/DoubleSliderView.h"

#include <string>

class Parameter;

/**
    A frequency range set with two handles on one bar (a DoubleSliderView) over a low and a high
    host parameter. Changes from anywhere reach the handles through the tree's listener, which
    only stores positions; the editor's timer repaints.
*/
class DoubleSliderContainer : public UIContainer
{
public:
    DoubleSliderContainer (Parameter* lowParameter, Parameter* highParameter, std::string label);

    /** Finds both host parameters, listens to them and places the handles at their values. */
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setDimmed (bool shouldBeDimmed) override;
    /** Repaints the view when a change arrived. */
    void refresh() override;
    void resized() override;
    /** A right press describes the low, then the high parameter. */
    void containerMouseDown (const juce::MouseEvent& event) override;

    /** Any thread: stores the handle position of that parameter and marks the view dirty. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    DoubleSliderView& getView() noexcept { return view; }

private:
    DoubleSliderView view;
    juce::String lowId, highId;
    ParameterPipe<> changes { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
};

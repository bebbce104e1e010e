#pragma once

#include "ui/containers/OnOffContainer.h"
#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"
#include "ui/views/SimpleCurveView.h"

#include <memory>
#include <string>

class Parameter;
class ParameterUI;

/**
    A bendable curve over one parameter, optionally with an engine value shown as a dot on it and
    a "Rel."/"Abs." toggle that draws the curve unipolar or bipolar. Parameter changes may arrive
    on any thread: the listener only marks the view dirty; the refresh repaints it.
*/
class SimpleCurveContainer : public UIContainer
{
public:
    SimpleCurveContainer (Parameter* mainParameter, std::string label, ParameterUI* displayParameter,
                          Parameter* toggleParameter);

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void resized() override;

    void parameterChanged (const juce::String& parameterID, float newValue);

    SimpleCurveView& getView() noexcept { return view; }
    /** Null without a toggle parameter. */
    OnOffContainer* getToggle() noexcept { return toggle.get(); }

private:
    SimpleCurveView view;
    std::unique_ptr<OnOffContainer> toggle;
    ParameterUI* const displayParameter;
    /** Fixed at construction; read by the listener on any thread. */
    const juce::String mainId, toggleId;
    /** Marks the view dirty (and takes the toggle's state) from any thread. */
    ParameterPipe<> changes { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
};

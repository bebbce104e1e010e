#include "ui/containers/PelvornViewContainer.h"

#include "engine/parameters/ParameterBase.h"

PelvornViewContainer::PelvornViewContainer (ParameterUI* displayParameter, std::string label)
    : UIContainer (displayParameter, std::move (label))
{
    addAndMakeVisible (background);
    addAndMakeVisible (grains);
}

void PelvornViewContainer::paint (juce::Graphics&)
{
}

void PelvornViewContainer::resized()
{
    UIContainer::resized();

    const float left = marginLeft();
    const float top = marginTop() + storedTitleHeight;
    const float w = static_cast<float> (getWidth()) - left - marginRight();
    const float h = static_cast<float> (getHeight()) - storedTitleHeight - marginTop() - marginBottom();
    const juce::Rectangle<int> area (static_cast<int> (left), static_cast<int> (top), static_cast<int> (w),
                                     static_cast<int> (h));

    background.setBounds (area);
    grains.setBounds (area);
}

/*
 * Stacks a grid background and a grains view over the same content area; the container draws
 * nothing itself.
 */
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

    const auto area = contentBounds();
    // Both children share these bounds, and the grains, added last, lie on top.
    background.setBounds (area);
    grains.setBounds (area);
}

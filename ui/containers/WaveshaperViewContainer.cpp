/*
 * Wraps a WaveshaperWindow in a container. The constructor hands the two optional parameters to
 * the window, and attach gives it the tree and their host parameters. Accent colour, dimming and
 * layout are passed straight on to the window.
 */
#include "ui/containers/WaveshaperViewContainer.h"

#include "engine/parameters/Parameter.h"

WaveshaperViewContainer::WaveshaperViewContainer (Parameter* mainParameter, std::string label, Parameter* first,
                                                  Parameter* second)
    : UIContainer (mainParameter, std::move (label)), window (first, second)
{
    addAndMakeVisible (window);
}

void WaveshaperViewContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    window.tree = &tree;

    // Lookups happen only when both parameters exist; otherwise the host parameters keep their
    // earlier values, though the tree is set either way.
    if (window.firstParameter != nullptr && window.secondParameter != nullptr)
    {
        window.firstHostParameter = hostaccess::find (tree, window.firstParameter);
        window.secondHostParameter = hostaccess::find (tree, window.secondParameter);
    }
}

void WaveshaperViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    window.colour = colour;
}

void WaveshaperViewContainer::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);
    window.dimmed = shouldBeDimmed;
}

void WaveshaperViewContainer::resized()
{
    UIContainer::resized();
    window.setBounds (contentBounds());
}

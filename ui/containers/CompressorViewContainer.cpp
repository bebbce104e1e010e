/*
 * Wraps a CompressorWindow that fills the container's content bounds. attach gives the window the
 * value tree, the main parameter's display values and the host parameters found for the two given
 * parameters. refresh copies changed display values into the window's shown values and repaints
 * only when one changed, and setting refreshFlag in the constructor has refresh polled from the
 * start.
 */
#include "ui/containers/CompressorViewContainer.h"

#include "engine/parameters/Parameter.h"

#include <cmath>

CompressorViewContainer::CompressorViewContainer (ParameterBase* mainParameter, Parameter* first, Parameter* second,
                                                  std::string label)
    : UIContainer (mainParameter, std::move (label)), firstParameter (first), secondParameter (second)
{
    refreshFlag = true;
    addAndMakeVisible (window);
}

void CompressorViewContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    window.tree = &tree;
    window.displayValues = hostaccess::displayValues (tree, parameter, CompressorWindow::valueCount);
    window.firstHostParameter = hostaccess::find (tree, firstParameter);
    window.secondHostParameter = hostaccess::find (tree, secondParameter);
}

void CompressorViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);

    // The window repaints only when the colour actually changes.
    if (window.colour != colour)
    {
        window.colour = colour;
        window.repaint();
    }
}

void CompressorViewContainer::refresh()
{
    // Nothing of the container's own drawing moves: only a window whose values changed is
    // repainted.
    if (window.displayValues == nullptr)
        return;

    bool changed = false;

    // The loop covers as many entries as the window's shownValues holds, reading each from
    // displayValues with relaxed loads.
    for (size_t i = 0; i < window.shownValues.size(); ++i)
    {
        const float value = window.displayValues[i].load (std::memory_order_relaxed);
        auto& shown = window.shownValues[i];

        // NaN never equals itself, so a NaN on either side counts as a change and repaints on
        // every poll while it lasts.
        if (value != shown || std::isnan (value) || std::isnan (shown))
        {
            shown = value;
            changed = true;
        }
    }

    if (changed)
        window.repaint();
}

void CompressorViewContainer::resized()
{
    UIContainer::resized();
    window.setBounds (contentBounds());
}

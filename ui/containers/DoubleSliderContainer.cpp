/*
 * Connects a two-handle slider view to the host tree. The low and high IDs come from the names of
 * the view's ranges at construction. attach listens to both once, then sends the current host
 * values through parameterChanged. Each change becomes a slider position in the view's atomics and
 * sets the dirty flag, and refresh repaints only when that flag was set.
 */
#include "ui/containers/DoubleSliderContainer.h"

#include "engine/parameters/Parameter.h"

DoubleSliderContainer::DoubleSliderContainer (Parameter* lowParameter, Parameter* highParameter, std::string label)
    : UIContainer (lowParameter, std::move (label)), view (lowParameter, highParameter)
{
    // Without a range the ID is left unset, and parameterChanged ignores that side because it
    // checks the range first.
    if (view.lowRange != nullptr)
        lowId = juce::String::fromUTF8 (view.lowRange->name.c_str());
    if (view.highRange != nullptr)
        highId = juce::String::fromUTF8 (view.highRange->name.c_str());

    refreshFlag = true;
    addAndMakeVisible (view);
}

void DoubleSliderContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // view.tree is set on the first attach, so later calls listen to nothing twice.
    if (view.tree != nullptr)
        return;

    view.lowHostParameter = changes.listen (tree, lowId);
    view.highHostParameter = changes.listen (tree, highId);

    view.tree = &tree;

    // Initial positions take the same path as later tree changes, converted through each range.
    if (view.lowHostParameter != nullptr)
        parameterChanged (lowId, hostaccess::value (view.lowHostParameter));
    if (view.highHostParameter != nullptr)
        parameterChanged (highId, hostaccess::value (view.highHostParameter));
}

void DoubleSliderContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (view.lowRange != nullptr && parameterID == lowId)
        view.lowPosition.store (DoubleSliderView::toPosition (newValue, *view.lowRange), std::memory_order_relaxed);
    else if (view.highRange != nullptr && parameterID == highId)
        view.highPosition.store (DoubleSliderView::toPosition (newValue, *view.highRange), std::memory_order_relaxed);

    // The dirty flag is raised even when the ID matches neither parameter.
    view.dirty.store (true, std::memory_order_relaxed);
}

void DoubleSliderContainer::refresh()
{
    // The exchange tests and clears the flag in one step, so a change stored after it raises the
    // flag again for the next refresh.
    if (view.dirty.exchange (false, std::memory_order_relaxed))
        view.repaint();
}

void DoubleSliderContainer::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);
    view.dimmed = shouldBeDimmed;
}

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    view.setBounds (contentBounds());
}

void DoubleSliderContainer::containerMouseDown (const juce::MouseEvent& event)
{
    // Only right presses open a description, and only when there is a delegate.
    if (! isRightButton (event) || delegate == nullptr)
        return;

    std::vector<ControlDescription> descriptions;

    // The low parameter is listed before the high one, missing ranges are skipped, and each
    // range's pointer picks which parameter it describes.
    for (const auto* range : { view.lowRange.get(), view.highRange.get() })
        if (range != nullptr)
            descriptions.emplace_back (juce::String::fromUTF8 (formatDisplayName (range->name).c_str()),
                                       range == view.lowRange.get() ? view.lowParameter : view.highParameter);

    handOver (std::move (descriptions));
}

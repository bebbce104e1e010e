/*
 * Shows a curve view for a main parameter, with an optional nested two-choice toggle for a second
 * parameter that sets the view's bipolar flag. attach gives the view its tree, host parameter,
 * default value and two display-value sources. parameterChanged only writes the view's atomics, so
 * it may run off the message thread. refresh compares the display and live values with the last
 * ones seen and repaints when anything has marked the view dirty. The toggle is attached,
 * refreshed, coloured and placed by this container.
 */
#include "ui/containers/SimpleCurveContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"

#include <cmath>

SimpleCurveContainer::SimpleCurveContainer (Parameter* mainParameter, std::string label,
                                            ParameterUI* displayParameterToShow, Parameter* toggleParameter)
    : UIContainer (mainParameter, label),
      displayParameter (displayParameterToShow),
      mainId (hostaccess::idOf (mainParameter)),
      toggleId (hostaccess::idOf (toggleParameter))
{
    addAndMakeVisible (view);
    refreshFlag = true;

    if (toggleParameter != nullptr)
    {
        toggle = std::make_unique<OnOffContainer> (toggleParameter, label, std::vector<std::string> { "Rel.", "Abs." });
        toggle->setTitleVisible (false);
        addAndMakeVisible (*toggle);
    }
}

void SimpleCurveContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // A tree already held by changes means attach ran before.
    if (changes.getTree() != nullptr)
        return;

    view.tree = &state;
    view.hostParameter = changes.listen (state, mainId);

    if (auto* host = view.hostParameter)
        view.defaultValue = host->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, host->getDefaultValue()));

    // Either source may be null, and refresh then skips it.
    view.liveValueSource = hostaccess::displayValues (state, parameter, 1);
    view.displayValueSource = hostaccess::displayValues (state, displayParameter, 1);

    if (toggle != nullptr)
    {
        toggle->attach (state);

        // Takes the toggle's current state now; later changes arrive through parameterChanged.
        if (auto* host = changes.listen (state, toggleId))
            view.bipolar.store (std::round (hostaccess::value (host)) != 0.0f, std::memory_order_relaxed);

        // Forces a first repaint with the new state.
        view.dirty.store (true, std::memory_order_relaxed);
    }
}

void SimpleCurveContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == mainId)
    {
        view.dirty.store (true, std::memory_order_relaxed);
    }
    else if (toggle != nullptr && parameterID == toggleId)
    {
        view.bipolar.store (std::round (newValue) != 0.0f, std::memory_order_relaxed);
        view.dirty.store (true, std::memory_order_relaxed);
    }
}

void SimpleCurveContainer::refresh()
{
    if (view.displayValueSource != nullptr)
    {
        const float value = view.displayValueSource->load (std::memory_order_relaxed);
        // Compares exactly, so any change marks a repaint and an unchanged value costs nothing.
        if (value != view.lastDisplayValue)
        {
            view.lastDisplayValue = value;
            view.dirty.store (true, std::memory_order_relaxed);
        }
    }

    if (view.liveValueSource != nullptr)
    {
        const float value = view.liveValueSource->load (std::memory_order_relaxed);
        if (value != view.lastLiveValue)
        {
            view.lastLiveValue = value;
            if (view.hostParameter != nullptr)
                view.liveBend = view.hostParameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, value));
            view.dirty.store (true, std::memory_order_relaxed);
        }
    }

    // exchange reads and clears the flag in one step, so a flag set by another thread after this
    // point waits for the next refresh rather than being lost.
    if (view.dirty.exchange (false, std::memory_order_relaxed))
        view.repaint();

    if (toggle != nullptr)
        toggle->refresh();
}

void SimpleCurveContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view.colour = colour;
    if (toggle != nullptr)
        toggle->setAccentColour (colour);
}

void SimpleCurveContainer::resized()
{
    UIContainer::resized();

    view.setBounds (contentBounds());

    // The toggle sits in the lower right corner of the curve.
    const auto area = contentArea();
    const float w = area.getWidth();
    const float h = area.getHeight();

    if (toggle != nullptr)
        toggle->setBounds (static_cast<int> (0.8f * w + area.getX()), static_cast<int> (0.7f * h + area.getY()),
                           static_cast<int> (0.2f * w), static_cast<int> (0.3f * h));
}

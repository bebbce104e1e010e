#pragma once

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"
#include "ui/views/XYControlView.h"

#include <memory>
#include <string>
#include <vector>

/**
    A container over a two-parameter pad view (an XYControlView or a subclass of it): keeps the
    view in step with the parameter tree and hands both parameters, x first, to the editor on a
    right click.

    The tree's listener may run on the audio thread: it only moves the view's atomic positions
    and marks it dirty; the editor's timer calls refresh(), which repaints.
*/
template <typename ViewType>
class XYControlContainer : public UIContainer
{
public:
    /** A pad over x and y; either may be null (its axis is then unbound). */
    XYControlContainer (Parameter* x, Parameter* y, std::string label,
                        std::unique_ptr<ViewType> viewToUse = std::make_unique<ViewType>())
        : UIContainer (x, std::move (label)), view (std::move (viewToUse))
    {
        view->setParameters (x, y);
        refreshFlag = true;
        addAndMakeVisible (*view);
    }

    /** Binds both axes to the tree's parameters of their names (an axis the tree lacks stays
        unbound), takes their positions and finds the kernel's live values. */
    void attach (juce::AudioProcessorValueTreeState& state) override
    {
        if (isAttached())
            return;

        // An axis without a range has no ID, so nothing to listen to.
        view->xHostParameter = changes.listen (state, view->xParameterId);
        view->yHostParameter = changes.listen (state, view->yParameterId);
        view->syncPositionFromParameters();

        view->parameterTree = &state;
        view->xLiveValue = hostaccess::displayValues (state, view->xParameter, 1);
        view->yLiveValue = hostaccess::displayValues (state, view->yParameter, 1);
        view->dirty.store (true, std::memory_order_relaxed);
    }

    void setAccentColour (juce::Colour colour) override
    {
        UIContainer::setAccentColour (colour);
        view->colour = colour;
    }

    void setDimmed (bool shouldBeDimmed) override
    {
        UIContainer::setDimmed (shouldBeDimmed);
        view->dimmed = shouldBeDimmed;
    }

    void refresh() override { view->refreshIfDirty(); }

    /** Any thread: moves the view's position of that axis and marks it dirty. */
    void parameterChanged (const juce::String& parameterId, float newValue)
    {
        view->handleParameterChange (parameterId, newValue);
        view->dirty.store (true, std::memory_order_relaxed);
    }

    /** A right press hands over both axes' descriptions, x first, named after their IDs. */
    void containerMouseDown (const juce::MouseEvent& event) override
    {
        if (! isRightButton (event) || delegate == nullptr)
            return;

        std::vector<ControlDescription> descriptions;
        if (view->xRange != nullptr)
            descriptions.emplace_back (juce::String::fromUTF8 (formatDisplayName (view->xRange->name).c_str()),
                                       view->xParameter);
        if (view->yRange != nullptr)
            descriptions.emplace_back (juce::String::fromUTF8 (formatDisplayName (view->yRange->name).c_str()),
                                       view->yParameter);
        handOver (std::move (descriptions));
    }

    void resized() override
    {
        UIContainer::resized();
        view->setBounds (contentBounds());
    }

    ViewType& getView() noexcept { return *view; }
    bool isAttached() const noexcept { return changes.getTree() != nullptr; }

protected:
    /** Owned; a child of the container. */
    std::unique_ptr<ViewType> view;
    /** The tree's changes of the pad's parameters, handed to the view from any thread. */
    ParameterPipe<> changes { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYControlContainer)
};

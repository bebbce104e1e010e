#pragma once

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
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
class XYControlContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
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

    ~XYControlContainer() override
    {
        if (tree != nullptr)
            for (const auto& id : listenedIds)
                tree->removeParameterListener (id, this);
    }

    /** Binds both axes to the tree's parameters of their names (an axis the tree lacks stays
        unbound), takes their positions and finds the kernel's live values. */
    void attach (juce::AudioProcessorValueTreeState& state) override
    {
        if (tree != nullptr)
            return;

        tree = &state;
        view->xHostParameter = view->xRange != nullptr ? state.getParameter (view->xParameterId) : nullptr;
        view->yHostParameter = view->yRange != nullptr ? state.getParameter (view->yParameterId) : nullptr;
        view->syncPositionFromParameters();

        if (view->xHostParameter != nullptr)
            listen (view->xParameterId);
        if (view->yHostParameter != nullptr)
            listen (view->yParameterId);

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
    void parameterChanged (const juce::String& parameterId, float newValue) override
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
    bool isAttached() const noexcept { return tree != nullptr; }

protected:
    /** Registers for one more parameter ID; removed again by the destructor. */
    void listen (const juce::String& parameterId)
    {
        tree->addParameterListener (parameterId, this);
        listenedIds.add (parameterId);
    }

    /** Owned; a child of the container. */
    std::unique_ptr<ViewType> view;
    /** Not owned; set by attach. */
    juce::AudioProcessorValueTreeState* tree = nullptr;

private:
    juce::StringArray listenedIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYControlContainer)
};

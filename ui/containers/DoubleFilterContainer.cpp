/*
 * Connects a double filter view to the host tree and passes it the container's colour, dimming,
 * layout and right-press menu. attach runs once per view. It listens to every slot's parameter ID
 * through the change pipe, attaches the two toggles when the view has them, reads both filters' on
 * and off states and four live values, and marks the view dirty. Tree changes arrive in
 * parameterChanged and go straight to the view, and refresh lets the view redraw from them.
 */
#include "ui/containers/DoubleFilterContainer.h"

#include "engine/parameters/Parameter.h"

namespace
{
// Scales each colour channel by 5/6, toward white when lighter and toward black otherwise, keeping
// alpha. Example: red 120 becomes 142 lighter and 100 darker.
juce::Colour scaled (juce::Colour c, bool lighter)
{
    constexpr float factor = 0.8333333f;
    auto channel = [lighter] (juce::uint8 v)
    { return static_cast<juce::uint8> (lighter ? 255.0f - (255.0f - v) * factor : v * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

DoubleFilterContainer::DoubleFilterContainer (std::unique_ptr<DoubleFilterView> viewToShow, std::string label)
    : UIContainer (viewToShow->parameters[DoubleFilterView::aCutoff], std::move (label)), view (std::move (viewToShow))
{
    refreshFlag = true;
    addAndMakeVisible (*view);
}

void DoubleFilterContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // view->tree is set only further down, so the first attach does all the work and later calls
    // return at once.
    if (view->tree != nullptr)
        return;

    // A slot without a parameter has no ID, so nothing to listen to.
    for (size_t slot = 0; slot < view->ranges.size(); ++slot)
        view->hostParameters[slot] = changes.listen (tree, view->ids[slot]);

    if (view->hasToggles())
    {
        view->getAToggle()->attach (tree);
        view->getBToggle()->attach (tree);
    }

    view->tree = &tree;

    if (auto* aOnOff = view->hostParameters[DoubleFilterView::aOnOff])
    {
        // A filter counts as enabled at 0.5 and above; both states are read only when A's on/off
        // host parameter was found.
        view->aEnabled = hostaccess::value (aOnOff) >= 0.5f;
        view->bEnabled = hostaccess::value (view->hostParameters[DoubleFilterView::bOnOff]) >= 0.5f;
    }

    // The i-th live value comes from the i-th slot here, so this order must match the order of
    // liveValues.
    const int liveSlots[] = { DoubleFilterView::aCutoff, DoubleFilterView::aQuality, DoubleFilterView::bCutoff,
                              DoubleFilterView::bQuality };
    for (size_t i = 0; i < view->liveValues.size(); ++i)
        view->liveValues[i] = hostaccess::displayValues (tree, view->parameters[static_cast<size_t> (liveSlots[i])], 1);

    // Handles are placed only after the live values are loaded, so they start at the host's
    // positions.
    view->updateHandlePositions();
    view->dirty = true;
}

void DoubleFilterContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    view->handleParameterChange (parameterID, newValue);
}

void DoubleFilterContainer::refresh()
{
    view->refresh();
}

void DoubleFilterContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view->colour = colour;
    // B gets the darker shade and A the lighter one; the toggles below take the same shades.
    view->bColour = scaled (colour, false);
    view->aColour = scaled (colour, true);

    if (view->hasToggles())
    {
        view->getBToggle()->setAccentColour (view->bColour);
        view->getAToggle()->setAccentColour (view->aColour);
    }
}

void DoubleFilterContainer::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);
    view->dimmed = shouldBeDimmed;
    // Marking the view dirty lets its next refresh redraw it in the new state.
    view->dirty = true;

    if (view->hasToggles())
    {
        view->getAToggle()->setDimmed (shouldBeDimmed);
        view->getBToggle()->setDimmed (shouldBeDimmed);
    }
}

void DoubleFilterContainer::resized()
{
    UIContainer::resized();
    view->setBounds (contentBounds());
}

void DoubleFilterContainer::containerMouseDown (const juce::MouseEvent& event)
{
    // Only right presses open a description, and only when there is a delegate to receive it.
    if (! isRightButton (event) || delegate == nullptr)
        return;

    std::vector<ControlDescription> descriptions;

    // B's cutoff comes first, then A's; a slot without a range is left out.
    for (auto slot : { DoubleFilterView::bCutoff, DoubleFilterView::aCutoff })
        if (const auto& range = view->ranges[static_cast<size_t> (slot)])
            descriptions.emplace_back (juce::String::fromUTF8 (formatDisplayName (range->name).c_str()),
                                       view->parameters[static_cast<size_t> (slot)]);

    handOver (std::move (descriptions));
}

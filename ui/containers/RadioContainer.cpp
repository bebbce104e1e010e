/*
 * Shows a choice parameter as radio toggles and keeps them in step with the host parameter in both
 * directions. The constructor builds one toggle per option or per integer value. attach finds the
 * tree's parameter and registers the pipe as its listener. parameterChanged turns each incoming
 * value into a choice and posts it, and refresh takes that choice and switches the matching toggle
 * on. Clicks travel the other way through choiceClicked, which starts an undo step and assigns the
 * new value. A click does nothing until attach has found the host parameter.
 */
#include "ui/containers/RadioContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

RadioContainer::RadioContainer (Parameter* parameterToShow, std::string label, std::vector<std::string> options)
    : UIContainer (parameterToShow, std::move (label))
{
    buttonLookAndFeel.accentColour = accentColour;
    buttonLookAndFeel.dimmed = dimmed;
    buttonLookAndFeel.square = false;
    refreshFlag = true;

    if (! options.empty())
    {
        for (size_t i = 0; i < options.size(); ++i)
            addChoice (static_cast<int> (i), juce::String::fromUTF8 (options[i].c_str()));
    }
    else if (parameterToShow != nullptr && parameterToShow->textCallback != nullptr)
    {
        // Covers the whole inclusive integer span, so a parameter from 1 to 3 gets three toggles
        // whose choices are the values 1, 2 and 3, not the positions 0 to 2.
        for (int v = static_cast<int> (parameterToShow->minimum); v <= static_cast<int> (parameterToShow->maximum); ++v)
            addChoice (v, juce::String::fromUTF8 (parameterToShow->textCallback (v).c_str()));
    }
}

RadioContainer::~RadioContainer()
{
    for (auto& toggle : toggles)
    {
        // Drops the callback that captures this, and detaches each toggle from the container's
        // look-and-feel, before the members are torn down.
        toggle->onClick = nullptr;
        toggle->setLookAndFeel (nullptr);
    }
}

void RadioContainer::addChoice (int index, const juce::String& text)
{
    auto toggle = std::make_unique<OnOffButton>();
    toggle->setLookAndFeel (&buttonLookAndFeel);
    toggle->setButtonText (text);
    // Every toggle shares group 1, so switching one on switches its sibling toggles off.
    toggle->setRadioGroupId (1);
    // The raw toggle pointer stays valid because the toggle is kept in toggles for the container's
    // lifetime.
    toggle->onClick = [this, index, button = toggle.get()] { choiceClicked (index, *button); };
    addAndMakeVisible (*toggle);
    toggles.push_back (std::move (toggle));
    choices.push_back (index);
}

void RadioContainer::choiceClicked (int index, juce::Button& toggle)
{
    hostaccess::beginUndoStep (tree);

    // The radio group also "clicks" the toggles it switches off; only the one under the mouse acts.
    if (toggle.getState() == juce::Button::buttonNormal || hostParameter == nullptr)
        return;

    const int n = static_cast<int> (toggles.size());
    // With four toggles and normalised set, the choice at index 2 sends 2 / 3 ≈ 0.667. A single
    // toggle sends 0 so that n - 1 is never a divisor. Otherwise the index is sent as it is.
    const float value = normalised ? (n > 1 ? static_cast<float> (index) / static_cast<float> (n - 1) : 0.0f)
                                   : static_cast<float> (index);

    hostaccess::Gesture gesture;
    gesture.assign (hostParameter, value);
}

void RadioContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Binds only once; a container without a parameter never binds.
    if (parameter == nullptr || tree != nullptr)
        return;

    const auto parameterId = juce::String::fromUTF8 (parameter->name.c_str());
    // Null when the tree has no parameter of that name; tree then stays null, so a later attach
    // may try again.
    auto* found = pendingIndex.listen (state, parameterId);

    if (found == nullptr)
        return;

    hostParameter = found;
    // Feeds the current value through the same path as host changes, so the first refresh shows
    // it.
    parameterChanged (parameterId, hostaccess::value (found));
    tree = &state;
}

void RadioContainer::parameterChanged (const juce::String&, float newValue)
{
    const int n = static_cast<int> (toggles.size());
    // Turns the proportion back into a position: with four toggles, 0.667 × 3 rounds to 2. A raw
    // value is truncated.
    const int index = normalised ? static_cast<int> (std::round (static_cast<float> (n - 1) * newValue))
                                 : static_cast<int> (newValue);
    // Only stores the choice; the toggles are changed at refresh, so this can run off the message
    // thread.
    pendingIndex.post (index);
}

void RadioContainer::refresh()
{
    int index = 0;
    if (! pendingIndex.take (index))
        return;

    // The toggle of that choice: the choices of a parameter whose range starts above 0 are its
    // values, not positions. A choice without a toggle changes none.
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        if ((normalised ? static_cast<int> (i) : choices[i]) == index)
        {
            // No click notification is sent, so showing a host change does not feed back into
            // choiceClicked.
            toggles[i]->setToggleState (true, juce::dontSendNotification);
            break;
        }
    }
}

void RadioContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    // Toggles draw through the shared look-and-feel, so its accent must follow the container's.
    buttonLookAndFeel.accentColour = colour;
}

void RadioContainer::setDimmed (bool shouldBeDimmed)
{
    buttonLookAndFeel.dimmed = shouldBeDimmed;
    UIContainer::setDimmed (shouldBeDimmed);
}

void RadioContainer::resized()
{
    UIContainer::resized();

    const auto& metrics = layoutMetricsFor (*this);
    const float n = static_cast<float> (toggles.size());
    if (toggles.empty())
        return;

    const float width = static_cast<float> (getWidth());
    const float height = static_cast<float> (getHeight());
    const float gap = 0.5f * metrics.scaledSize (metrics.lineUnit);
    const auto area = contentArea();

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        const float k = static_cast<float> (i);

        if (horizontal)
        {
            // Row: equal widths with gaps between them. An area 200 wide with gap 4 and four
            // toggles gives w = (200 − 12) / 4 = 47, which puts the third toggle at 94 + 8 from
            // the area's left edge.
            const float w = (area.getWidth() - (n - 1.0f) * gap) / n;
            toggles[i]->setBounds (static_cast<int> (k * w + k * gap + area.getX()), static_cast<int> (area.getY()),
                                   static_cast<int> (w), static_cast<int> (area.getHeight()));
        }
        else
        {
            float w = area.getWidth();
            // In a column, the width can be capped at the height left under the title; the toggle
            // is then centred across the whole component rather than the content area.
            if (widthLimitedToHeight)
                w = std::min (w, height - storedTitleHeight);
            const float h = (area.getHeight() - (n - 1.0f) * gap) / n;
            toggles[i]->setBounds (static_cast<int> ((width - w) * 0.5f),
                                   static_cast<int> (area.getY() + k * h + k * gap), static_cast<int> (w),
                                   static_cast<int> (h));
        }
    }
}

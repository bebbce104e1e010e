/*
 * Binds one host parameter to a toggle button. attach reads the parameter's current value, and
 * later changes pass through parameterChanged into the state pipe. refresh moves a pending state
 * onto the button without sending a notification. A click runs toggle, which writes the flipped
 * state back to the host, while the look-and-feel carries the texts, accent and dimming the button
 * draws with.
 */
#include "ui/containers/OnOffContainer.h"

#include "ui/core/HostParameterAccess.h"

#include "engine/parameters/Parameter.h"

#include <cmath>

//==============================================================================
OnOffContainer::OnOffContainer (Parameter* parameterToShow, std::string label, std::vector<std::string> options)
    : UIContainer (parameterToShow, std::move (label))
{
    addAndMakeVisible (button);
    setOnOffTexts (options);

    buttonLookAndFeel.accentColour = accentColour;
    buttonLookAndFeel.dimmed = dimmed;
    button.setLookAndFeel (&buttonLookAndFeel);

    refreshFlag = true;
    button.onClick = [this] { toggle(); };
}

OnOffContainer::~OnOffContainer()
{
    // Clears the callback and the look-and-feel before the members are destroyed, so the button
    // keeps no pointer into the container or its look-and-feel.
    button.onClick = nullptr;
    button.setLookAndFeel (nullptr);
}

void OnOffContainer::setOnOffTexts (const std::vector<std::string>& options)
{
    if (options.size() == 2)
    {
        buttonLookAndFeel.onText = juce::String::fromUTF8 (options[0].c_str());
        buttonLookAndFeel.offText = juce::String::fromUTF8 (options[1].c_str());
    }
    else if (options.size() == 1)
    {
        buttonLookAndFeel.onText = buttonLookAndFeel.offText = juce::String::fromUTF8 (options[0].c_str());
    }
}

void OnOffContainer::attach (juce::AudioProcessorValueTreeState& parameterTree)
{
    // tree is set only after a successful attach, so a second call is ignored while a failed one
    // can be repeated.
    if (parameter == nullptr || tree != nullptr)
        return;

    const auto parameterId = juce::String::fromUTF8 (parameter->name.c_str());
    auto* found = state.listen (parameterTree, parameterId);

    if (found == nullptr)
        return;

    hostParameter = found;
    // Posts the current value, converted from its 0..1 form, so the first refresh shows the host's
    // state before any change arrives.
    parameterChanged (parameterId, found->convertFrom0to1 (found->getValue()));
    tree = &parameterTree;
}

void OnOffContainer::parameterChanged (const juce::String&, float newValue)
{
    // Rounds before testing, so 0.4 reads as off and 0.6 or -1 as on.
    state.post (std::round (newValue) != 0.0f);
}

void OnOffContainer::refresh()
{
    if (bool on = false; state.take (on))
        button.setToggleState (on, juce::dontSendNotification);
}

void OnOffContainer::toggle()
{
    hostaccess::beginUndoStep (tree);

    // Flips the last known state rather than reading the button.
    const bool on = ! state.get();
    state.set (on);

    hostaccess::Gesture gesture;
    gesture.assign (hostParameter, on ? 1.0f : 0.0f);
}

void OnOffContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    buttonLookAndFeel.accentColour = colour;
}

void OnOffContainer::setDimmed (bool shouldBeDimmed)
{
    buttonLookAndFeel.dimmed = shouldBeDimmed;
    UIContainer::setDimmed (shouldBeDimmed);
}

void OnOffContainer::resized()
{
    UIContainer::resized();

    if (! compact)
    {
        button.setBounds (contentBounds());
        return;
    }

    // A square a third of the width wide, centred below the title.
    const float left = marginLeft();
    const float top = marginTop();
    const float title = storedTitleHeight;
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // Worked example: width 90, height 120, title 20 and no margins give a 30 by 30 button at x
    // 30, y 55.
    const float side = width / 3.0f;

    button.setBounds (static_cast<int> (left + (width - side) * 0.5f),
                      static_cast<int> (title + top + ((height - title) - side) * 0.5f),
                      static_cast<int> (side - left - marginRight()), static_cast<int> (side - top - marginBottom()));
}

/*
 * Wraps one text button without a title and forwards its clicks to an optional external listener.
 * The container listens to the button from construction and stops listening on destruction.
 */
#include "ui/containers/SimpleButtonContainer.h"

#include "engine/parameters/Parameter.h"

//==============================================================================
SimpleButtonContainer::SimpleButtonContainer (Parameter* parameterToShow, std::string label)
    : UIContainer (parameterToShow, label)
{
    button.setLookAndFeel (&buttonLookAndFeel);
    button.setButtonText (juce::String::fromUTF8 (label.c_str()));
    button.addListener (this);
    addAndMakeVisible (button);
    buttonLookAndFeel.dimmed = dimmed;
    // The label already names the button, so a title would repeat it.
    setTitleVisible (false);
}

SimpleButtonContainer::~SimpleButtonContainer()
{
    button.removeListener (this);
    // Clears the button's pointer to the member look-and-feel as the members are torn down.
    button.setLookAndFeel (nullptr);
}

void SimpleButtonContainer::buttonClicked (juce::Button* clicked)
{
    if (externalListener != nullptr)
        externalListener->buttonClicked (clicked);
}

void SimpleButtonContainer::setAccentColour (juce::Colour colour)
{
    button.setColour (juce::TextButton::buttonColourId, colour);
}

void SimpleButtonContainer::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);
    buttonLookAndFeel.dimmed = shouldBeDimmed;
}

void SimpleButtonContainer::resized()
{
    UIContainer::resized();
    button.setBounds (contentBounds());
}

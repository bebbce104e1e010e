#pragma once

#include "ui/core/RightButtonToContainer.h"
#include "ui/core/UIContainer.h"
#include "ui/lookandfeel/ButtonLookAndFeel.h"

#include <string>

class Parameter;

/** A text button that leaves the right mouse button to its container. */
class SimpleTextButton : public RightButtonToContainer<juce::TextButton>
{
};

/**
    One text button, named by the label, with no title. It binds to no parameter: its owner
    listens to its clicks through the external listener.
*/
class SimpleButtonContainer : public UIContainer, public juce::Button::Listener
{
public:
    SimpleButtonContainer (Parameter* parameter, std::string label);
    ~SimpleButtonContainer() override;

    /** Binds nothing. */
    void attach (juce::AudioProcessorValueTreeState&) override {}
    /** Sets the button's fill; the container's own accent is left as it was. */
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    void resized() override;

    /** Forwards a click to the external listener, when there is one. */
    void buttonClicked (juce::Button* button) override;

    juce::TextButton& getButton() noexcept { return button; }
    ButtonLookAndFeel& getButtonLookAndFeel() noexcept { return buttonLookAndFeel; }

    /** Not owned; its owner may set it. */
    juce::Button::Listener* externalListener = nullptr;

private:
    ButtonLookAndFeel buttonLookAndFeel;
    SimpleTextButton button;
};

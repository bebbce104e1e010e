#pragma once

#include "ui/core/UIContainer.h"
#include "ui/views/WaveshaperWindow.h"

#include <string>

class Parameter;

/** A waveshaper's transfer curve (a WaveshaperWindow), optionally with a drag over two host
    parameters. */
class WaveshaperViewContainer : public UIContainer
{
public:
    /** Without the two window parameters the window only draws. */
    WaveshaperViewContainer (Parameter* mainParameter, std::string label, Parameter* firstParameter = nullptr,
                             Parameter* secondParameter = nullptr);

    /** Finds the window's host parameters when it has both. */
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    void resized() override;

    WaveshaperWindow& getWindow() noexcept { return window; }

private:
    WaveshaperWindow window;
};

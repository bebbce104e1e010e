#pragma once

#include "ui/core/UIContainer.h"
#include "ui/views/CompressorWindow.h"

#include <string>

class Parameter;

/**
    A compressor's curve (a CompressorWindow) drawn from five display values of the main
    parameter, with a drag over two host parameters.
*/
class CompressorViewContainer : public UIContainer
{
public:
    /** The main parameter is the display slot; the two parameters are the ones a drag sets. */
    CompressorViewContainer (ParameterBase* mainParameter, Parameter* firstParameter, Parameter* secondParameter,
                             std::string label);

    /** Finds the display values (only a slot of at least five) and both host parameters. */
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    void setAccentColour (juce::Colour colour) override;
    /** Repaints the window when a display value changed. */
    void refresh() override;
    void resized() override;

    CompressorWindow& getWindow() noexcept { return window; }

private:
    CompressorWindow window;
    Parameter* const firstParameter;
    Parameter* const secondParameter;
};

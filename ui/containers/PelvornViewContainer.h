#pragma once

#include "ui/core/UIContainer.h"
#include "ui/views/PelvornViews.h"

#include <string>

class ParameterUI;

/** Grains flying in perspective over a floor grid, named after a display value it does not
    read. The grains' animation runs on its own timer for as long as the container exists. */
class PelvornViewContainer : public UIContainer
{
public:
    PelvornViewContainer (ParameterUI* displayParameter, std::string label);

    void attach (juce::AudioProcessorValueTreeState&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override;

    PelvornViewBackground& getBackground() noexcept { return background; }
    GrainsComponent& getGrains() noexcept { return grains; }

private:
    PelvornViewBackground background;
    GrainsComponent grains;
};

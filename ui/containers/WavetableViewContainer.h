#pragma once

#include "ui/containers/OnOffContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/core/UIContainer.h"
#include "ui/lookandfeel/ButtonLookAndFeel.h"
#include "ui/views/WavetableWindow.h"

#include <atomic>
#include <memory>
#include <string>

class Parameter;

/**
    A wavetable display with a vertical slider for the table position (the main parameter), a
    horizontal slider for a second parameter and a "2D"/"3D" toggle. It shows no title.
*/
class WavetableViewContainer : public UIContainer
{
public:
    WavetableViewContainer (Parameter* mainParameter, Parameter* secondParameter, std::string label);
    ~WavetableViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    void resized() override;
    void containerMouseDown (const juce::MouseEvent& event) override;

    /** Receives the toggle's state on every click, when set; not owned. */
    std::atomic<bool>* modeFlagTarget = nullptr;

    WavetableWindow& getWindow() noexcept { return window; }
    SliderContainer& getPositionSlider() noexcept { return *positionSlider; }
    SliderContainer& getSecondSlider() noexcept { return *secondSlider; }
    juce::ToggleButton& getToggle() noexcept { return toggle; }

private:
    void toggleClicked();

    Parameter* const mainParameter;
    Parameter* const secondParameter;
    ButtonLookAndFeel toggleLookAndFeel;
    OnOffButton toggle;
    WavetableWindow window;
    std::unique_ptr<SliderContainer> positionSlider;
    std::unique_ptr<SliderContainer> secondSlider;
};

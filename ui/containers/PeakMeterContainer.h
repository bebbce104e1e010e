#pragma once

#include "ui/core/UIContainer.h"
#include "ui/views/PeakMeterView.h"

class ParameterUI;

/**
    Shows one display value of the engine's kernel as a level bar (or two). The kernel writes the
    values on the audio thread; the editor's timer polls them here, and the view repaints what of
    its bars they changed. The meter does not listen to the parameter tree.
*/
class PeakMeterContainer : public UIContainer
{
public:
    PeakMeterContainer (ParameterUI* displayValue, std::string label);

    /** Finds the kernel's display values of the parameter. */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;
    void resized() override;

    PeakMeterView& getView() noexcept { return view; }

private:
    PeakMeterView view;
};

#include "ui/containers/PeakMeterContainer.h"

#include "engine/parameters/ParameterBase.h"
#include "ui/core/HostParameterAccess.h"

PeakMeterContainer::PeakMeterContainer (ParameterUI* displayValue, std::string label)
    : UIContainer (displayValue, std::move (label))
{
    addAndMakeVisible (view);
    refreshFlag = true;
}

void PeakMeterContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    const auto live = hostaccess::liveValues (state, parameter);
    view.setValues (live.values, live.count);
}

void PeakMeterContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view.colour = colour;
}

void PeakMeterContainer::refresh()
{
    // The view repaints only what the new values change of it (nothing for a value that draws the
    // same bar, a band for a level that moved); a pulsing background repaints it on every tick.
    if (view.updateLevels())
        ++view.pulseCounter;
}

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    view.setBounds (contentBounds());
}

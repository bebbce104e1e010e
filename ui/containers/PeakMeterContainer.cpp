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
    // A new value that draws the same bars (one beyond the end of the scale, say) costs the
    // window nothing; only a pulsing background repaints on every tick.
    if (! view.levelsChanged() && ! view.pulse)
        return;

    view.repaintLevels();
    ++view.pulseCounter;
}

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    view.setBounds (contentBounds());
}

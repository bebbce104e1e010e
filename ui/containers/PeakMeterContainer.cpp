#include "ui/containers/PeakMeterContainer.h"

#include "engine/parameters/ParameterBase.h"
#include "ui/core/HostParameterAccess.h"

#include <cmath>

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
    bool changed = false;

    if (view.stereo != lastStereo)
    {
        lastStereo = view.stereo;
        changed = true;
    }

    for (int bar = 0; bar < view.barCount(); ++bar)
    {
        float value = 0.0f;

        if (! view.readValue (bar, value))
            continue;

        if (value != lastValues[bar] || std::isnan (value) || std::isnan (lastValues[bar]))
        {
            lastValues[bar] = value;
            changed = true;
        }
    }

    if (! changed && ! view.pulse)
        return;

    view.repaint();
    ++view.pulseCounter;
}

void PeakMeterContainer::resized()
{
    UIContainer::resized();
    view.setBounds (contentBounds());
}

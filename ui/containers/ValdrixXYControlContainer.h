#pragma once

#include "ui/containers/XYControlContainer.h"
#include "ui/views/ValdrixXYControlView.h"

/** An XY pad over x and y with a hold parameter that is 1 while the pad is pressed. A right
    click describes x and y only. */
class ValdrixXYControlContainer : public XYControlContainer<ValdrixXYControlView>
{
public:
    ValdrixXYControlContainer (Parameter* x, Parameter* y, Parameter* hold, std::string label)
        : XYControlContainer<ValdrixXYControlView> (x, y, std::move (label))
    {
        view->setHoldParameter (hold);
    }

    /** Binds x and y as every pad does, then the hold parameter (a change of it only marks the
        view dirty). */
    void attach (juce::AudioProcessorValueTreeState& state) override
    {
        if (isAttached())
            return;

        XYControlContainer<ValdrixXYControlView>::attach (state);

        view->holdHostParameter = changes.listen (state, view->holdParameterId);
    }
};

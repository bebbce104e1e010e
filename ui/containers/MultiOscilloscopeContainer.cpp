#include "ui/containers/MultiOscilloscopeContainer.h"

#include "engine/parameters/ParameterBase.h"

MultiOscilloscopeContainer::MultiOscilloscopeContainer (ParameterUI* displayParameter, std::string label)
    : UIContainer (displayParameter, std::move (label))
{
    addAndMakeVisible (view);
    refreshFlag = true;
}

void MultiOscilloscopeContainer::refresh()
{
    if (repaintRequested)
    {
        repaint();
        repaintRequested = false;
    }
}

void MultiOscilloscopeContainer::resized()
{
    // The title label is never laid out: the curves fill the container within its margins.
    view.setBounds (contentBounds (false));
}

#pragma once

#include "ui/containers/XYControlContainer.h"

/** The latching pad's view: the crosshair and handle always show where the two parameters stand,
    and a release keeps both values. */
class XYMidiView : public XYControlView
{
public:
    XYMidiView()
    {
        latching = true;
        showOnlyWhileDragging = false;
        backgroundFill = false;
    }
};

/** An XY pad that keeps the values where the user leaves them. */
class XYMidiContainer : public XYControlContainer<XYMidiView>
{
public:
    XYMidiContainer (Parameter* x, Parameter* y, std::string label)
        : XYControlContainer<XYMidiView> (x, y, std::move (label))
    {
    }
};

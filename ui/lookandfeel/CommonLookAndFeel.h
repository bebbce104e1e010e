#pragma once

#include "ui/lookandfeel/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ParameterBase;

/** The base of the kit's look-and-feels: an accent colour, the parameter it draws and whether
    the control is dimmed. Its owner (a container or view) sets all three. */
class CommonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CommonLookAndFeel() = default;

    juce::Colour accentColour { palette::accentBlue };
    /** Not owned. */
    ParameterBase* parameter = nullptr;
    bool dimmed = false;
};

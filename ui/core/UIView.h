#pragma once

#include "ui/lookandfeel/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the kit's custom-drawn views: a dimmed flag and an accent colour that the
    owning container sets; each view decides how it draws them. */
class UIView : public juce::Component
{
public:
    UIView() = default;

    bool dimmed = false;
    juce::Colour colour { palette::accentBlue };
};

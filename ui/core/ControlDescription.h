#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class Parameter;

/** Maps count values in place between a control's normalised range and the range it shows. */
using ControlConversion = void (*) (float minimum, float maximum, float* values, int count);

/** What a control hands to the editor on a right click: the name to show and the parameter to
    edit, optionally with a display range of its own. */
struct ControlDescription
{
    /** A description without a display range. */
    ControlDescription (juce::String name, Parameter* describedParameter)
        : displayName (std::move (name)), parameter (describedParameter)
    {
    }

    /** A description with a display range. */
    ControlDescription (juce::String name, Parameter* describedParameter, float defaultValue, juce::String unit,
                        float minimum, float maximum, const void* context, ControlConversion conversionToUse)
        : displayName (std::move (name)),
          parameter (describedParameter),
          hasDisplayRange (true),
          displayDefault (defaultValue),
          unitText (std::move (unit)),
          displayMinimum (minimum),
          displayMaximum (maximum),
          conversionContext (context),
          conversion (conversionToUse)
    {
    }

    juce::String displayName;
    /** Not owned; null when the control's parameter is not a host parameter. */
    Parameter* parameter = nullptr;
    bool hasDisplayRange = false;
    float displayDefault = 0.0f;
    juce::String unitText;
    float displayMinimum = 0.0f;
    float displayMaximum = 0.0f;
    const void* conversionContext = nullptr;
    ControlConversion conversion = nullptr;
};

/** Receives the descriptions of a right-clicked control (implemented by the editor). */
class UIContainerDelegate
{
public:
    virtual ~UIContainerDelegate() = default;
    virtual void containerRightClicked (std::vector<ControlDescription> descriptions) = 0;
};

#pragma once

#include "engine/parameters/Parameter.h"

#include <string>

/** An axis of an XY or filter view: the range and name copied from a parameter. */
struct ParameterRange
{
    explicit ParameterRange (const Parameter& parameter)
        : minimum (parameter.minimum), maximum (parameter.maximum), name (parameter.name)
    {
    }

    float minimum;
    float maximum;
    std::string name;
};

#pragma once

#include "ui/core/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class ParameterBase;

/** Turns a design record into a control: a container type code to a new container. */
class ContainerBuilder
{
public:
    virtual ~ContainerBuilder() = default;

    /** A new container of the type's kind, or null for a code that builds nothing. A design
        record with too few extra parameters for its kind raises std::out_of_range. */
    virtual std::unique_ptr<UIContainer> createContainer (ParameterBase* parameter, std::string label,
                                                          int containerType,
                                                          std::vector<ParameterBase*> extraParameters,
                                                          std::vector<std::string> options,
                                                          std::vector<float> values);
};

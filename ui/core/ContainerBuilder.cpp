#include "ui/core/ContainerBuilder.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/StepSequencerContainer.h"

namespace
{
std::vector<Parameter*> castEach (const std::vector<ParameterBase*>& parameters)
{
    std::vector<Parameter*> cast;
    cast.reserve (parameters.size());

    for (auto* p : parameters)
        cast.push_back (dynamic_cast<Parameter*> (p));

    return cast;
}
} // namespace

std::unique_ptr<UIContainer> ContainerBuilder::createContainer (ParameterBase* parameter, std::string label,
                                                                int containerType,
                                                                std::vector<ParameterBase*> extraParameters,
                                                                std::vector<std::string> options,
                                                                std::vector<float> values)
{
    juce::ignoreUnused (options, values);

    switch (containerType)
    {
        case 14:
            return std::make_unique<PeakMeterContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case 18:
            return std::make_unique<StepSequencerContainer> (dynamic_cast<Parameter*> (parameter),
                                                             castEach (extraParameters), std::move (label));

        default:
            return nullptr;
    }
}

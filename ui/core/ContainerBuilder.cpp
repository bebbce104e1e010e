#include "ui/core/ContainerBuilder.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/OnOffContainer.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/SliderContainer.h"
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
    juce::ignoreUnused (values);

    auto* hostParameter = dynamic_cast<Parameter*> (parameter);

    switch (containerType)
    {
        case ContainerType::slider:
            return std::make_unique<SliderContainer> (hostParameter, std::move (label), std::move (options));

        case ContainerType::knob:
            return std::make_unique<KnobContainer> (hostParameter, std::move (label), std::move (options));

        case ContainerType::waveformKnob:
        {
            // The first option is the waveform specification; without one the knob draws no picture.
            auto specification = options.empty() ? std::string() : options.front();
            return std::make_unique<WaveformKnobContainer> (hostParameter, std::move (label), std::move (specification));
        }

        case ContainerType::onOff:
            return std::make_unique<OnOffContainer> (hostParameter, std::move (label), std::move (options));

        case ContainerType::peakMeter:
            return std::make_unique<PeakMeterContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::stepSequencer:
            return std::make_unique<StepSequencerContainer> (hostParameter, castEach (extraParameters),
                                                             std::move (label));

        case ContainerType::doubleFilter:
            // Three or five extra parameters; any other number builds nothing.
            if (extraParameters.size() != 3 && extraParameters.size() != 5)
                return nullptr;
            return nullptr;

        case ContainerType::simpleCurve:
            // Zero to two extra parameters; three or more build nothing.
            if (extraParameters.size() >= 3)
                return nullptr;
            return nullptr;

        default:
            // Kinds this kit does not build yet, and codes outside 0 to 29.
            return nullptr;
    }
}

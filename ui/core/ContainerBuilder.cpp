#include "ui/core/ContainerBuilder.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/ADSRContainer.h"
#include "ui/containers/CurveSequencerContainer.h"
#include "ui/containers/MultiOscilloscopeContainer.h"
#include "ui/containers/OnOffContainer.h"
#include "ui/containers/PelvornViewContainer.h"
#include "ui/containers/QuendalViewContainer.h"
#include "ui/containers/SampleViewContainer.h"
#include "ui/containers/SimpleCurveContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/containers/WavetableViewContainer.h"

namespace
{
/** Every extra parameter as a host parameter (null for a display value), in order. */
std::vector<Parameter*> castToParameters (const std::vector<ParameterBase*>& parameters)
{
    std::vector<Parameter*> cast;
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

        case ContainerType::doubleFilter:
            // Three or five extra parameters; any other number builds nothing.
            if (extraParameters.size() != 3 && extraParameters.size() != 5)
                return nullptr;
            return nullptr;

        case ContainerType::multiOscilloscope:
            return std::make_unique<MultiOscilloscopeContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::pelvornView:
            return std::make_unique<PelvornViewContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::curveSequencer:
            return std::make_unique<CurveSequencerContainer> (hostParameter, castToParameters (extraParameters),
                                                              std::move (label));

        case ContainerType::adsr:
            return std::make_unique<ADSRContainer> (hostParameter, castToParameters (extraParameters), std::move (label));

        case ContainerType::quendalView:
            return std::make_unique<QuendalViewContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::wavetableView:
            return std::make_unique<WavetableViewContainer> (hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)),
                                                             std::move (label));

        case ContainerType::simpleCurve:
            // Zero to two extra parameters: the value shown as a dot, then the toggle's parameter.
            if (extraParameters.size() >= 3)
                return nullptr;
            return std::make_unique<SimpleCurveContainer> (
                hostParameter, std::move (label),
                extraParameters.size() >= 1 ? dynamic_cast<ParameterUI*> (extraParameters[0]) : nullptr,
                extraParameters.size() >= 2 ? dynamic_cast<Parameter*> (extraParameters[1]) : nullptr);

        case ContainerType::sampleView:
            return std::make_unique<SampleViewContainer> (dynamic_cast<ParameterUI*> (parameter),
                                                          castToParameters (extraParameters), std::move (label));

        default:
            // Kinds this kit does not build yet, and codes outside 0 to 29.
            return nullptr;
    }
}

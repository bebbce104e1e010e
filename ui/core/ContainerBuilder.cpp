/*
 * Maps a design record's type code to a newly built container, casting the main and extra
 * parameters down to the type each container's constructor takes. The three helpers in the
 * anonymous namespace reshape the extra list or the float values for the constructors that need
 * them. Each case reads extras by position, so the record's extra order decides which parameter
 * fills which role; a failed cast leaves null in that place instead of dropping the entry. Kinds
 * with a fixed number of extras read them with at(), so too few throws std::out_of_range, while
 * doubleFilter and simpleCurve return null for counts they do not accept.
 */
#include "ui/core/ContainerBuilder.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/ADSRContainer.h"
#include "ui/containers/CompressorViewContainer.h"
#include "ui/containers/CurveSequencerContainer.h"
#include "ui/containers/DoubleFilterContainer.h"
#include "ui/containers/DoubleSliderContainer.h"
#include "ui/containers/DropdownListContainer.h"
#include "ui/containers/FilterContainer.h"
#include "ui/containers/MultiOscilloscopeContainer.h"
#include "ui/containers/MultibandCompressorContainer.h"
#include "ui/containers/MutableContainer.h"
#include "ui/containers/OnOffContainer.h"
#include "ui/containers/OnOffGroupContainer.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/PelvornViewContainer.h"
#include "ui/containers/PhaserViewContainer.h"
#include "ui/containers/QuendalViewContainer.h"
#include "ui/containers/RadioContainer.h"
#include "ui/containers/SampleViewContainer.h"
#include "ui/containers/SimpleButtonContainer.h"
#include "ui/containers/SimpleCurveContainer.h"
#include "ui/containers/SliderContainer.h"
#include "ui/containers/StepSequencerContainer.h"
#include "ui/containers/ValdrixXYControlContainer.h"
#include "ui/containers/WaveshaperViewContainer.h"
#include "ui/containers/WavetableViewContainer.h"
#include "ui/containers/XYControlContainer.h"
#include "ui/containers/XYMidiContainer.h"

#include <cstring>

namespace
{
// The main parameter followed by the extra ones, each as a host parameter (null where not one).
std::vector<Parameter*> mainAndExtras (ParameterBase* main, const std::vector<ParameterBase*>& extras)
{
    // Index 0 is always the main parameter, even when its cast gives null, so each later entry
    // keeps its position from the design record.
    std::vector<Parameter*> all { dynamic_cast<Parameter*> (main) };
    for (auto* extra : extras)
        all.push_back (dynamic_cast<Parameter*> (extra));
    return all;
}

// Every extra parameter as a host parameter (null where not one).
std::vector<Parameter*> castEach (const std::vector<ParameterBase*>& parameters)
{
    // Entries that fail the cast stay as nulls, so the result is exactly as long as the input and
    // positions still match the record's extra order.
    std::vector<Parameter*> cast;
    for (auto* p : parameters)
        cast.push_back (dynamic_cast<Parameter*> (p));
    return cast;
}

// A design's float values carry 32-bit colours in their bits.
std::vector<juce::uint32> coloursOf (const std::vector<float>& values)
{
    // memcpy copies each float's bit pattern unchanged; a numeric cast would round the value
    // instead, so 1.0f would become colour 1 rather than the colour whose bits it carries.
    std::vector<juce::uint32> colours (values.size());
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy (&colours[i], &values[i], sizeof (juce::uint32));
    return colours;
}
} // namespace

// The vectors arrive by value and are moved into the constructors, so nothing here holds them
// after returning.
std::unique_ptr<UIContainer> ContainerBuilder::createContainer (ParameterBase* parameter, std::string label,
                                                                int containerType,
                                                                std::vector<ParameterBase*> extraParameters,
                                                                std::vector<std::string> options,
                                                                std::vector<float> values)
{
    // Null when the main parameter is null or not a Parameter; the cases that want a ParameterUI
    // cast the original separately, and dropdownList takes it uncast.
    auto* hostParameter = dynamic_cast<Parameter*> (parameter);

    switch (containerType)
    {
        case ContainerType::slider:
            return std::make_unique<SliderContainer> (hostParameter, std::move (label), std::move (options));

        case ContainerType::doubleSlider:
        {
            // The first extra is the second slider's parameter; an empty extra list throws here
            // before anything is built.
            auto container = std::make_unique<DoubleSliderContainer> (
                hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)), std::move (label));
            // The values go to the view as plain floats, unlike dropdownList, which reads them as
            // colour bits.
            container->getView().setSegmentColours (values);
            return container;
        }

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
            // The meter takes a ParameterUI, so a main parameter of any other type reaches it as
            // null.
            return std::make_unique<PeakMeterContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::stepSequencer:
            // Each extra becomes one entry, null where the cast fails, so the sequencer gets as
            // many entries as the record lists.
            return std::make_unique<StepSequencerContainer> (hostParameter, castEach (extraParameters),
                                                             std::move (label));

        case ContainerType::onOffGroup:
            // The main parameter leads the group's list, followed by the extras in record order.
            return std::make_unique<OnOffGroupContainer> (mainAndExtras (parameter, extraParameters), std::move (label),
                                                          std::move (options));

        case ContainerType::bitFlagsGroup:
            return std::make_unique<BitFlagsGroupContainer> (hostParameter, std::move (label), std::move (options));

        case ContainerType::simpleButton:
            return std::make_unique<SimpleButtonContainer> (hostParameter, std::move (label));

        case ContainerType::xyControl:
            // The main parameter is the x axis and the first extra the y axis; the container hands
            // them to the editor in that order on a right click.
            return std::make_unique<XYControlContainer<XYControlView>> (
                hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)), std::move (label));

        case ContainerType::valdrixXYControl:
            // Reads extras at(0) and at(1), so a record with fewer than two throws.
            return std::make_unique<ValdrixXYControlContainer> (
                hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)),
                dynamic_cast<Parameter*> (extraParameters.at (1)), std::move (label));

        case ContainerType::xyMidi:
            // Same axis order as xyControl: main parameter on x, first extra on y.
            return std::make_unique<XYMidiContainer> (hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)),
                                                      std::move (label));

        case ContainerType::radio:
            return std::make_unique<RadioContainer> (hostParameter, std::move (label), std::move (options));

        case ContainerType::dropdownList:
            // The uncast ParameterBase is passed, and every float value is turned into a colour by
            // its bits.
            return std::make_unique<DropdownListContainer> (parameter, std::move (label), std::move (options),
                                                            coloursOf (values));

        case ContainerType::mutableContainer:
            return std::make_unique<MutableContainer> (mainAndExtras (parameter, extraParameters), std::move (label));

        case ContainerType::filter:
            // The first extra is the filter's second parameter; without it at(0) throws.
            return std::make_unique<FilterContainer> (hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)),
                                                      std::move (label));

        case ContainerType::doubleFilter:
        {
            // Three or five extra parameters; any other number builds nothing.
            auto extra = [&extraParameters] (size_t i) { return dynamic_cast<Parameter*> (extraParameters[i]); };
            std::unique_ptr<DoubleFilterView> view;

            // extra() indexes without a check, so these size tests come first: five extras all go
            // to the view, three go to the shorter constructor, and four reach the else and return
            // null.
            if (extraParameters.size() == 5)
                view = std::make_unique<DoubleFilterView> (hostParameter, extra (0), extra (1), extra (2), extra (3), extra (4));
            else if (extraParameters.size() == 3)
                view = std::make_unique<DoubleFilterView> (hostParameter, extra (0), extra (1), extra (2));
            else
                return nullptr;

            auto container = std::make_unique<DoubleFilterContainer> (std::move (view), std::move (label));
            // Passes the container's own current accent colour back through the setter, so the
            // override's handling of a colour runs once on the fresh container.
            container->setAccentColour (container->getAccentColour());
            return container;
        }

        case ContainerType::waveshaperView:
            // With no extras the two-argument constructor is used; otherwise two are read, so a
            // record with exactly one extra throws at at(1).
            if (extraParameters.empty())
                return std::make_unique<WaveshaperViewContainer> (hostParameter, std::move (label));
            return std::make_unique<WaveshaperViewContainer> (hostParameter, std::move (label),
                                                              dynamic_cast<Parameter*> (extraParameters.at (0)),
                                                              dynamic_cast<Parameter*> (extraParameters.at (1)));

        case ContainerType::phaserView:
            // The first extra is required; at(0) throws on an empty list.
            return std::make_unique<PhaserViewContainer> (hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)),
                                                          std::move (label));

        case ContainerType::compressorView:
            // The main parameter goes in as a ParameterUI and the first two extras as Parameters,
            // in that order; fewer than two extras throws.
            return std::make_unique<CompressorViewContainer> (dynamic_cast<ParameterUI*> (parameter),
                                                              dynamic_cast<Parameter*> (extraParameters.at (0)),
                                                              dynamic_cast<Parameter*> (extraParameters.at (1)),
                                                              std::move (label));

        case ContainerType::multibandCompressor:
        {
            // Casts each extra the same way castEach does, keeping nulls so each band's position
            // matches the record.
            std::vector<Parameter*> bandParameters;
            for (auto* extra : extraParameters)
                bandParameters.push_back (dynamic_cast<Parameter*> (extra));
            return std::make_unique<MultibandCompressorContainer> (dynamic_cast<ParameterUI*> (parameter),
                                                                   std::move (bandParameters), std::move (label));
        }

        case ContainerType::multiOscilloscope:
            // Only the main parameter is used, cast to ParameterUI; extras, options and values are
            // ignored.
            return std::make_unique<MultiOscilloscopeContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::pelvornView:
            return std::make_unique<PelvornViewContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::curveSequencer:
            return std::make_unique<CurveSequencerContainer> (hostParameter, castEach (extraParameters),
                                                              std::move (label));

        case ContainerType::adsr:
            // The extras arrive in record order, nulls kept, with no check on their count here.
            return std::make_unique<ADSRContainer> (hostParameter, castEach (extraParameters), std::move (label));

        case ContainerType::quendalView:
            return std::make_unique<QuendalViewContainer> (dynamic_cast<ParameterUI*> (parameter), std::move (label));

        case ContainerType::wavetableView:
            // The first extra becomes the container's second parameter; at(0) throws without it.
            return std::make_unique<WavetableViewContainer> (hostParameter, dynamic_cast<Parameter*> (extraParameters.at (0)),
                                                             std::move (label));

        case ContainerType::simpleCurve:
            // Zero to two extra parameters: the value shown as a dot, then the toggle's parameter.
            if (extraParameters.size() >= 3)
                return nullptr;
            // Each absent extra becomes null: with one extra the dot's value is set and the toggle
            // has none. The dot's value is cast to ParameterUI, the toggle's to Parameter.
            return std::make_unique<SimpleCurveContainer> (
                hostParameter, std::move (label),
                extraParameters.size() >= 1 ? dynamic_cast<ParameterUI*> (extraParameters[0]) : nullptr,
                extraParameters.size() >= 2 ? dynamic_cast<Parameter*> (extraParameters[1]) : nullptr);

        case ContainerType::sampleView:
            // The main parameter as a ParameterUI and every extra as a Parameter, nulls kept.
            return std::make_unique<SampleViewContainer> (dynamic_cast<ParameterUI*> (parameter),
                                                          castEach (extraParameters), std::move (label));

        default:
            // Codes outside 0 to 29.
            return nullptr;
    }
}

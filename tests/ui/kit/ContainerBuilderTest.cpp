/*
 * Checks that ContainerBuilder turns each integer code into its own UIContainer subclass and gives
 * null for a code it does not know. The fixture holds one KitTestProcessor and one builder.
 * `build` passes a main parameter, extras and options straight to createContainer.
 * `buildWithWhatItNeeds` picks the main slot and the number of extras per code, so a short list of
 * extras is never the reason a container is missing. The cases cover a sweep of codes from -5 to
 * 30 and keyboard focus across every built control. They also cover extra counts that give null or
 * throw, options reaching the look-and-feel, and a display slot put where a host parameter
 * belongs.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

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
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <typeinfo>

namespace
{
using uitest::KitTestIds::level;
using uitest::KitTestIds::scope;

// Each TEST_F gets a fresh fixture, so the processor's slot values and the builder never carry
// over from one case to the next.
class ContainerFactory : public ::testing::Test
{
protected:
    // A null main falls back to the level slot. The name is always "Label", and the sweep below
    // expects it back as "LABEL". The last, empty argument gives the builder no values.
    std::unique_ptr<UIContainer> build (int type, std::vector<ParameterBase*> extras = {},
                                        std::vector<std::string> options = {}, ParameterBase* main = nullptr)
    {
        return builder.createContainer (main != nullptr ? main : processor.slot (level), "Label", type,
                                        std::move (extras), std::move (options), {});
    }

    /** A container of a code on what its kind shows, a display value or a host parameter, with
        extras enough that no code is refused for want of them. */
    std::unique_ptr<UIContainer> buildWithWhatItNeeds (int code);

    // Owns the parameter slots that every built container points at. Containers returned by
    // `build` must not outlive it.
    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
};

// The codes whose containers this kit builds so far, with the class each must give.
const std::map<int, std::function<bool (UIContainer*)>>& builtCodes()
{
    // Built once, on first call. Each predicate checks the dynamic type. The slider and knob
    // entries also rule out the more specific knob classes, so a code that gave a knob or waveform
    // knob would fail a slider or knob entry instead of passing by inheritance.
    static const std::map<int, std::function<bool (UIContainer*)>> codes {
        { ContainerType::slider,
          [] (UIContainer* c) { return dynamic_cast<SliderContainer*> (c) != nullptr && dynamic_cast<KnobContainer*> (c) == nullptr; } },
        { ContainerType::knob,
          [] (UIContainer* c) { return dynamic_cast<KnobContainer*> (c) != nullptr && dynamic_cast<WaveformKnobContainer*> (c) == nullptr; } },
        { ContainerType::waveformKnob, [] (UIContainer* c) { return dynamic_cast<WaveformKnobContainer*> (c) != nullptr; } },
        { ContainerType::onOff, [] (UIContainer* c) { return dynamic_cast<OnOffContainer*> (c) != nullptr; } },
        { ContainerType::peakMeter, [] (UIContainer* c) { return dynamic_cast<PeakMeterContainer*> (c) != nullptr; } },
        { ContainerType::stepSequencer,
          [] (UIContainer* c) { return dynamic_cast<StepSequencerContainer*> (c) != nullptr; } },
        { ContainerType::xyControl, [] (UIContainer* c) { return dynamic_cast<XYControlContainer<XYControlView>*> (c) != nullptr; } },
        { ContainerType::valdrixXYControl, [] (UIContainer* c) { return dynamic_cast<ValdrixXYControlContainer*> (c) != nullptr; } },
        { ContainerType::xyMidi, [] (UIContainer* c) { return dynamic_cast<XYMidiContainer*> (c) != nullptr; } },
        { ContainerType::onOffGroup, [] (UIContainer* c) { return dynamic_cast<OnOffGroupContainer*> (c) != nullptr; } },
        { ContainerType::bitFlagsGroup, [] (UIContainer* c) { return dynamic_cast<BitFlagsGroupContainer*> (c) != nullptr; } },
        { ContainerType::simpleButton, [] (UIContainer* c) { return dynamic_cast<SimpleButtonContainer*> (c) != nullptr; } },
        { ContainerType::radio, [] (UIContainer* c) { return dynamic_cast<RadioContainer*> (c) != nullptr; } },
        { ContainerType::dropdownList, [] (UIContainer* c) { return dynamic_cast<DropdownListContainer*> (c) != nullptr; } },
        { ContainerType::mutableContainer, [] (UIContainer* c) { return dynamic_cast<MutableContainer*> (c) != nullptr; } },
        { ContainerType::doubleSlider, [] (UIContainer* c) { return dynamic_cast<DoubleSliderContainer*> (c) != nullptr; } },
        { ContainerType::filter, [] (UIContainer* c) { return dynamic_cast<FilterContainer*> (c) != nullptr; } },
        { ContainerType::doubleFilter, [] (UIContainer* c) { return dynamic_cast<DoubleFilterContainer*> (c) != nullptr; } },
        { ContainerType::waveshaperView, [] (UIContainer* c) { return dynamic_cast<WaveshaperViewContainer*> (c) != nullptr; } },
        { ContainerType::phaserView, [] (UIContainer* c) { return dynamic_cast<PhaserViewContainer*> (c) != nullptr; } },
        { ContainerType::compressorView, [] (UIContainer* c) { return dynamic_cast<CompressorViewContainer*> (c) != nullptr; } },
        { ContainerType::multibandCompressor,
          [] (UIContainer* c) { return dynamic_cast<MultibandCompressorContainer*> (c) != nullptr; } },
        { ContainerType::multiOscilloscope, [] (UIContainer* c) { return dynamic_cast<MultiOscilloscopeContainer*> (c) != nullptr; } },
        { ContainerType::pelvornView, [] (UIContainer* c) { return dynamic_cast<PelvornViewContainer*> (c) != nullptr; } },
        { ContainerType::curveSequencer, [] (UIContainer* c) { return dynamic_cast<CurveSequencerContainer*> (c) != nullptr; } },
        { ContainerType::adsr, [] (UIContainer* c) { return dynamic_cast<ADSRContainer*> (c) != nullptr; } },
        { ContainerType::quendalView, [] (UIContainer* c) { return dynamic_cast<QuendalViewContainer*> (c) != nullptr; } },
        { ContainerType::wavetableView, [] (UIContainer* c) { return dynamic_cast<WavetableViewContainer*> (c) != nullptr; } },
        { ContainerType::simpleCurve, [] (UIContainer* c) { return dynamic_cast<SimpleCurveContainer*> (c) != nullptr; } },
        { ContainerType::sampleView, [] (UIContainer* c) { return dynamic_cast<SampleViewContainer*> (c) != nullptr; } },
    };
    return codes;
}

// The codes whose main parameter is a display slot: the table builds them on "Scope".
const std::set<int>& displayCodes()
{
    // `buildWithWhatItNeeds` and the sweep both read this set to choose between the scope and
    // level slots. Changing it changes both places together.
    static const std::set<int> codes { ContainerType::compressorView, ContainerType::multibandCompressor,
                                       ContainerType::peakMeter,      ContainerType::multiOscilloscope,
                                       ContainerType::pelvornView,    ContainerType::quendalView,
                                       ContainerType::sampleView };
    return codes;
}

// Every extra is the same level slot; only their number matters here. Curve sequencer: 31 = 15
// further step values + 16 curve types, because the main parameter is the first step value. Sample
// view: 8. Simple curve: 0. Any other code: 5, which is enough for the double filter (it gives
// null on 4).
std::unique_ptr<UIContainer> ContainerFactory::buildWithWhatItNeeds (int code)
{
    // Generous extras; kinds that read more: 16 step values and 16 curve types, or 8 sample
    // parameters; the simple curve none.
    const std::map<int, size_t> extraCounts { { ContainerType::curveSequencer, 31 }, { ContainerType::sampleView, 8 },
                                              { ContainerType::simpleCurve, 0 } };
    const auto more = extraCounts.find (code);
    // `more->second` is a size_t count, so this is the vector's count-and-value constructor, not
    // an initializer list of two pointers.
    std::vector<ParameterBase*> extras (more != extraCounts.end() ? more->second : 5, processor.slot (level));
    // Kinds that show a display value get one; every other kind a host parameter.
    auto* main = processor.slot (displayCodes().count (code) != 0 ? scope : level);
    // The single option is the waveform specification a waveform knob reads. Other kinds get it
    // too, and it does not stop them being built.
    return build (code, std::move (extras), { "waveform|sin|tri" }, main);
}

/** The first component of a tree that would take the keyboard focus, or null. */
juce::Component* firstTakingKeyboardFocus (juce::Component& component)
{
    // Depth-first, checking a node before its children, so the result is the outermost
    // focus-wanting component along the first branch that has one.
    if (component.getWantsKeyboardFocus())
        return &component;

    for (auto* child : component.getChildren())
        if (auto* taking = firstTakingKeyboardFocus (*child))
            return taking;

    return nullptr;
}

TEST_F (ContainerFactory, EveryBuiltCodeGivesItsClassAndTheOthersNothing)
{
    // The range runs past both ends of the table; -5 and 30 are also checked directly in
    // ExtraParameterCountsThatBuildNothing.
    for (int code = -5; code <= 30; ++code)
    {
        const auto built = builtCodes().find (code);
        auto container = buildWithWhatItNeeds (code);
        // Recomputed the same way as in `buildWithWhatItNeeds`, so the container must report
        // exactly the slot it was built on.
        auto* main = processor.slot (displayCodes().count (code) != 0 ? scope : level);

        if (built == builtCodes().end())
        {
            // Unknown codes must give null even when generous extras and options are supplied.
            EXPECT_EQ (container, nullptr) << "code " << code;
            continue;
        }

        // ASSERT, not EXPECT, because the lines below dereference the container.
        ASSERT_NE (container, nullptr) << "code " << code;
        EXPECT_TRUE (built->second (container.get())) << "code " << code;
        EXPECT_EQ (container->getParameter(), main);
        // The builder upper-cases the label: "Label" comes back as "LABEL".
        EXPECT_EQ (container->getContainerName(), "LABEL");
    }
}

// The kit's controls act on the mouse alone: a key pressed after a click on one of them belongs to
// a box or the host, never to the control (a toggle would flip on Return).
TEST_F (ContainerFactory, NoControlTakesTheKeyboardFocus)
{
    // Only codes in the table are tried; a new code added to the builder is covered here only once
    // it is added to `builtCodes`.
    for (const auto& entry : builtCodes())
    {
        const int code = entry.first;
        auto container = buildWithWhatItNeeds (code);
        ASSERT_NE (container, nullptr) << "code " << code;
        const auto* taking = firstTakingKeyboardFocus (*container);
        // The dynamic type name of the offending component is printed to show which child wants
        // focus.
        EXPECT_EQ (taking, nullptr) << "code " << code << ": " << (taking != nullptr ? typeid (*taking).name() : "");
    }
}

TEST_F (ContainerFactory, ExtraParameterCountsThatBuildNothing)
{
    const std::vector<ParameterBase*> four (4, processor.slot (level)), three (3, processor.slot (level));

    // Shortfalls are handled differently by kind. The double filter with 4 extras and the simple
    // curve with 3 give null. The sample view with 7 throws out_of_range, while 8 build it.
    EXPECT_EQ (build (ContainerType::doubleFilter, four), nullptr);
    EXPECT_EQ (build (ContainerType::simpleCurve, three), nullptr);
    EXPECT_THROW (build (ContainerType::sampleView, std::vector<ParameterBase*> (7, processor.slot (level))),
                  std::out_of_range);
    EXPECT_EQ (build (30), nullptr);
    EXPECT_EQ (build (-5), nullptr);
}

TEST_F (ContainerFactory, WaveformKnobTakesTheFirstOptionAsItsPicture)
{
    // Only the first option is read; the second is there to show that extra options are dropped.
    auto container = build (ContainerType::waveformKnob, {}, { "waveform|sin|tri", "ignored" });
    auto* knob = dynamic_cast<WaveformKnobContainer*> (container.get());
    ASSERT_NE (knob, nullptr);

    auto& lookAndFeel = knob->getSliderLookAndFeel();
    EXPECT_TRUE (lookAndFeel.showsWaveform);
    EXPECT_EQ (lookAndFeel.waveformSpecification, "waveform|sin|tri");
    // The specification is consumed as the picture and is not also kept as an ordinary option.
    EXPECT_TRUE (lookAndFeel.options.empty());
    EXPECT_EQ (knob->getSlider().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);

    // Without an option the knob shows no picture rather than reading past the list.
    auto bare = build (ContainerType::waveformKnob);
    ASSERT_NE (bare, nullptr);
    EXPECT_TRUE (dynamic_cast<WaveformKnobContainer&> (*bare).getSliderLookAndFeel().waveformSpecification.empty());
}

TEST_F (ContainerFactory, OptionsReachTheControls)
{
    auto knob = build (ContainerType::knob, {}, { "A", "B" });
    // A plain knob keeps every option, in order.
    EXPECT_EQ (dynamic_cast<KnobContainer&> (*knob).getSliderLookAndFeel().options, (std::vector<std::string> { "A", "B" }));

    auto onOff = build (ContainerType::onOff, {}, { "MIDI" });
    // A single option is used as both the on text and the off text.
    EXPECT_EQ (dynamic_cast<OnOffContainer&> (*onOff).getButtonLookAndFeel().onText, "MIDI");
    EXPECT_EQ (dynamic_cast<OnOffContainer&> (*onOff).getButtonLookAndFeel().offText, "MIDI");
}

// A display value where a host parameter belongs: the cast fails and the container sits on no
// parameter. It must attach, draw and take presses without doing anything it cannot.
TEST_F (ContainerFactory, ADisplayValueGivesAContainerOnNoParameter)
{
    // Shared across all four codes; the final check needs no delegate calls from any of them.
    uitest::RecordingDelegate delegate;
    uitest::MetricsHost host;

    for (int code : { ContainerType::slider, ContainerType::knob, ContainerType::waveformKnob, ContainerType::onOff })
    {
        // The scope slot is a display value. Given as main to a host-parameter control, the cast
        // fails and the container is left on no parameter.
        auto container = build (code, {}, { "waveform" }, processor.slot (scope));
        ASSERT_NE (container, nullptr) << "code " << code;
        EXPECT_EQ (container->getParameter(), nullptr);

        container->delegate = &delegate;
        container->attach (processor.parameterState);
        // Bounds of 80 by 120 put the right press at (40, 60), the container's centre.
        host.hold (*container, { 0, 0, 80, 120 });
        container->refresh();
        // The code is part of the snapshot name, so each kind keeps its own image.
        uitest::snapshot (*container, "factory-null-parameter-" + juce::String (code));
        container->containerMouseDown (uitest::rightPress (*container, { 40, 60 }));
    }

    // A right press on a container with no parameter reaches no delegate call at all.
    EXPECT_TRUE (delegate.calls.empty());
}
} // namespace

/*
 * Checks that every view code in viewCodes survives building, attaching, drawing, refreshing and
 * mouse input over three kinds of bad parameters: display values where host parameters belong,
 * parameters the tree does not hold, and none at all. Each test makes its processor and hands one
 * pair of parameters to exercise, which then runs the same steps on every view.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = uitest::KitTestIds;

/** The views' codes, with the number of extra parameters each reads. */
const std::pair<int, size_t> viewCodes[] { { ContainerType::multiOscilloscope, 0 }, { ContainerType::pelvornView, 0 },
                                           { ContainerType::curveSequencer, 31 },   { ContainerType::adsr, 4 },
                                           { ContainerType::quendalView, 0 },       { ContainerType::wavetableView, 1 },
                                           { ContainerType::simpleCurve, 2 },       { ContainerType::sampleView, 8 } };

/** Builds, attaches, draws, refreshes and presses every view over the given parameters: none
    may crash, write the tree or describe a parameter that does not exist. */
void exercise (uitest::KitTestProcessor& processor, ParameterBase* main, ParameterBase* extra, const juce::String& name)
{
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    uitest::OnDesktop window (host);
    // The tree is saved as XML before any view is built and compared after the last one, so a
    // write by any view fails the check.
    const auto before = processor.parameterState.copyState().toXmlString();

    for (const auto& [code, count] : viewCodes)
    {
        // Each view gets the extra parameter repeated as many times as its count says; the curve
        // sequencer, for example, gets 31 copies.
        auto container = ContainerBuilder().createContainer (main, "Guard", code, std::vector<ParameterBase*> (count, extra), {}, {});
        ASSERT_NE (container, nullptr) << code;
        container->delegate = &delegate;
        container->attach (processor.parameterState);
        host.hold (*container, { 0, 0, 320, 200 });
        container->refresh();
        uitest::snapshot (*container, "guard-" + name + "-" + juce::String (code));

        // Both points lie inside the 320 x 200 area the host gives each container.
        const juce::Point<float> middle (160.0f, 110.0f), corner (300.0f, 190.0f);
        uitest::click (*container, middle);
        uitest::click (*container, corner);
        uitest::drag (*container, middle, corner);
        // A right-button press is tried as well, after the plain clicks and the drag.
        uitest::click (*container, middle, juce::ModifierKeys::rightButtonModifier);
        container->refresh();
        uitest::pumpMessages (5);
    }

    EXPECT_EQ (processor.parameterState.copyState().toXmlString(), before);
    // Each recorded call lists descriptions; a null parameter is allowed, but any other must be
    // one of the two passed in.
    for (const auto& call : delegate.calls)
        for (const auto& description : call)
            EXPECT_TRUE (description.parameter == nullptr || description.parameter == main || description.parameter == extra);
}

TEST (PeripheryGuards, DisplayValuesWhereHostParametersBelong)
{
    uitest::KitTestProcessor processor;
    // The scope display value stands in both as the main parameter and as every extra one.
    exercise (processor, processor.slot (ids::scope), processor.slot (ids::scope), "display");
}

TEST (PeripheryGuards, ParametersTheTreeDoesNotKnow)
{
    uitest::KitTestProcessor processor;
    // Ids 90 and 91 are not in the processor's tree, so these parameters have no state to attach
    // to.
    Parameter stray (90, "Stray", 0.0f, 1.0f, 0.5f, {}, 1.0f);
    Parameter other (91, "Other", -1.0f, 1.0f, 0.0f, {}, 1.0f);
    exercise (processor, &stray, &other, "unknown");
}

TEST (PeripheryGuards, NoParametersAtAll)
{
    uitest::KitTestProcessor processor;
    exercise (processor, nullptr, nullptr, "null");
}
} // namespace

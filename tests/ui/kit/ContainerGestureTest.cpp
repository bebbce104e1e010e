/*
 * Checks that change gestures a container starts on the host's parameters are all closed when the
 * container is destroyed mid-drag. GestureEars listens to the processor and counts begins and ends
 * per parameter index, and records the deepest nesting seen. Each case builds one control on a
 * fresh processor, presses and drags inside it, destroys it, and only then releases the mouse over
 * the host. Afterwards every index must have as many ends as begins, and it must never have had
 * two gestures open at once.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/UiTestSupport.h"

#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
using namespace uitest::KitTestIds;

/** What the host hears of change gestures, per parameter index. */
struct GestureEars : juce::AudioProcessorListener
{
    // Registers in the constructor and removes itself in the destructor. It must be destroyed
    // before the processor, which the declaration order in the test below gives.
    explicit GestureEars (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureEars() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        auto& c = counts[index];
        ++c.begun;
        // The depth is the number of open gestures at the moment of a begin. Begin, begin, end,
        // end records 2; begin, end, begin, end records 1.
        c.deepest = std::max (c.deepest, c.begun - c.ended);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++counts[index].ended; }

    struct Count
    {
        int begun = 0, ended = 0, deepest = 0;
    };

    juce::AudioProcessor& processor;
    std::map<int, Count> counts;
};

// Copies the 32 bits of an ARGB colour into a float unchanged. memcpy avoids breaking aliasing
// rules, and lets colours travel in the float values list that createContainer takes.
float colourBits (juce::uint32 argb)
{
    float f = 0.0f;
    std::memcpy (&f, &argb, sizeof (f));
    return f;
}

// A user presses a control and drags; the host closes the editor before the button is released.
// Every gesture the host was told of must end, once per parameter, with no gesture inside another.
TEST (ContainerGestures, EndWhenTheContainerGoesAwayMidDrag)
{
    struct Case
    {
        const char* name;
        int type, main;
        std::vector<int> extras;
        std::vector<float> values;
        // Converted to pixels by `at`: for example (0.5, 0.7) on 240 by 160 is (120, 112).
        juce::Point<float> from, to; // as proportions of the container
    };

    // 15 further step values (curveValue + 1 to + 15) and no curve types, so the curve sequencer
    // is built without its type row.
    std::vector<int> curveSteps;
    for (int i = 1; i < 16; ++i)
        curveSteps.push_back (curveValue + i);

    // The double slider's segment colours, passed as its values.
    const std::vector<float> segmentColours { colourBits (0xff54bd61), colourBits (0xff00b8f8), colourBits (0xffff6759) };

    // The "on one parameter" cases give both axes the same id. One index then gets gestures from
    // two paths, and the depth check catches one gesture opened inside another.
    const Case cases[] = {
        { "slider", ContainerType::slider, level, {}, {}, { 0.5f, 0.7f }, { 0.5f, 0.3f } },
        { "knob", ContainerType::knob, mix, {}, {}, { 0.5f, 0.6f }, { 0.5f, 0.2f } },
        { "steps", ContainerType::stepSequencer, level, { mix }, {}, { 0.2f, 0.8f }, { 0.2f, 0.4f } },
        { "xy pad", ContainerType::xyControl, tune, { balance }, {}, { 0.5f, 0.5f }, { 0.7f, 0.3f } },
        { "xy pad on one parameter", ContainerType::xyControl, tune, { tune }, {}, { 0.5f, 0.5f }, { 0.7f, 0.3f } },
        { "hold pad", ContainerType::valdrixXYControl, tune, { balance, hold }, {}, { 0.5f, 0.5f }, { 0.6f, 0.4f } },
        { "hold pad on one parameter", ContainerType::valdrixXYControl, tune, { tune, hold }, {}, { 0.5f, 0.5f },
          { 0.6f, 0.4f } },
        { "filter pad", ContainerType::filter, cutoff, { resonance }, {}, { 0.5f, 0.6f }, { 0.6f, 0.5f } },
        { "double filter", ContainerType::doubleFilter, cutoff,
          { resonance, enabled, highCutoff, highResonance, highEnabled }, {}, { 0.5f, 0.6f }, { 0.4f, 0.5f } },
        { "double slider", ContainerType::doubleSlider, cutoff, { highCutoff }, segmentColours, { 0.5f, 0.5f },
          { 0.6f, 0.5f } },
        { "curve sequencer", ContainerType::curveSequencer, curveValue, curveSteps, {}, { 0.3f, 0.5f },
          { 0.3f, 0.2f } },
    };

    const juce::Rectangle<int> bounds (0, 0, 240, 160);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor, listener and builder per case, so counts from one case never reach
        // another.
        uitest::KitTestProcessor processor;
        GestureEars ears (processor);
        ContainerBuilder builder;

        std::vector<ParameterBase*> extras;
        for (auto id : c.extras)
            extras.push_back (processor.slot (id));

        auto container = builder.createContainer (processor.slot (c.main), "Control", c.type, extras, {}, c.values);
        ASSERT_NE (container, nullptr);
        container->attach (processor.parameterState);

        uitest::MetricsHost host;
        host.hold (*container, bounds);
        // The host is put on the desktop so the press and drag go through real mouse handling.
        uitest::OnDesktop window (host);

        const auto at = [&] (juce::Point<float> p)
        { return juce::Point<float> (p.x * (float) bounds.getWidth(), p.y * (float) bounds.getHeight()); };

        uitest::press (*container, at (c.from), at (c.to));
        // Without a begun gesture the checks below would pass for nothing.
        ASSERT_FALSE (ears.counts.empty()) << "the press began no gesture";

        // The container is destroyed while the button is still down. The release then goes to the
        // host, because the control no longer exists.
        container.reset();
        uitest::release (host, at (c.to));

        for (const auto& [index, count] : ears.counts)
        {
            // The parameter's name labels any failure below.
            SCOPED_TRACE (processor.getParameters()[index]->getName (64));
            EXPECT_EQ (count.ended, count.begun);
            // Exactly 1: the gesture was opened, and never nested.
            EXPECT_EQ (count.deepest, 1);
        }
    }
}
} // namespace

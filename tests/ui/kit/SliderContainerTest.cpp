/*
 * Tests the bar (SliderContainer) and knob (KnobContainer) controls in three settings. First,
 * layout under fixed metrics. Next, binding to the product processor's parameter tree: value
 * texts, drags, undo, host changes from other threads, right-press descriptions and dimming. Last,
 * binding to the kit test processor, whose level parameter carries a live value, and to a tree
 * lacking the parameter. Most checks paint a snapshot and read single pixels, comparing alpha or
 * colour within a tolerance.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/ParameterList.h"
#include "ui/containers/SliderContainer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
//==============================================================================
// Layout

/** Metrics with margins of exactly 2 (left/right) and 4 (top/bottom) and a title band of 20. */
void useRoundMetrics (uitest::MetricsHost& host)
{
    // Both heights are set to 1, so no scaling applies. The font unit sits just above 16.666 so
    // the title band lands at or just above 20, as asserted below.
    auto& m = host.metrics;
    m.baseHeight = m.currentHeight = 1.0f;
    m.contentFraction = 1.0f;
    m.marginUnit = 2.0f;
    m.fontUnit = 16.666668f;
}

TEST (SliderContainerLayout, BarsKeepTheirMarginsKnobsFillTheArea)
{
    // One parameter is shared by all four containers, since only their layout is under test.
    Parameter tune (0, "Tune", 20.0f, 100.0f, 37.0f, {}, 1.0f);
    uitest::MetricsHost host;
    useRoundMetrics (host);

    SliderContainer bar (&tune, "Tune", {});
    KnobContainer knob (&tune, "Tune", {});
    SliderContainer narrowBar (&tune, "Tune", {});
    // The narrowed flag is set before hosting, so the first layout already uses it.
    narrowBar.narrowed = true;
    KnobContainer untitledKnob (&tune, "Tune", {});

    host.hold (bar, { 0, 0, 60, 200 });
    // The expected rectangles below assume a title band of 20, so the test stops here if the
    // metrics give anything else.
    ASSERT_GE (bar.titleHeight(), 20.0f);
    ASSERT_LT (bar.titleHeight(), 20.001f);

    host.hold (knob, { 60, 0, 60, 200 });
    host.hold (narrowBar, { 120, 0, 60, 200 });
    host.hold (untitledKnob, { 180, 0, 60, 200 });
    // The title is hidden after hosting, and the knob must relayout to the full area at once.
    untitledKnob.setTitleVisible (false);

    // The bar sits under the 20-pixel title with margins 2 and 4: x = 2, y = 20 + 4, width = 60 -
    // 4, height = 200 - 20 - 8.
    EXPECT_EQ (bar.getSlider().getBounds(), juce::Rectangle<int> (2, 24, 56, 172));
    // The knob ignores the margins and fills everything below the title.
    EXPECT_EQ (knob.getSlider().getBounds(), juce::Rectangle<int> (0, 20, 60, 180));
    // Narrowed by the title less 6 pixels: 56 - 20 + 6.
    EXPECT_EQ (narrowBar.getSlider().getBounds(), juce::Rectangle<int> (9, 24, 42, 172));
    // With no title the knob takes the whole 60 by 200 area.
    EXPECT_EQ (untitledKnob.getSlider().getBounds(), juce::Rectangle<int> (0, 0, 60, 200));
}

//==============================================================================
// Bound to the product's parameter tree

class ProductSliders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = uitest::makeProductProcessor();
        ASSERT_NE (processor, nullptr);
        // The history is cleared so the undo checks see only steps from the test itself.
        processor->undoManager.clearUndoHistory();
    }

    // Looks the parameter up by name in the kernel's list. The delegate is set before `attach` and
    // hosting, so no press can arrive without it.
    template <typename ContainerType>
    std::unique_ptr<ContainerType> make (const std::string& parameterName, const std::string& label,
                                         juce::Rectangle<int> bounds)
    {
        auto* parameter = processor->kernel->getParameterList()->findParameter (parameterName);
        auto container = std::make_unique<ContainerType> (parameter, label, std::vector<std::string>());
        container->delegate = &delegate;
        container->attach (processor->parameterState);
        host.hold (*container, bounds);
        return container;
    }

    float value (const juce::String& id) { return uitest::plainValue (*processor, id); }

    std::unique_ptr<PluginProcessor> processor;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
};

TEST_F (ProductSliders, ShowTheParameterTextsOfTheirValues)
{
    auto tune = make<SliderContainer> ("KickTune", "TUNE", { 0, 0, 70, 220 });
    auto body = make<SliderContainer> ("KickBody", "BODY", { 70, 0, 70, 220 });
    auto steps = make<KnobContainer> ("StepsPerBeat", "STEPS RES.", { 140, 0, 90, 110 });

    // The static_cast lets the knob join the same loop, because a KnobContainer is also a
    // SliderContainer.
    for (auto* c : { tune.get(), body.get(), static_cast<SliderContainer*> (steps.get()) })
    {
        EXPECT_TRUE (c->isAttached());
        EXPECT_FALSE (c->needsRefresh()) << "no product slider has a live value";
    }

    // The texts come from the product parameters' own formatting of their defaults.
    EXPECT_EQ (tune->getSliderLookAndFeel().getValueText (tune->getSlider()), "37Hz");
    EXPECT_EQ (body->getSliderLookAndFeel().getValueText (body->getSlider()), "-15dB");
    EXPECT_EQ (steps->getSliderLookAndFeel().getValueText (steps->getSlider()), "16th");

    const auto picture = uitest::snapshot (host, "slider-product-defaults");
    // The bar is filled from the thumb down in the accent colour, and empty above it.
    const auto slider = tune->getSlider().getBounds();
    const int middle = slider.getCentreX();
    EXPECT_EQ (uitest::argbAt (picture, middle, slider.getY() + 20) >> 24, 0u);
    // OR-ing in a full alpha compares only the colour channels, within 0x30, wherever the gradient
    // is partly transparent.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, middle, slider.getBottom() - 40) | 0xff000000u, 0xff00b8f8u, 0x30));
}

TEST_F (ProductSliders, ADragSetsTheHostParameterAsOneUndoStep)
{
    auto tune = make<SliderContainer> ("KickTune", "TUNE", { 0, 0, 70, 220 });
    uitest::OnDesktop window (host);
    const auto& slider = tune->getSlider();
    // The integer division happens before the cast, so x is a whole pixel.
    const auto x = static_cast<float> (slider.getWidth() / 2);

    // The drag runs from 80% down the bar to its top pixel.
    uitest::drag (tune->getSlider(), { x, static_cast<float> (slider.getHeight()) * 0.8f }, { x, 1.0f });
    EXPECT_GT (value ("KickTune"), 90.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (slider.getValue()), value ("KickTune"));

    processor->parameterState.copyState(); // the tree takes the values on its timer; flush them
    // One undo restores the default 37 in both the parameter and the slider. `canUndo` then being
    // false proves the whole drag was a single step.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_NEAR (value ("KickTune"), 37.0f, 0.01f);
    EXPECT_NEAR (slider.getValue(), 37.0, 0.01);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (ProductSliders, HostChangesMoveTheControlFromAnyThread)
{
    auto body = make<SliderContainer> ("KickBody", "BODY", { 0, 0, 70, 220 });
    auto punch = make<KnobContainer> ("KickPunch", "PUNCH", { 70, 0, 90, 110 });

    // A change from the test's own thread reaches the slider without pumping messages.
    uitest::setPlainValue (*processor, "KickBody", -6.0f);
    EXPECT_NEAR (body->getSlider().getValue(), -6.0, 1e-4);

    // Automation from the audio thread reaches the control through the message thread.
    std::thread automation ([this] { uitest::setPlainValue (*processor, "KickPunch", 80.0f); });
    automation.join();
    // The value set on the other thread only reaches the knob once the message loop has run.
    uitest::pumpMessages (50);
    EXPECT_NEAR (punch->getSlider().getValue(), 80.0, 1e-3);
}

TEST_F (ProductSliders, ARightPressDescribesTheKnobAndNeverMovesIt)
{
    auto steps = make<KnobContainer> ("StepsPerBeat", "", { 0, 0, 100, 120 });
    auto tune = make<SliderContainer> ("KickTune", "TUNE", { 100, 0, 70, 220 });
    uitest::OnDesktop window (host);

    const auto centre = steps->getSlider().getLocalBounds().getCentre().toFloat();
    uitest::drag (steps->getSlider(), centre, centre + juce::Point<float> (0.0f, -60.0f),
                  juce::ModifierKeys::rightButtonModifier);

    // The right drag leaves the value at its default of 2 and records no undo step. The delegate
    // gets exactly one call with one entry naming the knob's parameter.
    EXPECT_FLOAT_EQ (value ("StepsPerBeat"), 2.0f);
    EXPECT_FALSE (processor->undoManager.canUndo());
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "STEPS PER BEAT");
    EXPECT_EQ (delegate.calls[0][0].parameter, steps->getParameter());

    // A left click leaves the slider ready to drag; a right drag after it still changes nothing.
    const auto& bar = tune->getSlider();
    const juce::Point<float> barCentre (static_cast<float> (bar.getWidth() / 2), static_cast<float> (bar.getHeight()) * 0.8f);
    uitest::click (tune->getSlider(), barCentre);
    // The value is read after the left click, since the click itself may move the bar.
    const float afterLeftClick = value ("KickTune");
    uitest::drag (tune->getSlider(), barCentre, { barCentre.x, 1.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ (value ("KickTune"), afterLeftClick);
    // The right drag on the bar adds a second delegate call, whose entry carries the bar's label.
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[1][0].displayName, "TUNE");
}

TEST_F (ProductSliders, DimmingRepaintsInTheDimmedColours)
{
    auto gain = make<SliderContainer> ("KickVolume", "GAIN", { 0, 0, 70, 220 });
    const auto slider = gain->getSlider().getBounds();
    // The probe sits 10 pixels above the bar's bottom, inside the filled gradient.
    const juce::Point<int> probe (slider.getCentreX(), slider.getBottom() - 10);

    const auto normal = uitest::snapshot (*gain, "slider-normal");
    gain->setDimmed (true);
    const auto dimmed = uitest::snapshot (*gain, "slider-dimmed");
    gain->setDimmed (false);
    const auto restored = uitest::snapshot (*gain, "slider-undimmed");

    // Near the bottom the gradient approaches 0x99 normally and 0x1a when dimmed.
    EXPECT_GT (uitest::argbAt (normal, probe.x, probe.y) >> 24, 0x99u);
    EXPECT_LT (uitest::argbAt (dimmed, probe.x, probe.y) >> 24, 0x40u);
    // Undimming must restore the probe pixel exactly, with no leftover tint.
    EXPECT_EQ (uitest::argbAt (restored, probe.x, probe.y), uitest::argbAt (normal, probe.x, probe.y));
}

//==============================================================================
// Bound to the kit test processor: live values and trees that lack the parameter

class LiveSliders : public ::testing::Test
{
protected:
    // There is no SetUp, so each test builds and attaches its own container.
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
};

TEST_F (LiveSliders, ALiveValueIsShownAtTheNextRefreshOnlyWhenItChanges)
{
    using uitest::KitTestIds::level;
    SliderContainer bar (dynamic_cast<Parameter*> (processor.slot (level)), "LEVEL", {});
    // Before `attach` nothing asks for a refresh. Once attached, the level parameter's live value
    // makes the bar request one.
    EXPECT_FALSE (bar.needsRefresh());
    bar.refresh(); // before attach: nothing to read
    bar.attach (processor.parameterState);
    EXPECT_TRUE (bar.needsRefresh());
    host.hold (bar, { 0, 0, 100, 240 });

    auto& lookAndFeel = bar.getSliderLookAndFeel();
    const auto& slider = bar.getSlider();
    const int x = slider.getWidth() / 2;
    // On a bar drawn upward, 0.8 sits 0.2 of the height from the top and the value 0.5 sits at
    // half, so 0.35 falls on the live segment.
    const int liveY = static_cast<int> (0.35f * static_cast<float> (slider.getHeight())); // between 0.8 and the value 0.5

    // The flag is set before the value is published, so the refresh sees both together.
    processor.testKernel().setFlag (level, 1);
    processor.testKernel().publish (level, 0, 0.8f);
    bar.refresh();
    EXPECT_TRUE (lookAndFeel.liveFlag);
    EXPECT_FLOAT_EQ (lookAndFeel.liveValue, 0.8f);

    auto picture = uitest::snapshot (bar.getSlider(), "slider-live");
    // The live segment is drawn in its own darker colour, matched within 0x08.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, x, liveY), 0xff005c7cu, 0x08));
    EXPECT_FALSE (lookAndFeel.getValuePath().isEmpty());

    // The same value again keeps the cached drawing.
    bar.refresh();
    EXPECT_FALSE (lookAndFeel.getValuePath().isEmpty());

    // Dimmed, the live line is not drawn.
    bar.setDimmed (true);
    // The same pixel is empty in the dimmed snapshot.
    picture = uitest::snapshot (bar.getSlider(), "slider-live-dimmed");
    EXPECT_EQ (uitest::argbAt (picture, x, liveY) >> 24, 0u);
    bar.setDimmed (false);

    // A cleared flag hides the line at the next change of the value.
    processor.testKernel().setFlag (level, 0);
    bar.refresh();
    // Clearing the flag alone changes nothing, because the refresh only reads the flag when the
    // value changes.
    EXPECT_TRUE (lookAndFeel.liveFlag);
    processor.testKernel().publish (level, 0, 0.7f);
    bar.refresh();
    // The new value 0.7 makes the refresh read the cleared flag and drop the live line.
    EXPECT_FALSE (lookAndFeel.liveFlag);
    picture = uitest::snapshot (bar.getSlider(), "slider-live-off");
    EXPECT_EQ (uitest::argbAt (picture, x, liveY) >> 24, 0u);
}

TEST_F (LiveSliders, AKnobDrawsItsLiveArc)
{
    using uitest::KitTestIds::level;
    KnobContainer knob (dynamic_cast<Parameter*> (processor.slot (level)), "LEVEL", {});
    knob.attach (processor.parameterState);
    host.hold (knob, { 0, 0, 120, 140 });

    processor.testKernel().setFlag (level, 1);
    processor.testKernel().publish (level, 0, 0.75f);
    knob.refresh();
    // The snapshot paints the knob before its live path is read.
    uitest::snapshot (knob, "knob-live");

    // From the value (0.5, 12 o'clock) a quarter of the 1.6 pi range clockwise.
    const auto arc = knob.getSliderLookAndFeel().getLivePath().getBounds();
    const auto centre = knob.getSlider().getLocalBounds().toFloat().getCentre();
    EXPECT_FALSE (arc.isEmpty());
    EXPECT_LT (arc.getX(), centre.x + 1.0f);
    EXPECT_GT (arc.getRight(), centre.x + 10.0f);
    EXPECT_LT (arc.getBottom(), centre.y);
}

TEST_F (LiveSliders, ATreeWithoutTheParameterLeavesTheSliderUnbound)
{
    // Id 99 and the name "NotInTheTree" match nothing in the kit processor's tree.
    Parameter stranger (99, "NotInTheTree", 0.0f, 1.0f, 0.5f, {}, 1.0f);
    SliderContainer bar (&stranger, "X", {});
    bar.attach (processor.parameterState);
    host.hold (bar, { 0, 0, 60, 200 });
    uitest::OnDesktop window (host);

    EXPECT_FALSE (bar.isAttached());
    uitest::drag (bar.getSlider(), { 30.0f, 150.0f }, { 30.0f, 10.0f });
    bar.refresh();
    uitest::snapshot (bar, "slider-unbound");
    // The drag and refresh leave the tree's own Level at its 50, proving the unbound bar wrote
    // nothing there.
    EXPECT_NEAR (uitest::plainValue (processor, "Level"), 50.0f, 1e-4f);
}
} // namespace

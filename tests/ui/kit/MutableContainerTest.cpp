/*
 * Checks a mutable container that lays out chosen controls in weighted rows and, for each row,
 * writes the parameter value as text in units taken from a mode map. The fixture builds it with
 * Level as the main parameter and Mix and Tune as extras, attaches it, sizes it to 100 by 90 and
 * fills a "Volume" mode with three display ranges, one per parameter in order. Tests hand rows to
 * showRows, which makes each control visible and then sets the map and the rows. Values are read
 * back after refresh() as the fixed text of each control's look-and-feel. Parameter changes,
 * including those made on another thread, wait until refresh() writes them.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/MutableContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace uitest::KitTestIds;

// Doubles the value: a display range with a conversion of its own.
void doubled (float, float, float* values, int count)
{
    // Multiplies each of the count values in place; the first two arguments are ignored.
    for (int i = 0; i < count; ++i)
        values[i] *= 2.0f;
}

// Parameters 0 to 2 are "Level", "Mix" and "Tune".
class Mutable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto built = builder.createContainer (processor.slot (level), "Mutable", ContainerType::mutableContainer,
                                              { processor.slot (mix), processor.slot (tune) }, {}, {});
        // Ownership moves from the builder's result into a MutableContainer pointer. A wrong type
        // leaves it null, and the assertion ends the test.
        container.reset (dynamic_cast<MutableContainer*> (built.release()));
        ASSERT_NE (container, nullptr);
        container->delegate = &delegate;
        container->attach (processor.parameterState);
        host.hold (*container, { 0, 0, 100, 90 });

        // Each entry gives the row's name, default, minimum, maximum, unit text and conversion.
        // The last field is the linked row, which the dimming test sets to 0. Row i of the mode
        // belongs to parameter i, so Time shows Mix and Pitch shows Tune.
        modes["Volume"] = { { "Level", { 50.0f, 0.0f, 100.0f, " %", nullptr, nullptr, -1 } },
                            { "Time", { 20.0f, 0.0f, 200.0f, " ms", nullptr, nullptr, -1 } },
                            { "Pitch", { 0.0f, 0.0f, 1.0f, " x", doubled, nullptr, -1 } } };
    }

    /** Shows the given rows, as their owner does. */
    void showRows (std::vector<MutableRow> rows)
    {
        // Controls are shown here, before the map and the rows reach the container.
        for (auto& row : rows)
            row.control->setVisible (true);
        container->setModeMap (&modes);
        container->setRows (std::move (rows));
    }

    juce::String textOf (SliderContainer& slider) { return slider.getSliderLookAndFeel().fixedValueText; }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    MutableModeMap modes;
    std::unique_ptr<MutableContainer> container;
};

TEST_F (Mutable, FreshItShowsNothing)
{
    // A fresh container reports that it needs a refresh.
    EXPECT_TRUE (container->needsRefresh()) << "so that what arrives is shown, not kept";
    EXPECT_EQ (container->getModeName(), "Volume");
    // The title takes no height even though the container is named "Mutable".
    EXPECT_EQ (container->titleHeight(), 0.0f);

    int children = 0;
    for (auto* child : container->getChildren())
        if (dynamic_cast<UIContainer*> (child) != nullptr)
        {
            ++children;
            EXPECT_FALSE (child->isVisible());
        }
    // Seven hidden child containers; slider 2 has no parent at all.
    EXPECT_EQ (children, 7) << "the third slider is not among them";
    EXPECT_EQ (container->getSlider (2).getParentComponent(), nullptr);

    container->refresh();
    container->borderLines = { true, true };
    const auto picture = uitest::snapshot (*container, "mutable-empty");
    // Every pixel matches fully transparent with zero tolerance, borders included.
    EXPECT_EQ (uitest::pixelsUnlike (picture, picture.getBounds(), 0x00000000u, 0), 0) << "nothing is drawn";

    // A right click without tables describes nothing.
    container->containerMouseDown (uitest::rightPress (*container, { 10.0f, 10.0f }));
    // No mode map has been set yet, so the right press hands nothing over.
    EXPECT_TRUE (delegate.calls.empty());
}

TEST_F (Mutable, RowsShareTheHeightByWeight)
{
    showRows ({ { &container->getSlider (0), 1.0f }, { &container->getKnob (0), 2.0f } });
    // Weights 1 and 2 split the 90-pixel height into 30 and 60, each row at full width. At 180
    // high the split becomes 60 and 120.
    EXPECT_EQ (container->getSlider (0).getBounds(), juce::Rectangle<int> (0, 0, 100, 30));
    EXPECT_EQ (container->getKnob (0).getBounds(), juce::Rectangle<int> (0, 30, 100, 60));

    container->setSize (100, 180);
    EXPECT_EQ (container->getKnob (0).getBounds(), juce::Rectangle<int> (0, 60, 100, 120));
}

TEST_F (Mutable, ARefreshWritesEachRowsValueInItsUnits)
{
    showRows ({ { &container->getKnob (0), 1.0f }, { &container->getSlider (1), 1.0f }, { &container->getKnob (2), 1.0f } });
    container->refresh();

    // Mix at 0.5 over Time's 0 to 200 range gives 100.0 ms, but only once refresh() runs.
    uitest::setPlainValue (processor, "Mix", 0.5f);
    EXPECT_TRUE (textOf (container->getSlider (1)).isEmpty()) << "nothing before the refresh";
    container->refresh();
    EXPECT_EQ (textOf (container->getSlider (1)), "100.0 ms");

    uitest::setPlainValue (processor, "Level", 40.0f);
    // The plain value goes straight to the listener. Its 0.3 over Pitch's 0 to 1 range is then
    // doubled by the conversion to 0.6 x.
    container->parameterChanged ("Tune", 44.0f); // 0.3 of 20 to 100 Hz
    // An unknown ID changes no row's text.
    container->parameterChanged ("NoSuchParameter", 0.9f);
    container->refresh();
    // 40.0 % follows when Level's normalised value, 0.4, is placed over the 0 to 100 display
    // range.
    EXPECT_EQ (textOf (container->getKnob (0)), "40.0 %") << "the normalised value over the display range";
    EXPECT_EQ (textOf (container->getKnob (2)), "0.6 x") << "through the conversion";

}

TEST_F (Mutable, Snapshot)
{
    // Weights 2, 2, 2 and 1 give the first three rows 2/7 of 360, about 103 pixels each, and the
    // toggle about 51.
    host.hold (*container, { 0, 0, 160, 360 });
    showRows ({ { &container->getKnob (0), 2.0f }, { &container->getSlider (1), 2.0f },
                { &container->getScaleSelector(), 2.0f }, { &container->getToggle(), 1.0f } });
    container->setAccentColour (juce::Colour (palette::green));
    // Level at 70 shows 70.0 %, and Mix at 1, the top of its range, shows 200.0 ms.
    uitest::setPlainValue (processor, "Level", 70.0f);
    uitest::setPlainValue (processor, "Mix", 1.0f);
    container->refresh();

    const auto picture = uitest::snapshot (*container, "mutable-rows");
    EXPECT_EQ (textOf (container->getSlider (1)), "200.0 ms");
    EXPECT_EQ (textOf (container->getKnob (0)), "70.0 %");

    // The selector shows "Minor" (Mix 1) filled in the accent; the toggle is on.
    auto& selector = container->getScaleSelector();
    const auto minor = selector.getToggle (2).getBounds() + selector.getPosition();
    // Each sample is taken 3 pixels in from a toggle's corner, with the toggle's bounds moved into
    // container coordinates.
    EXPECT_EQ (uitest::argbAt (picture, minor.getX() + 3, minor.getY() + 3), palette::green);
    const auto chrom = selector.getToggle (0).getBounds() + selector.getPosition();
    EXPECT_EQ (uitest::argbAt (picture, chrom.getX() + 3, chrom.getY() + 3) >> 24, 0u);
    auto& toggle = container->getToggle();
    const auto button = toggle.getButton().getBounds() + toggle.getPosition();
    EXPECT_EQ (uitest::argbAt (picture, button.getX() + 3, button.getY() + 3), palette::green);
    // More than 20 pixels of the slider's row differ from transparent by over 0x40, so the slider
    // is drawn.
    EXPECT_GT (uitest::pixelsUnlike (picture, container->getSlider (1).getBounds(), 0, 0x40), 20);
}

TEST_F (Mutable, TheScaleSelectorRowShowsNoText)
{
    showRows ({ { &container->getKnob (0), 1.0f }, { &container->getScaleSelector(), 1.0f } });
    uitest::setPlainValue (processor, "Mix", 0.5f);
    container->refresh();
    // Row 1 is the selector, so neither knob 1 nor slider 1 gets text.
    EXPECT_TRUE (textOf (container->getKnob (1)).isEmpty());
    EXPECT_TRUE (textOf (container->getSlider (1)).isEmpty());
    EXPECT_TRUE (container->getScaleSelector().getToggle (1).getToggleState()) << "Major, at 0.5";
}

TEST_F (Mutable, ALinkedRowIsDimmedWhileItsParameterIsZero)
{
    // Row 1 (Time) names row 0 as its linked row, so knob 0 dims while Mix, row 1's parameter, is
    // zero. It lights again at 0.4.
    modes["Volume"][1].range.linkedRow = 0;
    showRows ({ { &container->getKnob (0), 1.0f }, { &container->getSlider (1), 1.0f } });

    uitest::setPlainValue (processor, "Mix", 0.0f);
    container->refresh();
    EXPECT_TRUE (container->getKnob (0).isDimmed());
    uitest::setPlainValue (processor, "Mix", 0.4f);
    container->refresh();
    EXPECT_FALSE (container->getKnob (0).isDimmed());
}

TEST_F (Mutable, ARightClickDescribesTheRowUnderThePointerWithItsRange)
{
    showRows ({ { &container->getSlider (0), 1.0f }, { &container->getSlider (1), 2.0f } });

    uitest::OnDesktop window (host);
    // With weights 1 and 2, slider 1 spans y 30 to 90. The point is in slider 1's own coordinates.
    uitest::click (container->getSlider (1), { 50.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
    uitest::click (container->getSlider (0), { 50.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);

    // Each right press gives exactly one hand-over, holding one row's description.
    ASSERT_EQ (delegate.calls.size(), 2u) << "one hand-over per press, none from the rows themselves";
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    const auto& time = delegate.calls[0][0];
    EXPECT_EQ (time.displayName, "Time");
    EXPECT_EQ (time.parameter, processor.slot (mix));
    EXPECT_TRUE (time.hasDisplayRange);
    EXPECT_EQ (time.displayDefault, 20.0f);
    EXPECT_EQ (time.displayMinimum, 0.0f);
    EXPECT_EQ (time.displayMaximum, 200.0f);
    EXPECT_EQ (time.unitText, " ms");
    EXPECT_EQ (delegate.calls[1][0].displayName, "Level");
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mix"), 0.25f) << "the right click moved no slider";
}

TEST_F (Mutable, ChangesFromAnotherThreadWithoutARefreshStayBounded)
{
    showRows ({ { &container->getKnob (0), 1.0f }, { &container->getSlider (1), 1.0f } });
    container->refresh();

    // 10001 writes from another thread, the last one 0.75, with no refresh between them.
    std::thread automation ([this]
    {
        auto& mixParameter = processor.hostParameter ("Mix");
        for (int i = 1; i <= 10000; ++i)
            mixParameter.setValueNotifyingHost (static_cast<float> (i % 1000) / 1000.0f);
        mixParameter.setValueNotifyingHost (0.75f);
    });
    automation.join();

    // However many writes arrive, the one changed parameter keeps a single waiting value.
    // refresh() empties it and shows 0.75 of 200, which is 150.0 ms.
    EXPECT_EQ (container->pendingCount(), 1) << "one waiting value for the one parameter that changed";
    container->refresh();
    EXPECT_EQ (container->pendingCount(), 0);
    EXPECT_EQ (textOf (container->getSlider (1)), "150.0 ms") << "the latest value";
}
} // namespace

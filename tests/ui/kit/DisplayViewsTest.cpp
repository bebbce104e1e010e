/*
 * Tests for three display containers and for animation in the product editor. Most tests build a
 * container through ContainerBuilder on a slot of a kit test processor and lay it out in a
 * MetricsHost. They then check either plain state, such as elapsed time, label text and wing
 * bounds, or a painted snapshot sampled pixel by pixel. Where a test feeds live values, it
 * publishes them through the processor's test kernel and calls refresh before reading the view.
 * The last test walks the product editor's component tree and looks for any component that
 * animates itself.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/UiTestSupport.h"

#include "ui/containers/MultiOscilloscopeContainer.h"
#include "ui/containers/PelvornViewContainer.h"
#include "ui/containers/QuendalViewContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
namespace ids = uitest::KitTestIds;

// Builds a container of the given type named "Display", with the slot's parameter as its only
// parameter and no extras. It attaches the container only when the builder returned one, so a null
// result reaches the caller's dynamic_cast and ASSERT instead of crashing here.
std::unique_ptr<UIContainer> buildDisplay (uitest::KitTestProcessor& processor, int type, int slot = ids::tuner)
{
    auto built = ContainerBuilder().createContainer (processor.slot (slot), "Display", type, {}, {}, {});
    if (built != nullptr)
        built->attach (processor.parameterState);
    return built;
}

/** Whether any component in a tree is animated on a timer of its own. */
bool holdsAnimation (juce::Component& root)
{
    // A depth-first search over the whole tree that stops at the first AnimatedAppComponent, so a
    // match anywhere below the root counts.
    if (dynamic_cast<juce::AnimatedAppComponent*> (&root) != nullptr)
        return true;

    for (auto* child : root.getChildren())
        if (holdsAnimation (*child))
            return true;

    return false;
}

//==============================================================================
// Multi oscilloscope

TEST (MultiOscilloscope, AClickPausesAndASecondResumesWithoutAJump)
{
    // Drives the component directly, with no timer. Each advance adds its delta to elapsed while
    // running, so 16 + 16 gives 32.
    MultiCurvesComponent curves;
    curves.advance (16.0f);
    curves.advance (16.0f);
    EXPECT_FLOAT_EQ (curves.elapsed, 32.0f);

    // A press at (5, 5) pauses. The 16 and 5000 ms deltas that follow are both dropped, so elapsed
    // stays at 32.
    curves.mouseDown (uitest::mouseEvent (curves, { 5, 5 }));
    EXPECT_TRUE (curves.paused);
    curves.advance (16.0f);
    curves.advance (5000.0f);
    EXPECT_FLOAT_EQ (curves.elapsed, 32.0f);

    // Any button toggles it; only the time between updates while running counts.
    curves.mouseDown (uitest::mouseEvent (curves, { 5, 5 }, juce::ModifierKeys::rightButtonModifier));
    // After resuming, only the next delta counts: 32 + 16 = 48.
    EXPECT_FALSE (curves.paused);
    curves.advance (16.0f);
    EXPECT_FLOAT_EQ (curves.elapsed, 48.0f);
}

TEST (MultiOscilloscope, ItsOwnTimerAdvancesItUnlessPaused)
{
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    auto built = buildDisplay (processor, ContainerType::multiOscilloscope, ids::scope);
    auto* scope = dynamic_cast<MultiOscilloscopeContainer*> (built.get());
    ASSERT_NE (scope, nullptr);
    // This display asks to be refreshed.
    EXPECT_TRUE (scope->needsRefresh());
    host.hold (*scope, { 0, 0, 400, 160 });

    // Times below are measured, not assumed: a loaded machine may run the timer late.
    auto& curves = scope->getView();
    // Pumps the message loop in small steps until the frame counter moves or 5000 ms pass on the
    // millisecond counter. It returns whether a new frame was drawn.
    auto pumpUntilAFrame = [&curves]
    {
        const int before = curves.getFrameCounter();
        const auto cap = juce::Time::getMillisecondCounter() + 5000u;

        while (curves.getFrameCounter() == before && juce::Time::getMillisecondCounter() < cap)
            uitest::pumpMessages (1);

        return curves.getFrameCounter() > before;
    };

    // Paused before the first frame is waited for, so no running time can be added during the 300
    // ms pumped afterwards.
    curves.paused = true;
    EXPECT_TRUE (pumpUntilAFrame()) << "the animation timer runs from construction";
    uitest::pumpMessages (300);
    EXPECT_FLOAT_EQ (curves.elapsed, 0.0f);

    // Resumed right after a frame, so that the time paused before it cannot hide in the next one.
    ASSERT_TRUE (pumpUntilAFrame());
    const auto resumed = juce::Time::getMillisecondCounterHiRes();
    curves.paused = false;
    uitest::pumpMessages (120);
    ASSERT_TRUE (pumpUntilAFrame());
    // Wall time from the resume to the first frame drawn after the 120 ms pump, which is the
    // longest time elapsed may legitimately cover.
    const auto running = static_cast<float> (juce::Time::getMillisecondCounterHiRes() - resumed);

    EXPECT_GT (curves.elapsed, 0.0f);
    // The 300 ms paused are not added: at most the running time and some of one late frame.
    EXPECT_LT (curves.elapsed, running + 100.0f);
}

TEST (MultiOscilloscope, SnapshotShowsTwoPeriodsPerCurveAtAnyWidth)
{
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    auto built = buildDisplay (processor, ContainerType::multiOscilloscope, ids::scope);
    auto* scope = dynamic_cast<MultiOscilloscopeContainer*> (built.get());
    ASSERT_NE (scope, nullptr);

    auto& curves = scope->getView();
    // Paused at time zero, so both widths draw the same phase and the snapshot does not depend on
    // when it was taken.
    curves.paused = true;
    curves.elapsed = 0.0f;

    for (int width : { 400, 640 })
    {
        host.hold (*scope, { 0, 0, width, 160 });
        // The curves fill the container minus its four margins, each edge truncated to an int.
        EXPECT_EQ (curves.getBounds(),
                   juce::Rectangle<int> (static_cast<int> (scope->marginLeft()), static_cast<int> (scope->marginTop()),
                                         static_cast<int> (static_cast<float> (width) - scope->marginLeft() - scope->marginRight()),
                                         static_cast<int> (160.0f - scope->marginTop() - scope->marginBottom())));

        const auto image = uitest::snapshot (curves, "multi-oscilloscope-" + juce::String (width));
        const int w = curves.getWidth();
        const int h = curves.getHeight();

        // Two periods across the width: the picture repeats after half of it.
        int strokes = 0, mismatches = 0;
        juce::uint32 faintest = 0xff;
        // Samples every third column from w/8 up to 3w/8, skipping two rows at the top and bottom.
        // Each sample is compared with the pixel half a width to its right. An alpha above 0x80
        // counts as part of a stroke.
        for (int x = w / 8; x < w / 2 - w / 8; x += 3)
            for (int y = 2; y < h - 2; ++y)
            {
                const auto a = uitest::argbAt (image, x, y) >> 24;
                const auto b = uitest::argbAt (image, x + w / 2, y) >> 24;
                strokes += a > 0x80 ? 1 : 0;
                mismatches += (a > 0x80) != (b > 0x80) ? 1 : 0;
                faintest = std::min (faintest, a);
            }

        // At least 100 stroke samples are needed, and fewer than one in ten may differ from their
        // partner half a width away.
        EXPECT_GT (strokes, 100) << width;
        EXPECT_LT (mismatches, strokes / 10) << width;
        EXPECT_EQ (faintest, 0x0du) << "the faint background fills the rest";
    }
}

//==============================================================================
// Pelvorn view

TEST (PelvornView, ProjectionsAndTheFloorGrid)
{
    // A grain at depth 0.1 projects (0, 0.01) to the centre, 0.05 of the height above the middle.
    const auto point = GrainsComponent::project (0.0f, 0.01f, 0.1f, 400.0f, 200.0f);
    EXPECT_FLOAT_EQ (point.x, 200.0f);
    EXPECT_NEAR (point.y, 90.0f, 1.0e-3f);
    // A point at depth 0 and a NaN coordinate both yield the sentinel (-1, -1) instead of a
    // position.
    EXPECT_EQ (GrainsComponent::project (1.0f, 1.0f, 0.0f, 400.0f, 200.0f), juce::Point<float> (-1.0f, -1.0f));
    EXPECT_EQ (GrainsComponent::project (std::nanf (""), 1.0f, 1.0f, 400.0f, 200.0f), juce::Point<float> (-1.0f, -1.0f));

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    auto built = buildDisplay (processor, ContainerType::pelvornView, ids::scope);
    auto* pelvorn = dynamic_cast<PelvornViewContainer*> (built.get());
    ASSERT_NE (pelvorn, nullptr);
    host.hold (*pelvorn, { 0, 0, 400, 220 });

    auto& grains = pelvorn->getGrains();
    // The grains layer lies exactly over the background, so both share one coordinate frame.
    EXPECT_EQ (grains.getBounds(), pelvorn->getBackground().getBounds());

    // No grains: the floor grid and the outline only. The far cross line at depth 14 lies at
    // 0.642857 of the height.
    auto image = uitest::snapshot (*pelvorn, "pelvorn-empty");
    const auto area = grains.getBoundsInParent();
    // The offset is rounded to the nearest pixel and measured from the top of the grains' area in
    // the container's coordinates.
    const int farLine = area.getY() + static_cast<int> (std::round (0.64285713f * static_cast<float> (area.getHeight())));
    const auto gridColour = juce::Colour (palette::accentBlue).darker (0.4f).getARGB();
    EXPECT_GT (uitest::argbAt (image, area.getCentreX(), farLine) >> 24, 0x20u);
    // Alpha is forced opaque before comparing, because the line is drawn partly transparent. The
    // grid is accent blue darkened by 0.4, with a tolerance of 0x40.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, area.getCentreX(), farLine) | 0xff000000u, gridColour, 0x40));
    // A quarter of the way down, at the centre, nothing is drawn at all.
    EXPECT_EQ (uitest::argbAt (image, area.getCentreX(), area.getY() + area.getHeight() / 4) >> 24, 0u);

    // Grains: a streak in red towards the viewer, one fully transparent at depth 10.1, and one
    // whose depth makes its projection undefined.
    Grain near;
    near.depth = 0.0f;
    near.travel = 20000.0f;
    near.progress = 0.5f;
    near.x = 0.2f;
    near.size = 1.5f;
    near.receding = false;
    // The far and broken grains copy the near one and change only their depth and colour index.
    Grain far = near;
    far.depth = 100000.0f;
    far.colourIndex = 1;
    Grain broken = near;
    broken.depth = -1000.0f;
    broken.colourIndex = 7;
    grains.grains = { near, far, broken };

    image = uitest::snapshot (*pelvorn, "pelvorn-grains");
    // The near streak is expected to start at this projection. It is offset into the container by
    // the grains' origin and must look red within 0x30.
    const auto start = GrainsComponent::project (0.02f, 0.01f, 0.1f, static_cast<float> (area.getWidth()),
                                                 static_cast<float> (area.getHeight()));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, area.getX() + static_cast<int> (start.x),
                                                    area.getY() + static_cast<int> (start.y)),
                                    palette::red, 0x30));
}

//==============================================================================
// Quendal view

TEST (QuendalView, NoteNamesForAnyNoteNumber)
{
    // For the non-negative cases the octave is the note number divided by 12, minus one: 60 gives
    // C4, 12 gives C0 and 127 gives G9.
    const std::pair<int, const char*> cases[] { { 69, "A4" }, { 60, "C4" }, { -1, "B-1" }, { -301, "B-26" },
                                                { -1500, "C-126" }, { 0, "C-1" }, { 11, "B-1" }, { 12, "C0" },
                                                { 127, "G9" }, { -12, "C-2" }, { -13, "B-2" } };
    for (const auto& [note, name] : cases)
        EXPECT_EQ (QuendalViewContainer::noteName (note), name) << note;
}

TEST (QuendalView, LabelsShowNoteDeviationAndFrequency)
{
    // The label has three lines: the nearest note, the deviation in semitones to two decimals, and
    // the frequency to one decimal. For 452 Hz, 12 * log2 (452 / 440) is about 0.466, shown as
    // +0.47. For 428 Hz it is about -0.479, shown as -0.48.
    EXPECT_EQ (QuendalViewContainer::frequencyText (440.0f), "A4\n-0.00\n440.0Hz");
    EXPECT_EQ (QuendalViewContainer::frequencyText (452.0f).upToFirstOccurrenceOf ("\n", false, false), "A4");
    EXPECT_EQ (QuendalViewContainer::frequencyText (452.0f).fromFirstOccurrenceOf ("\n", false, false)
                   .upToFirstOccurrenceOf ("\n", false, false),
               "+0.47");
    EXPECT_EQ (QuendalViewContainer::frequencyText (428.0f), "A4\n-0.48\n428.0Hz");
    // Zero, negative and infinite frequencies all fall back to the name C-126, and zero shows a
    // deviation of 0.00.
    EXPECT_EQ (QuendalViewContainer::frequencyText (0.0f), "C-126\n0.00\n0.0Hz");
    EXPECT_EQ (QuendalViewContainer::frequencyText (-5.0f).upToFirstOccurrenceOf ("\n", false, false), "C-126");
    EXPECT_EQ (QuendalViewContainer::frequencyText (std::numeric_limits<float>::infinity()).upToFirstOccurrenceOf ("\n", false, false),
               "C-126");
}

class Quendal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Uses the default tuner slot and a 400 by 200 area for every test in this fixture.
        built = buildDisplay (processor, ContainerType::quendalView);
        view = dynamic_cast<QuendalViewContainer*> (built.get());
        ASSERT_NE (view, nullptr);
        host.hold (*view, { 0, 0, 400, 200 });
    }

    // Publishes four values on the tuner slot: indices 0 and 1 are the amounts of the upper and
    // lower wing pairs, and 2 and 3 are the left and right frequencies. It then refreshes so the
    // labels and wings take them up.
    void publish (float a, float b, float left, float right)
    {
        auto& kernel = processor.testKernel();
        kernel.publish (ids::tuner, 0, a);
        kernel.publish (ids::tuner, 1, b);
        kernel.publish (ids::tuner, 2, left);
        kernel.publish (ids::tuner, 3, right);
        view->refresh();
    }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    std::unique_ptr<UIContainer> built;
    QuendalViewContainer* view = nullptr;
};

TEST_F (Quendal, WingsFoldInwardsWithTheirAmounts)
{
    publish (0.0f, 0.5f, 440.0f, 452.0f);
    EXPECT_EQ (view->getLeftLabel().getText(), "A4\n-0.00\n440.0Hz");
    EXPECT_EQ (view->getRightLabel().getText(), "A4\n+0.47\n452.0Hz");

    // Amount 0 on 400 pixels: wing 0 from 100 to 199, wing 1 from 200 to 300; amount 0.5 (the
    // lower pair): wing 2 from 150, wing 3 to 250.
    EXPECT_EQ (view->getWing (0).getX(), 100);
    EXPECT_EQ (view->getWing (0).getRight(), 199);
    EXPECT_EQ (view->getWing (1).getX(), 200);
    EXPECT_EQ (view->getWing (1).getRight(), 300);
    EXPECT_EQ (view->getWing (2).getX(), 150);
    EXPECT_EQ (view->getWing (3).getRight(), 250);

    // (pi / 2)^2 halves the colour.
    publish (2.4674011f, 0.0f, 440.0f, 452.0f);
    // Blue 0xf8 halves to 0x7c on wing 0. The lower pair, at amount 0, keeps plain white.
    EXPECT_EQ (view->getWing (0).fillColour().getBlue(), static_cast<juce::uint8> (0xf8 / 2));
    EXPECT_EQ (view->getWing (2).fillColour(), juce::Colour (palette::white));

    publish (0.3f, 0.15f, 220.0f, 330.0f);
    const auto image = uitest::snapshot (*view, "quendal");
    // An upper wing's body is blue (darkened a little), a lower one's nearly white.
    auto centreOf = [this] (int wing, float fy)
    {
        const auto b = view->getWing (wing).getBoundsInParent();
        return juce::Point<int> (b.getX() + b.getWidth() / 2, b.getY() + static_cast<int> (fy * static_cast<float> (b.getHeight())));
    };
    const auto upper = centreOf (1, 0.35f);
    const auto lower = centreOf (3, 0.68f);
    // The painted body must match each wing's own fill colour within 6.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, upper.x, upper.y), view->getWing (1).fillColour().getARGB(), 6));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, lower.x, lower.y), view->getWing (3).fillColour().getARGB(), 6));
}

TEST_F (Quendal, WildValuesDrawNothingWild)
{
    // NaN and huge amounts, an infinite left frequency and a negative right one. The right label
    // keeps the raw -3.0 Hz, with the fallback name and a 0.00 deviation.
    publish (std::nanf (""), 1.0e30f, std::numeric_limits<float>::infinity(), -3.0f);
    EXPECT_EQ (view->getRightLabel().getText(), "C-126\n0.00\n-3.0Hz");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (view->getBounds().expanded (400).contains (view->getWing (i).getBounds())) << i;
    // Painting these values must simply complete.
    uitest::snapshot (*view, "quendal-wild");
}

TEST (QuendalViewSources, ADisplayValueWithFewerThanFourValuesLeavesTheViewAtRest)
{
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    // A view fed from the curveDot slot, which receives only one published value here.
    auto built = buildDisplay (processor, ContainerType::quendalView, ids::curveDot);
    auto* view = dynamic_cast<QuendalViewContainer*> (built.get());
    ASSERT_NE (view, nullptr);
    host.hold (*view, { 0, 0, 400, 200 });

    processor.testKernel().publish (ids::curveDot, 0, 0.8f);
    view->refresh();
    // With only index 0 published, the labels stay empty and wing 0 keeps its rest position at x =
    // 100, the same as amount 0.
    EXPECT_EQ (view->getLeftLabel().getText(), "");
    EXPECT_EQ (view->getWing (0).getX(), 100);
}

//==============================================================================
// Timers

TEST (AnimatedViews, NoneRunsInTheProductsEditor)
{
    auto processor = uitest::makeProductProcessor();
    ASSERT_NE (processor, nullptr);
    // The editor is owned here, so the processor is told it is going away before the unique_ptr
    // destroys it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // No component anywhere in the product editor may run its own animation timer.
    EXPECT_FALSE (holdsAnimation (*editor));
    processor->editorBeingDeleted (editor.get());
}
} // namespace

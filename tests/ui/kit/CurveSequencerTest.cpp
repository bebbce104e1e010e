/*
 * Checks CurveSequencerContainer as built by ContainerBuilder from 16 step values and, optionally,
 * 16 curve types. The fixture builds the sequencer, hangs it in a MetricsHost and clears undo
 * history, so later undo counts see only the case's own actions. Helpers turn a step and a height
 * into grid coordinates, read plain parameter values by id, and undo everything. The cases cover
 * layout with and without the footer row, and drags and footer clicks as single undo steps. They
 * also cover how the curve type picks a curve's ends, changes from another thread waiting for the
 * refresh, beat colouring, and a pixel snapshot.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "ui/containers/CurveSequencerContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace
{
namespace ids = uitest::KitTestIds;
// Passed to the drags as the held mouse button.
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

juce::String valueId (int step)
{
    // Steps are counted from zero but ids from one, padded to two digits: step 0 gives
    // "CurveValue01", step 9 gives "CurveValue10".
    return "CurveValue" + juce::String (step + 1).paddedLeft ('0', 2);
}

juce::String typeId (int step)
{
    return "CurveType" + juce::String (step + 1).paddedLeft ('0', 2);
}

class CurveSequencer : public ::testing::Test
{
protected:
    /** A sequencer over the 16 step values, and the 16 curve types when asked. */
    void build (bool withCurves)
    {
        // The main parameter is step 0's value, so the extras start at step 1: 15 values, then 16
        // types when asked, giving 15 or 31 extras.
        std::vector<ParameterBase*> extras;
        for (int i = 1; i < 16; ++i)
            extras.push_back (processor.slot (ids::curveValue + i));
        if (withCurves)
            for (int i = 0; i < 16; ++i)
                extras.push_back (processor.slot (ids::curveType + i));

        built = ContainerBuilder().createContainer (processor.slot (ids::curveValue), "Curves",
                                                    ContainerType::curveSequencer, extras, {}, {});
        sequencer = dynamic_cast<CurveSequencerContainer*> (built.get());
        ASSERT_NE (sequencer, nullptr);

        sequencer->delegate = &delegate;
        sequencer->attach (processor.parameterState);
        host.hold (*sequencer, { 0, 0, 480, 240 });
        sequencer->refresh();
        // Cleared after attach and refresh, so each later undo step comes from the case itself.
        processor.undoManager.clearUndoHistory();
    }

    CurveSequencerGrid& grid() { return sequencer->getGrid(); }

    /** The centre of a step's column at a height of the grid (0 top, 1 bottom of the curves). */
    juce::Point<float> inStep (int step, float heightFraction)
    {
        // One sixteenth of the grid per step. If the grid were 480 wide, step 2's centre would be
        // at x = 2.5 × 30 = 75.
        const float column = static_cast<float> (grid().getWidth()) / 16.0f;
        return { (static_cast<float> (step) + 0.5f) * column, heightFraction * grid().curveAreaHeight() };
    }

    juce::Point<float> inFooter (int step)
    {
        // Halfway between the bottom of the curve area and the bottom of the grid, i.e. the middle
        // of the footer row.
        const float footerMiddle = 0.5f * (grid().curveAreaHeight() + static_cast<float> (grid().getHeight()));
        return { inStep (step, 0.0f).x, footerMiddle };
    }

    float plain (const juce::String& id) { return uitest::plainValue (processor, id); }

    /** Undoes every step there is; returns how many. */
    int undoAll()
    {
        // Called before undoing, as elsewhere in these cases, so the tree has taken the latest
        // values first.
        processor.parameterState.copyState();
        int steps = 0;
        // Undoes until nothing is left; the returned count is compared against the number of user
        // actions expected.
        while (processor.undoManager.undo())
            ++steps;
        return steps;
    }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> built;
    CurveSequencerContainer* sequencer = nullptr;
};

TEST_F (CurveSequencer, SixteenParametersGiveFlatStepsWithoutFooters)
{
    build (false);
    // With no curve types the curves fill the whole height.
    EXPECT_FLOAT_EQ (sequencer->getCurveAreaFraction(), 1.0f);

    for (int i = 0; i < 16; ++i)
    {
        auto& step = sequencer->getStep (i);
        EXPECT_EQ (step.getCurveParameter(), nullptr);
        EXPECT_EQ (step.getCurveType(), 0);
        EXPECT_EQ (step.getFooter().getHeight(), 0);
        EXPECT_FLOAT_EQ (step.getValue(), 0.5f);
        EXPECT_TRUE (step.isVisible());
    }

    // A press below the curves (there are none) changes no type.
    uitest::OnDesktop window (host);
    // The grid's last pixel row; with no footer, it is still curve area.
    uitest::click (grid(), { inStep (4, 0.0f).x, static_cast<float> (grid().getHeight() - 1) });
    EXPECT_EQ (sequencer->getStep (4).getCurveType(), 0);
}

TEST_F (CurveSequencer, ThirtyTwoParametersGiveAFooterRowOfTwelvePercent)
{
    build (true);
    // With types there is a footer row taking the bottom 12%.
    EXPECT_FLOAT_EQ (sequencer->getCurveAreaFraction(), 0.88f);

    auto& step = sequencer->getStep (0);
    EXPECT_EQ (step.getCurveParameter(), processor.slot (ids::curveType));
    // The footer's top is the curve-area fraction of the step height, truncated to an int.
    EXPECT_EQ (step.getFooter().getY(), static_cast<int> (0.88f * static_cast<float> (step.getHeight())));
    EXPECT_NEAR (step.getFooter().getHeight(), 0.12f * static_cast<float> (step.getHeight()), 1.0f);
}

TEST_F (CurveSequencer, TooFewParametersAreADesignFault)
{
    // 14 extras is one short of the 15 step values, and it throws instead of giving null.
    std::vector<ParameterBase*> extras (14, processor.slot (ids::curveValue));
    EXPECT_THROW (ContainerBuilder().createContainer (processor.slot (ids::curveValue), "Curves",
                                                      ContainerType::curveSequencer, extras, {}, {}),
                  std::out_of_range);
}

TEST_F (CurveSequencer, ADragSetsTheStepUnderThePointerAsOneUndoStep)
{
    build (true);
    uitest::OnDesktop window (host);

    // From step 2 at three quarters up to step 5 at the very top, passing steps 3 and 4.
    uitest::drag (grid(), inStep (2, 0.25f), inStep (5, 0.0f), left, 3);
    // The tree takes the values on its own timer; between presses it has had its turn.
    processor.parameterState.copyState();
    EXPECT_FLOAT_EQ (plain (valueId (5)), 1.0f);
    // Steps passed over take values between the start and end heights, so both are above 0.75.
    EXPECT_GT (plain (valueId (3)), 0.75f);
    EXPECT_GT (plain (valueId (4)), 0.75f);
    // Step 2, where the drag began, keeps its default of 0.5: the press alone writes nothing.
    EXPECT_FLOAT_EQ (plain (valueId (2)), 0.5f) << "the press alone writes nothing";
    EXPECT_FLOAT_EQ (plain (valueId (6)), 0.5f);

    // Below the curve area's bottom: 0. Beyond the right edge: the last step.
    uitest::drag (grid(), inStep (9, 0.5f), { inStep (9, 0.0f).x, static_cast<float> (grid().getHeight()) + 50.0f }, left, 2);
    processor.parameterState.copyState();
    EXPECT_FLOAT_EQ (plain (valueId (9)), 0.0f);
    // Ends past the right edge, and this is taken as the last step, 15.
    uitest::drag (grid(), inStep (14, 0.5f), { static_cast<float> (grid().getWidth()) + 80.0f, 0.0f }, left, 2);
    EXPECT_FLOAT_EQ (plain (valueId (15)), 1.0f);

    // Three drags, three undo steps, however many steps each one touched.
    EXPECT_EQ (undoAll(), 3);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ (plain (valueId (i)), 0.5f) << i;

    // The host's values reach the steps at the refresh.
    sequencer->refresh();
    EXPECT_FLOAT_EQ (sequencer->getStep (5).getValue(), 0.5f);
}

TEST_F (CurveSequencer, AFooterClickCyclesTheCurveTypeOneUndoStepEach)
{
    build (true);
    uitest::OnDesktop window (host);

    // Five types, 0 to 4. Starting from 0 the clicks give 1, 2, 3, 4, then wrap to 0, then 1.
    for (int expected : { 1, 2, 3, 4, 0, 1 })
    {
        uitest::click (grid(), inFooter (6));
        EXPECT_FLOAT_EQ (plain (typeId (6)), static_cast<float> (expected));
        sequencer->refresh();
        EXPECT_EQ (sequencer->getStep (6).getFooter().curveType, expected);
        processor.parameterState.copyState();
    }

    // Six clicks, six undo steps, which brings step 6 back to type 0.
    EXPECT_EQ (undoAll(), 6);
    EXPECT_FLOAT_EQ (plain (typeId (6)), 0.0f);

    // A right click in a footer changes nothing and describes the step's curve parameter.
    uitest::click (grid(), inFooter (6), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ (plain (typeId (6)), 0.0f);
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, typeId (6));

    // A right click in the curve area names the step's value parameter and leaves it at 0.5.
    uitest::click (grid(), inStep (11, 0.5f), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[1][0].displayName, valueId (11));
    EXPECT_FLOAT_EQ (plain (valueId (11)), 0.5f);
}

TEST_F (CurveSequencer, DraggingAcrossFootersCopiesThePressedType)
{
    build (true);
    // Step 1's type is set to 4, then refreshed and flushed, with history cleared, so the drag is
    // the only undo step.
    uitest::setPlainValue (processor, typeId (1), 4.0f);
    sequencer->refresh();
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();

    uitest::OnDesktop window (host);
    uitest::drag (grid(), inFooter (1), inFooter (4), left, 6);

    // Each footer the drag passes over takes step 1's pressed type, 4.
    for (int i : { 2, 3, 4 })
        EXPECT_FLOAT_EQ (plain (typeId (i)), 4.0f) << i;
    EXPECT_FLOAT_EQ (plain (typeId (1)), 4.0f) << "released elsewhere: the pressed step keeps its type";
    // Step 5 lies past the release point and keeps type 0.
    EXPECT_FLOAT_EQ (plain (typeId (5)), 0.0f);
    // The whole drag across footers is one undo step.
    EXPECT_EQ (undoAll(), 1);
}

TEST_F (CurveSequencer, AStepFallingFromTheTopEndsItsPredecessorAtTheTop)
{
    build (true);
    uitest::setPlainValue (processor, valueId (3), 0.2f);
    // Type 3 starts its curve from the top, so the previous step, 2, must end at 1.0.
    uitest::setPlainValue (processor, typeId (3), 3.0f);
    uitest::setPlainValue (processor, valueId (0), 0.9f);
    sequencer->refresh();

    EXPECT_FLOAT_EQ (sequencer->getStep (2).nextValue, 1.0f);
    // Neighbours wrap: step 15's next value is step 0's, 0.9.
    EXPECT_FLOAT_EQ (sequencer->getStep (15).nextValue, 0.9f) << "step 0's predecessor is the last step";

    // Curve ends by type: flat, to the next value, up to the top, down from the top, eased.
    auto& step = sequencer->getStep (15);
    uitest::setPlainValue (processor, valueId (15), 0.3f);
    // With step 15 at 0.3 and the next value 0.9, each row is (type, start, end). Type 2 ends at
    // 1.0, and type 3 starts at 1.0.
    for (auto [type, a, b] : { std::tuple { 0, 0.3f, 0.3f }, std::tuple { 1, 0.3f, 0.9f }, std::tuple { 2, 0.3f, 1.0f },
                               std::tuple { 3, 1.0f, 0.3f }, std::tuple { 4, 0.3f, 0.9f } })
    {
        uitest::setPlainValue (processor, typeId (15), static_cast<float> (type));
        sequencer->refresh();
        EXPECT_EQ (step.curveEnds(), std::make_pair (a, b)) << type;
    }
}

TEST_F (CurveSequencer, HostChangesOnAnotherThreadWaitForTheRefresh)
{
    build (true);
    // Values written from another thread, then joined, so everything below runs after both writes.
    std::thread automation ([this]
    {
        uitest::setPlainValue (processor, valueId (7), 0.8f);
        uitest::setPlainValue (processor, typeId (7), 2.0f);
    });
    automation.join();

    auto& step = sequencer->getStep (7);
    // The step's value is already 0.8 before any refresh, while its footer still shows type 0.
    EXPECT_FLOAT_EQ (step.getValue(), 0.8f);
    EXPECT_EQ (step.getFooter().curveType, 0) << "no component is touched by the listener";
    sequencer->refresh();
    EXPECT_EQ (step.getFooter().curveType, 2);
    // After the refresh no change is left pending for the step.
    EXPECT_FALSE (step.takeDirty());
}

TEST_F (CurveSequencer, StepsOfABeatShareAColourAndColumnsMapToSteps)
{
    build (true);
    sequencer->setAccentColour (juce::Colour (palette::green));
    const auto light = juce::Colour (palette::green);
    const auto dark = light.darker (0.3f);
    // `darker (0.3f)` divides each channel by 1.3, truncated to a byte.
    EXPECT_EQ (dark.getRed(), static_cast<juce::uint8> (static_cast<float> (light.getRed()) / 1.3f));

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (sequencer->getStep (i).colour, i % 2 == 0 ? light : dark) << i;

    // Four steps per beat: steps 0–3 light, 4–7 dark, 8–11 light, 12–15 dark.
    sequencer->setStepsPerBeat (4.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (sequencer->getStep (i).colour, (i / 4) % 2 == 0 ? light : dark) << i;

    // Positions outside the grid are clamped: left of it gives step 0, right of it step 15, and
    // the middle falls at the start of step 8.
    EXPECT_EQ (grid().stepIndexAt (-30), 0);
    EXPECT_EQ (grid().stepIndexAt (grid().getWidth() + 30), 15);
    EXPECT_EQ (grid().stepIndexAt (grid().getWidth() / 2), 8);
}

TEST_F (CurveSequencer, Snapshot)
{
    build (true);
    // The eight values repeat twice across the 16 steps, and the types run 0 to 4 by step index
    // modulo 5.
    const float values[] { 0.2f, 0.9f, 0.5f, 0.75f, 0.1f, 1.0f, 0.33f, 0.6f };
    for (int i = 0; i < 16; ++i)
    {
        uitest::setPlainValue (processor, valueId (i), values[i % 8]);
        uitest::setPlainValue (processor, typeId (i), static_cast<float> (i % 5));
    }
    sequencer->setAccentColour (juce::Colour (palette::accentBlue));
    sequencer->refresh();

    // Step 5's play position comes out as 0.5, the fractional part of the first element, 5.5.
    std::atomic<float> live[2] { 5.5f, 0.4f };
    sequencer->setLivePosition (live);
    sequencer->refresh();
    EXPECT_FLOAT_EQ (sequencer->getStep (5).playPosition, 0.5f);

    const auto image = uitest::snapshot (*sequencer, "curve-sequencer");

    // Step 0 (flat at 0.2): filled below its value, empty above; its footer in the accent colour.
    auto& step = sequencer->getStep (0);
    const auto origin = step.getBoundsInParent().getPosition();
    const float area = 0.88f * static_cast<float> (step.getHeight());
    const int x = origin.x + step.getWidth() / 4;
    // A point 0.3 of the way down the curve area is above step 0's value of 0.2, so it must be
    // fully transparent.
    EXPECT_EQ (uitest::argbAt (image, x, origin.y + static_cast<int> (0.3f * area)) >> 24, 0u);
    // A point 0.95 of the way down is below the value, inside the filled part, so its alpha must
    // be above 0x40.
    EXPECT_GT (uitest::argbAt (image, x, origin.y + static_cast<int> (0.95f * area)) >> 24, 0x40u);
    // Three pixels in from the step's left edge, at the footer's vertical centre. The colour must
    // match the accent blue within a tolerance of 4.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, origin.x + 3, step.getFooter().getBounds().getCentreY() + origin.y),
                                    palette::accentBlue, 4));
}
} // namespace

/*
 * Tests the wavetable view built from the table-position slot with the table-shift slot as its one
 * extra. The fixture attaches the container to the parameter state, lays it out at 400 by 260 and
 * clears the undo history; tests then hand the window a table owned by the fixture, a vector of
 * 400-sample frames plus an atomic frame count and change flag, through setTable. Clicks and drags
 * set both parameters, each gesture one undo step, and a right click describes them to the
 * delegate. Other tests check the 2D and 3D frame outlines, the stack capped at six frames, the
 * toggle between modes and snapshots of each.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "ui/containers/WavetableViewContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

namespace
{
namespace ids = uitest::KitTestIds;

class Wavetable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The extra list must hold exactly the second parameter; without it the builder throws.
        built = ContainerBuilder().createContainer (processor.slot (ids::tablePosition), "Table", ContainerType::wavetableView,
                                                    { processor.slot (ids::tableShift) }, {}, {});
        container = dynamic_cast<WavetableViewContainer*> (built.get());
        ASSERT_NE (container, nullptr);
        // The delegate is set before attach so right clicks can be recorded from the first event.
        container->delegate = &delegate;
        container->attach (processor.parameterState);
        host.hold (*container, { 0, 0, 400, 260 });
        processor.undoManager.clearUndoHistory();
    }

    WavetableWindow& window() { return container->getWindow(); }

    /** Frames of constant values 0, 0.5, 1, ... (a frame's value is half its index). */
    void useConstantFrames (int frames)
    {
        // Every frame here is 400 samples long, so the table holds frames * 400 values.
        table.assign (static_cast<size_t> (frames) * 400, 0.0f);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = 0.5f * static_cast<float> (i / 400);
        frameCount = frames;
        // The window gets pointers into the vector and to the two atomics; tests later change
        // frameCount and changed through these same members and expect the window to see it at
        // refresh, so they must live as long as the window.
        window().setTable (table.data(), table.size(), &frameCount, &changed);
    }

    /** A table of sine frames growing in amplitude and harmonics. */
    void useSineFrames (int frames)
    {
        table.assign (static_cast<size_t> (frames) * 400, 0.0f);
        for (int f = 0; f < frames; ++f)
            for (int i = 0; i < 400; ++i)
            {
                const float phase = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 400.0f;
                // k runs from 0 on the first frame to 1 on the last; max(1, frames - 1) keeps a
                // single-frame table from dividing by zero.
                const float k = static_cast<float> (f) / static_cast<float> (std::max (1, frames - 1));
                // The fundamental grows from 0.5 to 1 in amplitude while a third harmonic grows
                // from 0 to 0.3.
                table[static_cast<size_t> (f * 400 + i)] = (0.5f + 0.5f * k) * std::sin (phase) + 0.3f * k * std::sin (3.0f * phase);
            }
        frameCount = frames;
        window().setTable (table.data(), table.size(), &frameCount, &changed);
    }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> built;
    WavetableViewContainer* container = nullptr;
    std::vector<float> table;
    // Atomics because the same count and flag are written from the test and read by the window at
    // refresh.
    std::atomic<int> frameCount { 0 };
    std::atomic<bool> changed { false };
};

TEST_F (Wavetable, AClickAtTheCornersSetsBothParameters)
{
    uitest::OnDesktop desktop (host);

    // The top-left corner gives position its maximum 100 and shift its minimum -100, so position
    // rises upward and shift rises to the right.
    uitest::click (window(), { 0.0f, 0.0f });
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "TablePosition"), 100.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "TableShift"), -100.0f);
    // copyState flushes the values into the tree so the click is recorded as an undo step.
    processor.parameterState.copyState();

    // The last pixel row and column reach the ends within one pixel; beyond them the ranges hold.
    uitest::drag (window(), { 10.0f, 10.0f }, { static_cast<float> (window().getWidth()) + 20.0f,
                                                static_cast<float> (window().getHeight()) + 20.0f });
    // Dragged beyond the bottom-right corner, both clamp to their ends: position 0, shift 100.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "TablePosition"), 0.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "TableShift"), 100.0f);
    processor.parameterState.copyState();

    // Undo runs until the history is empty; exactly two steps means the click and the drag each
    // made one.
    int undoSteps = 0;
    while (processor.undoManager.undo())
        ++undoSteps;
    EXPECT_EQ (undoSteps, 2);

    // A right click sets nothing and describes both parameters.
    uitest::click (window(), { 50.0f, 50.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "TablePosition"), 0.0f);
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    // Display names are the parameter names upper-cased, with words split at the capitals.
    EXPECT_EQ (delegate.calls[0][0].displayName, "TABLE POSITION");
    EXPECT_EQ (delegate.calls[0][1].displayName, "TABLE SHIFT");
}

TEST_F (Wavetable, WithoutATableOnlyTheBorderIsDrawn)
{
    // refresh runs with no table set; the outlines must stay empty rather than draw stale data.
    container->refresh();
    const auto image = uitest::snapshot (*container, "wavetable-without-table");
    EXPECT_TRUE (window().getFrameOutline().isEmpty());
    EXPECT_TRUE (window().getStackOutline().isEmpty());

    // The middle of the window is empty; its border is white.
    const auto area = window().getBoundsInParent();
    // A 3-pixel inset skips the border; no pixel inside may differ from transparent.
    EXPECT_EQ (uitest::pixelsUnlike (image, area.reduced (3), 0x00000000u, 0), 0);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, area.getX(), area.getCentreY()), palette::white, 0x90));
}

TEST_F (Wavetable, FramesBlendAtTheirTablePositions)
{
    // Three constant frames with values 0, 0.5 and 1.
    useConstantFrames (3);
    ASSERT_EQ (window().frameCount, 3u);
    ASSERT_EQ (window().stackedFrames, 3u);
    window().mode3D = false;

    // 2D: a constant frame v sits at (0.5 - 0.45 v) of the height.
    const auto h = static_cast<float> (window().getHeight());
    // A constant frame draws a flat line, so the centre of its path's bounds is its height.
    auto levelAt = [this] (float position)
    {
        juce::Path path;
        window().addFrame (path, position);
        return path.getBounds().getCentreY();
    };

    // With three frames, position 0.5 falls exactly on frame 1 (value 0.5, at 0.275 h); 0.25
    // blends frames 0 and 1 half and half (value 0.25); 1 is frame 2 (value 1, at 0.05 h).
    EXPECT_NEAR (levelAt (0.5f), (0.5f - 0.45f * 0.5f) * h, 0.01f) << "frame 1 exactly";
    EXPECT_NEAR (levelAt (0.25f), (0.5f - 0.45f * 0.25f) * h, 0.01f) << "frames 0 and 1 half and half";
    EXPECT_NEAR (levelAt (1.0f), (0.5f - 0.45f * 1.0f) * h, 0.01f);
    // A NaN position draws at half the height, the same level as a frame of value 0.
    EXPECT_NEAR (levelAt (std::nanf ("")), 0.5f * h, 0.01f);

    // 3D with a single frame: depth 0.5 centres it.
    useConstantFrames (1);
    window().mode3D = true;
    EXPECT_NEAR (levelAt (0.3f), 0.5f * h, 0.01f);
}

TEST_F (Wavetable, TheStackShowsEvenlySpacedFramesUpToSix)
{
    // Ten frames, but the stack shows at most six.
    useConstantFrames (10);
    EXPECT_EQ (window().stackedFrames, 6u);

    window().repaint();
    uitest::snapshot (*container, "wavetable-stack-ten");
    // Six frames, each a flat line: six distinct heights.
    std::set<int> heights;
    // Each stacked frame is a flat line, so the distinct y values of the outline's points, rounded
    // to tenths, count the frames.
    for (juce::Path::Iterator i (window().getStackOutline()); i.next();)
        heights.insert (static_cast<int> (std::round (i.y1 * 10.0f)));
    EXPECT_EQ (heights.size(), 6u);

    // A frame count the table cannot hold is bounded by the table.
    frameCount = 50;
    changed = true;
    container->refresh();
    EXPECT_EQ (window().frameCount, 10u);
}

TEST_F (Wavetable, SnapshotsIn3DAnd2D)
{
    useSineFrames (8);
    container->setAccentColour (juce::Colour (palette::purple));
    // The position comes from the kernel's published value, which refresh copies into the window.
    processor.testKernel().publish (ids::tablePosition, 0, 0.5f);
    container->refresh();
    EXPECT_FLOAT_EQ (window().position, 0.5f);

    auto image = uitest::snapshot (*container, "wavetable-3d");
    EXPECT_FALSE (window().getStackOutline().isEmpty());
    // More than 200 drawn pixels inside the border shows the 3D stack was painted.
    EXPECT_GT (uitest::pixelsUnlike (image, window().getBoundsInParent().reduced (3), 0x00000000u, 0), 200);

    // Switching to 2D draws the current frame alone, centred.
    uitest::OnDesktop desktop (host);
    // A left click at the toggle's centre switches it off, leaves 2D mode and sets the shared
    // change flag.
    uitest::click (container->getToggle(), container->getToggle().getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (container->getToggle().getToggleState());
    EXPECT_FALSE (window().mode3D);
    EXPECT_TRUE (changed.load()) << "the product hears of the switch";

    image = uitest::snapshot (*container, "wavetable-2d");
    const auto bounds = window().getFrameOutline().getBounds();
    // The sine frames are symmetric about zero, so a centred frame has its bounds centred at half
    // the height, within 2 pixels.
    EXPECT_NEAR (bounds.getCentreY(), 0.5f * static_cast<float> (window().getHeight()), 2.0f);

    // A right click on the toggle does not switch it back.
    uitest::click (container->getToggle(), { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (container->getToggle().getToggleState());
}

TEST_F (Wavetable, NeedsItsSecondParameter)
{
    // With no extra the builder throws std::out_of_range.
    EXPECT_THROW (ContainerBuilder().createContainer (processor.slot (ids::tablePosition), "Table",
                                                      ContainerType::wavetableView, {}, {}, {}),
                  std::out_of_range);
}
} // namespace

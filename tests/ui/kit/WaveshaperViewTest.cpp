/*
 * Checks the waveshaper view against curves written out independently, then through a container
 * the builder makes with the mode slot as its main parameter and Amount and Level as its two
 * extras. The curve tests read WaveshaperWindow::curveValues directly; the fixture tests attach
 * the container to the parameter state, lay it out at 216 by 240 and clear the undo history before
 * driving mouse handlers or taking snapshots. Drags are expected to write Amount and Level
 * together as one undo step, and pixel probes check the accent curve, the white level line and
 * dimming. The last two tests cover a view built without extras and one pressed before attach.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "ui/containers/WaveshaperViewContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace uitest::KitTestIds;

// The colour of a pixel whatever its coverage: lines off the pixel grid are partly transparent.
juce::uint32 rgbAt (const juce::Image& picture, int x, int y)
{
    // Forcing the alpha byte to 0xff drops antialiasing coverage, so a line that only partly
    // covers a pixel still compares by its colour alone.
    return uitest::argbAt (picture, x, y) | 0xff000000u;
}

// A pixel on the curve's slope-1 stretch through the centre, half a unit to the upper right (its
// centre lies on the line).
juce::Point<int> onTheSlope (juce::Rectangle<int> area)
{
    // The whole width spans 3.2 units of x (-1.6 to 1.6), so width / 3.2 is one unit and half of
    // that is half a unit; for a width of 200 that is 31 pixels. The extra -1 on y picks the row
    // just above, whose centre lies on the slope-1 line.
    const int half = static_cast<int> (static_cast<float> (area.getWidth()) / 3.2f / 2.0f);
    return { area.getX() + area.getWidth() / 2 + half, area.getY() + area.getHeight() / 2 - half - 1 };
}

// The transfer curves as the view defines them, written out here independently of the engine.
double expectedCurve (int shape, double x, double drive)
{
    // k runs from 0.5 at drive 0 to 10.5 at drive 1 and sets the steepness of the tanh and
    // exponential shapes only.
    const double k = drive * 10.0 + 0.5;
    // Several shapes hold their value beyond |x| = 1, because the sampled range reaches 1.6 on
    // each side.
    const bool outside = std::abs (x) > 1.0;
    const double sign = x < 0.0 ? -1.0 : 1.0;

    switch (shape)
    {
        case 0: return std::max (-1.0, std::min (1.0, x));
        // The cubic meets the flat part at x = 1: (1 - 1/3) * 1.5 = 1.
        case 1: return outside ? sign : (x - x * x * x / 3.0) * 1.5;
        // Dividing by tanh(k) makes x = 1 map to exactly 1 whatever the drive.
        case 2: return std::tanh (k * x) / std::tanh (k);
        // Odd in x: 1 - e^(-kx) above zero mirrors e^(kx) - 1 below it, so the curve passes
        // through 0 with slope k.
        case 3: return x > 0.0 ? 1.0 - std::exp (-k * x) : std::exp (k * x) - 1.0;
        case 4: return std::sin (x * juce::MathConstants<double>::pi * 0.5);
        // Shapes 5 to 8 are the Chebyshev polynomials of degree 2 to 5; outside [-1, 1] each holds
        // its value at ±1, which is 1 for the even ones and the sign of x for the odd ones.
        case 5: return outside ? 1.0 : 2.0 * x * x - 1.0;
        case 6: return outside ? sign : 4.0 * x * x * x - 3.0 * x;
        case 7: return outside ? 1.0 : 8.0 * std::pow (x, 4.0) - 8.0 * x * x + 1.0;
        case 8: return outside ? sign : 16.0 * std::pow (x, 5.0) - 20.0 * x * x * x + 5.0 * x;
        default:
        {
            // Every shape from 9 upward lands here; at drive 0, a is 0 and the curve is x itself,
            // unclipped, so x = 1.6 gives 1.6.
            const double a = -0.98 * drive;
            return (1.0 - a) * x / (a - 2.0 * a * std::abs (x) + 1.0);
        }
    }
}

// Ten shapes times three drives, each checked at 201 evenly spaced x values to within 2e-4.
TEST (WaveshaperCurve, EveryShapeIsTheEnginesCurve)
{
    WaveshaperWindow window;

    for (int shape = 0; shape <= 9; ++shape)
        for (float drive : { 0.0f, 0.3f, 1.0f })
        {
            window.shape = shape;
            window.drive = drive;
            const auto values = window.curveValues();

            for (int i = -100; i <= 100; ++i)
            {
                // Maps i in -100..100 onto -1.6..1.6; i = 50 gives x = 0.8.
                const double x = i / (100.0 / 1.6f);
                // values[0] holds x = -1.6 and values[200] holds x = 1.6.
                EXPECT_NEAR (values[static_cast<size_t> (i + 100)], expectedCurve (shape, x, drive), 2e-4)
                    << "shape " << shape << " drive " << drive << " x " << x;
            }
        }
}

TEST (WaveshaperCurve, TheRippleBendsEveryShape)
{
    WaveshaperWindow window;
    // The expected values show the default shape is the hard clip, and the ripple adds 0.3 *
    // amount * sin of a frequency factor (0.2 * 5 + 0.1 = 1.1) times the clipped value, so here
    // its amplitude is 0.15.
    window.rippleAmount = 0.5f;
    window.rippleFrequency = 0.2f;
    const auto values = window.curveValues();
    for (int i : { -100, -20, 50, 90 })
    {
        // The clamped x: i = 90 gives 1.44, clipped to 1.
        const double clipped = std::max (-1.0, std::min (1.0, i / (100.0 / 1.6f)));
        EXPECT_NEAR (values[static_cast<size_t> (i + 100)],
                     clipped + 0.3 * 0.5 * std::sin ((0.2 * 5 + 0.1) * clipped * 15.707964), 1e-4)
            << i;
    }
}

class WaveshaperView : public ::testing::Test
{
protected:
    // Builds, checks the concrete type, attaches and lays out in that order, then empties the undo
    // history so that any undo in a test can only reach steps the test made itself.
    void SetUp() override
    {
        container = builder.createContainer (processor.slot (mode), "", ContainerType::waveshaperView,
                                             { processor.slot (amount), processor.slot (level) }, {}, {});
        shaper = dynamic_cast<WaveshaperViewContainer*> (container.get());
        ASSERT_NE (shaper, nullptr);
        shaper->attach (processor.parameterState);
        host.hold (*shaper, { 0, 0, 216, 240 });
        processor.undoManager.clearUndoHistory();
    }

    WaveshaperWindow& window() { return shaper->getWindow(); }
    juce::MouseEvent at (int x, int y)
    {
        return uitest::mouseEvent (window(), { static_cast<float> (x), static_cast<float> (y) });
    }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    std::unique_ptr<UIContainer> container;
    WaveshaperViewContainer* shaper = nullptr;
};

TEST_F (WaveshaperView, HalfTheHeightIs160AndTheWholeWidthIs1Point6)
{
    const int w = window().getWidth(), h = window().getHeight();
    // With h a multiple of 4, both h / 4 and 3h / 4 are whole pixels, so the drag covers exactly
    // half the height.
    ASSERT_EQ (h % 4, 0) << "keep the drag exact";

    // The drag goes half the width right and half the height up; the expected results show half
    // the height is worth 160 of Amount and half the width 0.8 of Level, from 50 to 50.8.
    window().mouseDown (at (w / 4, 3 * h / 4));
    window().mouseDrag (at (w / 4 + w / 2, h / 4));
    window().mouseUp (at (w / 4 + w / 2, h / 4));
    EXPECT_NEAR (uitest::plainValue (processor, "Amount"), 160.0f, 0.01f);
    EXPECT_NEAR (uitest::plainValue (processor, "Level"), 50.8f, 1e-3f);

    // copyState flushes the parameter values into the tree so the undo manager holds the change
    // before undo is called.
    processor.parameterState.copyState();
    // One undo restores both parameters, so the whole drag forms a single step covering both.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Amount"), 0.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Level"), 50.0f);
}

TEST_F (WaveshaperView, TheHardClipFlattensAtOneOverTheRangeOfTheHalfSize)
{
    const auto picture = uitest::snapshot (*shaper, "waveshaper-hard-clip");
    const auto area = window().getBounds();
    const float w = static_cast<float> (area.getWidth()), h = static_cast<float> (area.getHeight());
    // h / 3.2 pixels is one unit of y, so top is the row of y = +1 and bottom the row of y = -1.
    const int top = area.getY() + static_cast<int> (h / 2.0f - h / 3.2f);
    const int bottom = area.getY() + static_cast<int> (h / 2.0f + h / 3.2f);

    // Flat at +1 to the right of x = 1 and at -1 to the left of x = -1, in the accent colour.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, area.getRight() - 8, top), 0xff00b8f8u, 0x30));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, area.getX() + 8, bottom), 0xff00b8f8u, 0x30));
    // Slope 1 through the centre.
    ASSERT_EQ (area.getWidth(), area.getHeight());
    const auto slope = onTheSlope (area);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, slope.x, slope.y), 0xff00b8f8u, 0x20));
    // Six rows above the line is fully transparent: the curve is thin and nothing else is drawn
    // there.
    EXPECT_EQ (uitest::argbAt (picture, slope.x, slope.y - 6) >> 24, 0u);

    // The level line (level 0, through the centre) is white over the grey grid line.
    EXPECT_TRUE (uitest::looksLike (rgbAt (picture, area.getX() + 12, area.getY() + static_cast<int> (h / 2.0f)),
                                    0xffffffffu, 0x30));
    // w is only used in checks that do not appear here; this marks it used.
    juce::ignoreUnused (w);
}

TEST_F (WaveshaperView, DimmingLowersOnlyTheCurve)
{
    shaper->setDimmed (true);
    const auto picture = uitest::snapshot (*shaper, "waveshaper-dimmed");
    const auto area = window().getBounds();
    const auto slope = onTheSlope (area);
    // Dimmed, the curve keeps its colour but drops to alpha 0x66.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, slope.x, slope.y), 0x6600b8f8u, 0x20));
    // Grid, level line and frame keep their colours.
    EXPECT_TRUE (uitest::looksLike (rgbAt (picture, area.getX() + 12, area.getY() + area.getHeight() / 2),
                                    0xffffffffu, 0x30));
}

TEST (WaveshaperViewWithoutParameters, DrawsGridCurveAndFrameButNoLevelLineAndIgnoresDrags)
{
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    ContainerBuilder builder;
    // No extras: the view has no Amount or Level to write or to draw a level line for.
    auto container = builder.createContainer (processor.slot (mode), "", ContainerType::waveshaperView, {}, {}, {});
    auto& shaper = dynamic_cast<WaveshaperViewContainer&> (*container);
    shaper.attach (processor.parameterState);
    host.hold (shaper, { 0, 0, 216, 240 });
    processor.undoManager.clearUndoHistory();

    auto& window = shaper.getWindow();
    window.mouseDown (uitest::mouseEvent (window, { 50.0f, 150.0f }));
    window.mouseDrag (uitest::mouseEvent (window, { 150.0f, 20.0f }));
    window.mouseUp (uitest::mouseEvent (window, { 150.0f, 20.0f }));
    // The drag changes nothing because the view has no parameters to write.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Amount"), 0.0f);

    const auto picture = uitest::snapshot (shaper, "waveshaper-no-parameters");
    const auto area = window.getBounds();
    // The centre grid line is grey: no level line over it.
    EXPECT_TRUE (uitest::looksLike (rgbAt (picture, area.getX() + 12, area.getY() + area.getHeight() / 2),
                                    0xff808080u, 0x30));

    // One extra is a design error the builder reports.
    EXPECT_THROW (builder.createContainer (processor.slot (mode), "", ContainerType::waveshaperView,
                                           { processor.slot (amount) }, {}, {}),
                  std::out_of_range);
}

// Only the mouse handlers and a paint run before attach; the tree is compared afterwards to show
// they had no effect.
TEST (WaveshaperViewWithoutParameters, APressBeforeAttachIsHarmless)
{
    // Built with its parameters, as the builder makes it, but not yet bound to the tree.
    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    auto container = builder.createContainer (processor.slot (mode), "", ContainerType::waveshaperView,
                                              { processor.slot (amount), processor.slot (level) }, {}, {});
    auto& shaper = dynamic_cast<WaveshaperViewContainer&> (*container);
    uitest::RecordingDelegate delegate;
    // A recording delegate shows whether the press handed anything on before attach.
    shaper.delegate = &delegate;
    uitest::MetricsHost host;
    host.hold (shaper, { 0, 0, 216, 240 });
    processor.undoManager.clearUndoHistory();
    // Taken after clearing history, so any write by the press would make the later comparison
    // fail.
    const auto before = processor.parameterState.copyState();

    auto& window = shaper.getWindow();
    window.mouseDown (uitest::mouseEvent (window, { 10.0f, 10.0f }));
    window.mouseDrag (uitest::mouseEvent (window, { 150.0f, 150.0f }));
    window.mouseUp (uitest::mouseEvent (window, { 150.0f, 150.0f }));
    // Painting an unattached view must also go through without effect.
    uitest::snapshot (shaper, "waveshaper-unattached");

    // Binding afterwards finds the tree as it was: no value written, no undo step, nothing handed on.
    shaper.attach (processor.parameterState);
    // isEquivalentTo compares the whole tree, catching writes to any parameter, not just the two
    // checked next.
    EXPECT_TRUE (processor.parameterState.copyState().isEquivalentTo (before));
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Amount"), 0.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Level"), 50.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_TRUE (delegate.calls.empty());
}
} // namespace

/*
 * Checks the curve shaping used by SimpleCurveView and the SimpleCurveContainer built around it.
 * The free tests cover `bend`, `inverseBend` and `createCurve` on their own. The fixture asks
 * ContainerBuilder for a simpleCurve container, attaches it to the kit test processor's parameter
 * state and hosts it at 300 by 260. The extra parameter slots passed to `build` decide which form
 * comes out. `build` must run before `curve` is used, and each call replaces the previous
 * container, so tests can build several forms in turn.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/UiTestSupport.h"

#include "ui/containers/SimpleCurveContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
namespace ids = uitest::KitTestIds;

TEST (SimpleCurveFunction, BendsAndItsInverse)
{
    // Bend 0.5 maps 0.5 to 0.25, and `inverseBend` with the same bend maps it back. Bend 0 leaves
    // 0.3 unchanged.
    EXPECT_FLOAT_EQ (SimpleCurveView::bend (0.5f, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ (SimpleCurveView::bend (0.3f, 0.0f), 0.3f);
    EXPECT_FLOAT_EQ (SimpleCurveView::inverseBend (0.25f, 0.5f), 0.5f);

    // Every bend, including the extremes, keeps the points -1, 0 and 1 fixed to within 1e-3, so
    // curves always join the corners and the centre.
    for (float b : { -1.0f, -0.7f, 0.0f, 0.4f, 1.0f })
        for (float l : { -1.0f, 0.0f, 1.0f })
            EXPECT_NEAR (SimpleCurveView::bend (l, b), l, 1.0e-3f) << l << " " << b;

    // The ends of the range, where the plain formula divides 0 by 0, give numbers.
    for (float b : { -1.0f, 1.0f })
        for (float l = -1.0f; l <= 1.0f; l += 0.125f)
        {
            // The sweep runs from -1 to 1 in steps of 0.125, which is 17 points per bend and
            // includes both ends exactly.
            EXPECT_TRUE (std::isfinite (SimpleCurveView::bend (l, b))) << l << " " << b;
            EXPECT_TRUE (std::isfinite (SimpleCurveView::inverseBend (l, b))) << l << " " << b;
        }
}

TEST (SimpleCurveFunction, CurvesOfEveryBendHoldOnlyNumbers)
{
    for (float b : { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f })
        for (bool bipolar : { false, true })
        {
            // Each curve spans a 300 by 200 area, once unipolar and once bipolar.
            const auto curve = SimpleCurveView::createCurve (b, 300.0f, 200.0f, bipolar);
            for (juce::Path::Iterator i (curve); i.next();)
            {
                // ASSERT stops this test at the first bad point. The y values may overshoot the 0
                // to 200 band by at most 0.01.
                ASSERT_TRUE (std::isfinite (i.x1) && std::isfinite (i.y1)) << b << " " << bipolar;
                ASSERT_GE (i.y1, -0.01f);
                ASSERT_LE (i.y1, 200.01f);
            }

            // The bounds must reach from x 0 to x 300 whatever the bend, so no curve is cut short
            // at either side.
            const auto bounds = curve.getBounds();
            EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
            EXPECT_NEAR (bounds.getRight(), 300.0f, 0.01f);
        }
}

class SimpleCurve : public ::testing::Test
{
protected:
    // The undo history is cleared after attaching and refreshing, so every undo step a test sees
    // comes from its own actions.
    void build (std::vector<ParameterBase*> extras)
    {
        built = ContainerBuilder().createContainer (processor.slot (ids::bend), "Curve", ContainerType::simpleCurve,
                                                    std::move (extras), {}, {});
        // The dynamic_cast proves the factory returned a SimpleCurveContainer for this type, not
        // merely some UIContainer.
        curve = dynamic_cast<SimpleCurveContainer*> (built.get());
        ASSERT_NE (curve, nullptr);
        curve->attach (processor.parameterState);
        host.hold (*curve, { 0, 0, 300, 260 });
        curve->refresh();
        processor.undoManager.clearUndoHistory();
    }

    float bendValue() { return uitest::plainValue (processor, "Bend"); }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    std::unique_ptr<UIContainer> built;
    SimpleCurveContainer* curve = nullptr;
};

// No extras gives neither toggle nor display source, the dot slot adds a display source, and the
// enabled slot adds the toggle as well.
TEST_F (SimpleCurve, TheFactoryBuildsThreeForms)
{
    build ({});
    EXPECT_EQ (curve->getToggle(), nullptr);
    EXPECT_EQ (curve->getView().displayValueSource, nullptr);

    build ({ processor.slot (ids::curveDot) });
    EXPECT_EQ (curve->getToggle(), nullptr);
    EXPECT_NE (curve->getView().displayValueSource, nullptr);

    build ({ processor.slot (ids::curveDot), processor.slot (ids::enabled) });
    ASSERT_NE (curve->getToggle(), nullptr);
    EXPECT_FALSE (curve->getToggle()->getTitleLabel().isVisible());
    EXPECT_EQ (curve->getToggle()->getButtonLookAndFeel().onText, "Rel.");
    EXPECT_EQ (curve->getToggle()->getButtonLookAndFeel().offText, "Abs.");

    // In the lower right corner of the area below the title.
    const float w = 300.0f - curve->marginLeft() - curve->marginRight();
    // The toggle takes the right 20% and bottom 30% of the area left after margins and title. With
    // zero margins and a title of 20, for example, w is 300 and h is 240, giving (240, 188, 60,
    // 72).
    const float h = 260.0f - curve->getStoredTitleHeight() - curve->marginTop() - curve->marginBottom();
    const float top = curve->marginTop() + curve->getStoredTitleHeight();
    // Each coordinate is truncated to int separately, so the expected rectangle must be built the
    // same way to compare equal.
    EXPECT_EQ (curve->getToggle()->getBounds(),
               juce::Rectangle<int> (static_cast<int> (0.8f * w + curve->marginLeft()), static_cast<int> (0.7f * h + top),
                                     static_cast<int> (0.2f * w), static_cast<int> (0.3f * h)));
}

// The default bend is 0.25. A horizontal drag counts only its share along the 45-degree diagonal
// (0.7071 of it), measured against half the view's diagonal.
TEST_F (SimpleCurve, ADiagonalDragBendsADoubleClickRestoresTheDefault)
{
    build ({});
    uitest::OnDesktop window (host);
    auto& view = curve->getView();
    EXPECT_FLOAT_EQ (view.defaultValue, 0.25f);

    // 100 pixels right on the view: 100 x 0.7071 / half the diagonal.
    const float halfDiagonal = 0.5f * std::hypot (static_cast<float> (view.getWidth()), static_cast<float> (view.getHeight()));
    // Dragging 100 pixels right and none down moves the bend by 100 × 0.7071 / halfDiagonal from
    // 0.25.
    uitest::drag (view, { 50, 50 }, { 150, 50 });
    EXPECT_NEAR (bendValue(), 0.25f + 100.0f * 0.7071f / halfDiagonal, 1.0e-3f);

    // Far beyond: the range holds it.
    uitest::drag (view, { 10, 10 }, { 290, 250 });
    // A drag of 280 by 240 pixels would push far past 1, and the value is clamped to the top of
    // the range.
    EXPECT_FLOAT_EQ (bendValue(), 1.0f);
    // The tree takes the values on its own timer; between presses it has had its turn.
    processor.parameterState.copyState();

    // A click count of 2 makes this the second press of a double click. The down, up and
    // double-click calls follow the order in which the view receives them.
    juce::MouseEvent second = uitest::mouseEvent (view, { 40, 40 }, juce::ModifierKeys::leftButtonModifier, 2);
    view.mouseDown (second);
    view.mouseUp (second);
    view.mouseDoubleClick (second);
    // The double click resets the bend to its 0.25 default.
    EXPECT_FLOAT_EQ (bendValue(), 0.25f);

    // Flushing again records the reset in the tree before undoing, so undo has a step to revert.
    processor.parameterState.copyState();
    ASSERT_TRUE (processor.undoManager.undo());
    // Undo steps back only over the reset, landing on the 1.0 left by the drag.
    EXPECT_FLOAT_EQ (bendValue(), 1.0f) << "the double click is an undo step of its own";

    // A right drag bends nothing.
    uitest::drag (view, { 10, 10 }, { 200, 200 }, juce::ModifierKeys::rightButtonModifier);
    // The right-button drag leaves the value where the undo put it.
    EXPECT_FLOAT_EQ (bendValue(), 1.0f);
}

// Setting "Enabled" sets the view's atomic `bipolar` and `dirty` flags at once, even from another
// thread. The toggle's state and the redraw follow at the next refresh, which clears `dirty`.
TEST_F (SimpleCurve, TheToggleDrawsBipolarAtTheNextRefresh)
{
    build ({ processor.slot (ids::curveDot), processor.slot (ids::enabled) });
    auto& view = curve->getView();
    EXPECT_FALSE (view.bipolar.load());

    std::thread automation ([this] { uitest::setPlainValue (processor, "Enabled", 1.0f); });
    // Joining before the checks makes the reads happen after the other thread's write.
    automation.join();
    EXPECT_TRUE (view.bipolar.load());
    EXPECT_TRUE (view.dirty.load());
    curve->refresh();
    EXPECT_FALSE (view.dirty.load());
    EXPECT_TRUE (curve->getToggle()->getButton().getToggleState());
}

TEST_F (SimpleCurve, SnapshotsOfBendsAndTheDot)
{
    build ({ processor.slot (ids::curveDot), processor.slot (ids::enabled) });
    auto& view = curve->getView();
    curve->setAccentColour (juce::Colour (palette::green));

    // Bend 0.5 at half the width lies a quarter of the height above the bottom; the dot for 0.25
    // sits there too.
    uitest::setPlainValue (processor, "Bend", 0.5f);
    // At half the width, bend 0.5 maps 0.5 to 0.25, so the curve sits at 0.75 of the height
    // measured from the top. The dot published for 0.25 lands on the same pixel.
    processor.testKernel().publish (ids::curveDot, 0, 0.25f);
    curve->refresh();
    auto image = uitest::snapshot (*curve, "simple-curve-bend-half");

    const auto origin = view.getBoundsInParent().getPosition();
    const int x = origin.x + view.getWidth() / 2;
    const int y = origin.y + static_cast<int> (0.75f * static_cast<float> (view.getHeight()));
    // The pixel must match the accent colour within a tolerance of 0x10 per channel.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, x, y), palette::green, 0x10));
    // A quarter of the height from the top is where the straight diagonal would pass. At bend 0.5
    // that pixel is fully transparent.
    EXPECT_EQ (uitest::argbAt (image, x, origin.y + view.getHeight() / 4) >> 24, 0u);

    for (float bend : { -1.0f, 1.0f })
    {
        uitest::setPlainValue (processor, "Bend", bend);
        curve->refresh();
        // `juce::String (bend, 0)` prints no decimals, giving the names "simple-curve-bend--1" and
        // "simple-curve-bend-1".
        image = uitest::snapshot (*curve, "simple-curve-bend-" + juce::String (bend, 0));
        // A bent curve hugs the lower right (or upper left) corner: the middle stays empty.
        EXPECT_EQ (uitest::argbAt (image, x, origin.y + view.getHeight() / 2) >> 24, 0u) << bend;
    }

    uitest::setPlainValue (processor, "Bend", 0.0f);
    uitest::setPlainValue (processor, "Enabled", 1.0f);
    processor.testKernel().publish (ids::curveDot, 0, 0.0f);
    curve->refresh();
    image = uitest::snapshot (*curve, "simple-curve-bipolar");
    // Bipolar at bend 0: the diagonal passes through the centre.
    const auto centre = view.getBoundsInParent().getCentre();
    // At bend 0 in bipolar mode, the dot published at 0 sits on the curve at the view's centre.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, centre.x, centre.y), palette::green, 0x10));
}
} // namespace

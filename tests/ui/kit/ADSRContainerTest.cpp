/*
 * Tests the ADSR container and the shape drawn over its sliders. ADSRShape::createPath is checked
 * on its own: it turns the four positions into envelope corners. The fixture builds an
 * ADSRContainer through ContainerBuilder from kit parameters, attaches it to the processor's state
 * and holds it at 500 by 200 px. Tests set plain parameter values and pump messages so the slider
 * attachments pick them up. They then check the shape's positions and layout, snapshot pixels,
 * titles of sliders past the fourth, and how clicks and drags reach the sliders under the shape.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "ui/containers/ADSRContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = uitest::KitTestIds;

/** The points of a path's first sub-path, in order. */
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    // Collects the (x1, y1) point of each start and line element and skips every other element, so
    // the list matches a path built from straight lines.
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator i (path); i.next();)
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (i.x1, i.y1);
    return points;
}

// Attack, decay and release each span a quarter of the width scaled by their position, while the
// sustain hold always spans a fixed quarter. With every position at 0, only the sustain segment
// has length, and a sustain of 0 puts the decay corner on the bottom edge.
TEST (ADSRShapePath, CornersFollowTheFourPositions)
{
    // A = D = R = 1, S = 0.5 on 400 px: corners at 100 (top), 200 and 300 (half height), end at 400.
    EXPECT_EQ (pointsOf (ADSRShape::createPath (400.0f, 100.0f, 1.0f, 1.0f, 0.5f, 1.0f)),
               (std::vector<juce::Point<float>> { { 0, 100 }, { 100, 0 }, { 200, 50 }, { 300, 50 }, { 400, 100 } }));

    // All at 0: up and down the left edge, then a quarter along the bottom.
    EXPECT_EQ (pointsOf (ADSRShape::createPath (400.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f)),
               (std::vector<juce::Point<float>> { { 0, 100 }, { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 100 } }));
}

// Members are destroyed in reverse order, so the container goes before the delegate, host and
// processor it refers to.
class ADSR : public ::testing::Test
{
protected:
    // The first id becomes the container's main parameter and the rest its extra parameters, in
    // order. The 500 px width is the one the tests' column arithmetic uses.
    void build (std::vector<int> idsToUse)
    {
        std::vector<ParameterBase*> extras;
        for (size_t i = 1; i < idsToUse.size(); ++i)
            extras.push_back (processor.slot (idsToUse[i]));

        built = ContainerBuilder().createContainer (processor.slot (idsToUse.front()), "Envelope", ContainerType::adsr,
                                                    extras, {}, {});
        // ASSERT_NE stops a container of the wrong type before any member is used.
        adsr = dynamic_cast<ADSRContainer*> (built.get());
        ASSERT_NE (adsr, nullptr);
        adsr->delegate = &delegate;
        adsr->attach (processor.parameterState);
        host.hold (*adsr, { 0, 0, 500, 200 });
    }

    void pump()
    {
        // The slider attachments take host values asynchronously.
        uitest::pumpMessages (30);
    }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> built;
    ADSRContainer* adsr = nullptr;
};

TEST_F (ADSR, TheShapeFollowsTheFirstFourSliders)
{
    // Five parameters: the first four drive the shape, and velocity gets a column of its own.
    build ({ ids::attack, ids::decay, ids::sustain, ids::release, ids::velocity });
    uitest::setPlainValue (processor, "Attack", 1.0f);
    uitest::setPlainValue (processor, "Decay", 1.0f);
    uitest::setPlainValue (processor, "Sustain", 0.5f);
    uitest::setPlainValue (processor, "Release", 1.0f);
    pump();

    auto& shape = adsr->getShape();
    EXPECT_FLOAT_EQ (shape.attack, 1.0f);
    EXPECT_FLOAT_EQ (shape.decay, 1.0f);
    EXPECT_FLOAT_EQ (shape.sustain, 0.5f);
    EXPECT_FLOAT_EQ (shape.release, 1.0f);

    // Exactly over the first four of five columns; it leaves the mouse to the sliders.
    EXPECT_EQ (shape.getX(), static_cast<int> (adsr->marginLeft()));
    // The content width (500 minus both margins) splits into one column per slider, and the shape
    // covers four of the five.
    EXPECT_EQ (shape.getWidth(), static_cast<int> ((500.0f - adsr->marginLeft() - adsr->marginRight()) * 4.0f / 5.0f));
    bool clicks = true, childClicks = true;
    // The shape takes no clicks, so presses pass to the sliders beneath it.
    shape.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    const auto image = uitest::snapshot (*adsr, "adsr");
    const auto at = shape.getBoundsInParent();
    // q is one of the shape's four columns: attack spans 0 to q, decay q to 2q, sustain 2q to 3q
    // at half height, and release 3q to 4q.
    const float q = static_cast<float> (at.getWidth()) / 4.0f;
    // Above the sustain segment nothing is drawn; on the first slider the envelope tints the bar
    // below the attack line and leaves it alone above.
    const int quarterDown = at.getY() + at.getHeight() / 4;
    // At 2.5 q and a quarter of the height down, the point lies above the half-height sustain
    // line, so the pixel is fully transparent.
    EXPECT_EQ (uitest::argbAt (image, at.getX() + static_cast<int> (2.5f * q), quarterDown) >> 24, 0u);
    // The attack line rises from the bottom left to (q, top), crossing the quarter-height row at
    // 0.75 q. So 0.9 q lies under the line and 0.1 q above it.
    const auto inside = uitest::argbAt (image, at.getX() + static_cast<int> (0.9f * q), quarterDown);
    const auto outside = uitest::argbAt (image, at.getX() + static_cast<int> (0.1f * q), quarterDown);
    EXPECT_TRUE (uitest::looksLike (outside, palette::accentBlue, 4));
    EXPECT_FALSE (uitest::looksLike (inside, palette::accentBlue, 0x10));
    EXPECT_GT (inside & 0xff0000u, outside & 0xff0000u) << "cream over blue adds red";
}

TEST_F (ADSR, AVelocityParameterIsTitledTheOthersBeyondFourAreNot)
{
    build ({ ids::attack, ids::decay, ids::sustain, ids::release, ids::velocity, ids::mix });
    // Six sliders: the four shape positions, velocity and mix.
    ASSERT_EQ (adsr->getNumSliders(), 6u);

    // The four shape sliders hide their titles and take no title height.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (adsr->getSlider (i).getTitleLabel().isVisible()) << i;
        EXPECT_EQ (adsr->getSlider (i).titleHeight(), 0.0f) << i;
    }

    // Only the velocity slider gets a title. The mix slider's name stays empty.
    EXPECT_EQ (adsr->getSlider (4).getContainerName(), "VELOCITY");
    EXPECT_EQ (adsr->getSlider (4).getTitleLabel().getText(), "VELOCITY");
    EXPECT_EQ (adsr->getSlider (5).getContainerName(), "");
    EXPECT_FALSE (adsr->getTitleLabel().isVisible()) << "the container shows no title";

    // A later slider stands in its own column with a small inset.
    const float column = (500.0f - adsr->marginLeft() - adsr->marginRight()) / 6.0f;
    // The inset is half of 15% of the full width's sixth: 0.5 × 83.3 × 0.15 ≈ 6.25 px. It is taken
    // from the full width, not the content width.
    const float inset = 0.5f * (500.0f / 6.0f * 0.15f);
    EXPECT_EQ (adsr->getSlider (4).getX(), static_cast<int> (4.0f * column + adsr->marginLeft() + inset));
    uitest::snapshot (*adsr, "adsr-six");
}

TEST_F (ADSR, ARightClickDescribesTheParameterOfItsColumn)
{
    build ({ ids::attack, ids::decay, ids::sustain, ids::release, ids::velocity });
    uitest::OnDesktop window (host);
    // The right click below lands at x = 250, the middle of the third of five columns measured
    // over the full width, where the sustain slider lies under the shape.
    const float sustainBefore = uitest::plainValue (processor, "Sustain");

    // The third of five columns, on the slider under the shape.
    uitest::click (*adsr, { 500.0f * 2.5f / 5.0f, 100.0f }, juce::ModifierKeys::rightButtonModifier);

    // Exactly one delegate call, naming Sustain, and the right click leaves its value unchanged.
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "Sustain");
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.slot (ids::sustain));
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Sustain"), sustainBefore);

    // A left drag through the shape moves the slider beneath it.
    const auto& attack = adsr->getSlider (0);
    const auto centre = attack.getBounds().getCentre().toFloat();
    // A drag from the attack slider's centre down to one pixel above its bottom passes through the
    // shape. It lowers Attack below 0.5 and adds no delegate call.
    uitest::drag (*adsr, centre, { centre.x, static_cast<float> (attack.getBottom()) - 1.0f });
    EXPECT_LT (uitest::plainValue (processor, "Attack"), 0.5f);
    EXPECT_EQ (delegate.calls.size(), 1u);
}

TEST_F (ADSR, FewerThanFourParametersKeepTheMissingPositionsAtZero)
{
    // Only attack and decay are bound. Sustain and release have no parameter and stay at 0, while
    // attack already shows 0.5 without any value being set.
    build ({ ids::attack, ids::decay });
    pump();
    EXPECT_FLOAT_EQ (adsr->getShape().attack, 0.5f);
    EXPECT_FLOAT_EQ (adsr->getShape().sustain, 0.0f);
    EXPECT_FLOAT_EQ (adsr->getShape().release, 0.0f);
    uitest::snapshot (*adsr, "adsr-two");
}
} // namespace

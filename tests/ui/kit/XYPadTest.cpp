#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/XYControlContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace
{
using namespace uitest::KitTestIds;
using XYPadContainer = XYControlContainer<XYControlView>;

// x is "Tune" (20 to 100 Hz, a range above 0), y is "Balance" (-1 to 1).
class XYPad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto built = builder.createContainer (processor.slot (tune), "Pad", ContainerType::xyControl,
                                              { processor.slot (balance) }, {}, {});
        pad.reset (dynamic_cast<XYPadContainer*> (built.release()));
        ASSERT_NE (pad, nullptr);

        setBoth (60.0f, 0.5f);
        pad->delegate = &delegate;
        pad->attach (processor.parameterState);
        host.hold (*pad, { 0, 0, 200, 160 });
        pad->refresh();
    }

    // Values set before the test's own actions, flushed into the tree and out of the undo history.
    void setBoth (float x, float y)
    {
        uitest::setPlainValue (processor, "Tune", x);
        uitest::setPlainValue (processor, "Balance", y);
        processor.parameterState.copyState();
        processor.undoManager.clearUndoHistory();
    }

    XYControlView& view() { return pad->getView(); }
    float x() { return uitest::plainValue (processor, "Tune"); }
    float y() { return uitest::plainValue (processor, "Balance"); }
    juce::Point<float> corner (float fx, float fy)
    {
        return { fx * static_cast<float> (view().getWidth()), fy * static_cast<float> (view().getHeight()) };
    }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<XYPadContainer> pad;
};

TEST_F (XYPad, BuiltWithItsAxesAndFlags)
{
    EXPECT_EQ (pad->getParameter(), processor.slot (tune));
    EXPECT_TRUE (pad->needsRefresh());
    EXPECT_TRUE (pad->isAttached());
    EXPECT_EQ (view().xParameter, processor.slot (tune));
    EXPECT_EQ (view().yParameter, processor.slot (balance));
    ASSERT_NE (view().xRange, nullptr);
    EXPECT_EQ (view().xRange->minimum, 20.0f);
    EXPECT_EQ (view().xRange->maximum, 100.0f);
    EXPECT_EQ (view().yRange->name, "Balance");
    EXPECT_FALSE (view().latching);
    EXPECT_TRUE (view().showOnlyWhileDragging);
    EXPECT_TRUE (view().backgroundFill);
    EXPECT_TRUE (view().showHandle);

    // Positions from the host parameters' values at attach.
    EXPECT_FLOAT_EQ (view().xPosition.load(), 0.5f);
    EXPECT_FLOAT_EQ (view().yPosition.load(), 0.75f);

    // The view fills the content rectangle below the title.
    EXPECT_EQ (view().getBounds(),
               juce::Rectangle<int> (static_cast<int> (pad->marginLeft()),
                                     static_cast<int> (pad->getStoredTitleHeight() + pad->marginTop()),
                                     static_cast<int> (200.0f - 2.0f * pad->marginLeft()),
                                     static_cast<int> (160.0f - 2.0f * pad->marginTop() - pad->getStoredTitleHeight())));

    EXPECT_THROW (builder.createContainer (processor.slot (tune), "Pad", ContainerType::xyControl, {}, {}, {}),
                  std::out_of_range);
}

TEST_F (XYPad, APressAtTheTopLeftGivesMinimumAndMaximumAndTheReleaseReturnsBothToTheirMinima)
{
    view().mouseDown (uitest::mouseEvent (view(), corner (0, 0)));
    EXPECT_FLOAT_EQ (x(), 20.0f);
    EXPECT_FLOAT_EQ (y(), 1.0f);

    // Beyond the edges both hold at the clamped ends.
    view().mouseDrag (uitest::mouseEvent (view(), { -50.0f, 500.0f }));
    EXPECT_FLOAT_EQ (x(), 20.0f);
    EXPECT_FLOAT_EQ (y(), -1.0f);
    view().mouseDrag (uitest::mouseEvent (view(), { 900.0f, -40.0f }));
    EXPECT_FLOAT_EQ (x(), 100.0f);
    EXPECT_FLOAT_EQ (y(), 1.0f);

    view().mouseUp (uitest::mouseEvent (view(), { 900.0f, -40.0f }));
    EXPECT_FLOAT_EQ (x(), 20.0f);
    EXPECT_FLOAT_EQ (y(), -1.0f);
    EXPECT_FALSE (view().dragging);
}

TEST_F (XYPad, OneDragIsOneUndoStep)
{
    uitest::OnDesktop window (host);
    uitest::drag (view(), corner (0.5f, 0.5f), corner (0.8f, 0.1f));
    processor.parameterState.copyState();

    EXPECT_FLOAT_EQ (x(), 20.0f) << "released: back to the minima";
    EXPECT_FLOAT_EQ (y(), -1.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (x(), 60.0f);
    EXPECT_FLOAT_EQ (y(), 0.5f);
}

TEST_F (XYPad, ARightClickHandsOverXThenYAndChangesNothing)
{
    uitest::OnDesktop window (host);
    uitest::click (view(), corner (0.2f, 0.2f), juce::ModifierKeys::rightButtonModifier);
    uitest::drag (view(), corner (0.2f, 0.2f), corner (0.9f, 0.9f), juce::ModifierKeys::rightButtonModifier);
    processor.parameterState.copyState();

    EXPECT_FLOAT_EQ (x(), 60.0f);
    EXPECT_FLOAT_EQ (y(), 0.5f);
    EXPECT_FALSE (processor.undoManager.canUndo());

    ASSERT_EQ (delegate.calls.size(), 2u);
    const auto& descriptions = delegate.calls[0];
    ASSERT_EQ (descriptions.size(), 2u);
    EXPECT_EQ (descriptions[0].displayName, "TUNE");
    EXPECT_EQ (descriptions[0].parameter, processor.slot (tune));
    EXPECT_EQ (descriptions[1].displayName, "BALANCE");
    EXPECT_EQ (descriptions[1].parameter, processor.slot (balance));
    EXPECT_FALSE (descriptions[0].hasDisplayRange);

    // A left click hands nothing over.
    uitest::click (view(), corner (0.5f, 0.5f));
    EXPECT_EQ (delegate.calls.size(), 2u);
}

TEST_F (XYPad, ChangesFromAnyThreadMoveThePositionAndMarkTheViewDirty)
{
    view().dirty = false;
    std::thread automation ([this] { uitest::setPlainValue (processor, "Tune", 100.0f); });
    automation.join();
    EXPECT_FLOAT_EQ (view().xPosition.load(), 1.0f);
    EXPECT_TRUE (view().dirty.load());
    pad->refresh();
    EXPECT_FALSE (view().dirty.load());

    // Another ID only marks the view dirty.
    pad->parameterChanged ("Mix", 0.9f);
    EXPECT_FLOAT_EQ (view().xPosition.load(), 1.0f);
    EXPECT_FLOAT_EQ (view().yPosition.load(), 0.75f);
    EXPECT_TRUE (view().dirty.load());
}

// The pad writes integer and on/off parameters too, snapped to their legal values.
TEST (XYPadKinds, WritesIntegerAndOnOffParametersSnapped)
{
    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    auto built = builder.createContainer (processor.slot (mode), "", ContainerType::xyControl,
                                          { processor.slot (enabled) }, {}, {});
    auto& pad = dynamic_cast<XYPadContainer&> (*built);
    pad.getView().setSize (100, 100);
    pad.attach (processor.parameterState);

    auto& v = pad.getView();
    v.mouseDown (uitest::mouseEvent (v, { 70.0f, 30.0f }));
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 2.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Enabled"), 1.0f);
    v.mouseUp (uitest::mouseEvent (v, { 70.0f, 30.0f }));
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 0.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Enabled"), 0.0f);
}

// A pad whose parameters the tree lacks, or with a display value as an axis, does nothing it
// cannot: no crash on attach, press, paint or right click.
TEST (XYPadKinds, UnboundAxesAreHarmless)
{
    uitest::KitTestProcessor processor;
    Parameter stranger (99, "NotInTheTree", 0.0f, 1.0f, 0.0f, {}, 1.0f);
    ContainerBuilder builder;
    auto built = builder.createContainer (processor.slot (scope), "", ContainerType::xyControl, { &stranger }, {}, {});
    auto& pad = dynamic_cast<XYPadContainer&> (*built);
    uitest::RecordingDelegate delegate;
    pad.delegate = &delegate;
    uitest::MetricsHost host;
    host.hold (pad, { 0, 0, 100, 100 });
    pad.attach (processor.parameterState);

    auto& v = pad.getView();
    v.mouseDown (uitest::mouseEvent (v, { 10.0f, 10.0f }));
    v.mouseUp (uitest::mouseEvent (v, { 10.0f, 10.0f }));
    uitest::snapshot (pad, "xy-unbound");
    pad.containerMouseDown (uitest::rightPress (pad, { 50.0f, 50.0f }));

    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 1u) << "only the axis that has a parameter";
    EXPECT_EQ (delegate.calls[0][0].displayName, "NOT IN THE TREE");
}

TEST_F (XYPad, DrawsFillsAndHandleOnlyWhilePressed)
{
    const auto origin = view().getPosition();
    const int w = view().getWidth();
    const int h = view().getHeight();
    const juce::Point<int> inside = origin + juce::Point<int> (w / 4, h / 2);

    auto idle = uitest::snapshot (*pad, "xy-pad-idle");
    EXPECT_EQ (uitest::argbAt (idle, inside.x, inside.y) >> 24, 0u) << "nothing but the outline";
    const auto edge = uitest::argbAt (idle, origin.x, inside.y);
    EXPECT_EQ (edge & 0xffffffu, 0xffffffu) << "the white outline on the left edge";
    EXPECT_GT (edge >> 24, 0x80u);

    // Pressed at x 0.75, y 0.25: the accent at 0.7 x 0.75 under white at 0.7 x 0.25.
    view().mouseDown (uitest::mouseEvent (view(), corner (0.75f, 0.75f)));
    auto pressed = uitest::snapshot (*pad, "xy-pad-pressed");
    juce::Image expected (juce::Image::ARGB, 1, 1, true);
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colour (palette::accentBlue).withAlpha (0.7f * 0.75f));
        g.fillAll();
        g.setColour (juce::Colours::white.withAlpha (0.7f * 0.25f));
        g.fillAll();
    }
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (pressed, inside.x, inside.y), uitest::argbAt (expected, 0, 0), 3))
        << std::hex << uitest::argbAt (pressed, inside.x, inside.y);

    // The handle: an accent core inside a white ring, centred on the pointer.
    const auto centre = origin + corner (0.75f, 0.75f).toInt();
    const float t = layoutMetricsFor (view()).getLineThickness();
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (pressed, centre.x, centre.y), palette::accentBlue, 3));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (pressed, centre.x + static_cast<int> (4.5f * t), centre.y),
                                    palette::accentBlue, 3));
    juce::uint32 whitest = 0;
    for (int dx = static_cast<int> (5.0f * t); dx <= static_cast<int> (6.5f * t); ++dx)
        whitest = std::max (whitest, uitest::argbAt (pressed, centre.x + dx, centre.y) & 0xffu);
    EXPECT_GT (whitest, 0xe0u) << "the ring is white";
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (pressed, centre.x + static_cast<int> (7.5f * t), centre.y),
                                    uitest::argbAt (expected, 0, 0), 3));

    view().mouseUp (uitest::mouseEvent (view(), corner (0.75f, 0.75f)));
    auto released = uitest::snapshot (*pad, "xy-pad-released");
    EXPECT_EQ (uitest::argbAt (released, inside.x, inside.y) >> 24, 0u);
    EXPECT_EQ (uitest::argbAt (released, centre.x, centre.y) >> 24, 0u);
}

TEST_F (XYPad, TheHandleStaysInsideAndGrowsWhileHovered)
{
    view().showOnlyWhileDragging = false;
    setBoth (20.0f, 0.0f);
    pad->refresh();

    // Probed at twice the size, so that a pixel is half a pixel of the pad.
    const float scale = 2.0f;
    const auto origin = view().getPosition().toFloat();
    const float t = layoutMetricsFor (view()).getLineThickness();
    const float cy = origin.y + static_cast<float> (view().getHeight()) / 2.0f;
    auto probe = [&] (const juce::Image& image, float dx)
    { return uitest::argbAt (image, static_cast<int> ((origin.x + dx) * scale), static_cast<int> (cy * scale)); };

    // At x position 0 the handle's centre is half a diameter (6 t) from the left edge: the core
    // (radius 5.4 t) reaches from 0.6 t to 11.4 t, the ring ends at 12 t.
    auto picture = uitest::snapshot (*pad, "xy-pad-left-edge", scale);
    EXPECT_TRUE (uitest::looksLike (probe (picture, 1.2f * t), palette::accentBlue, 3));
    EXPECT_TRUE (uitest::looksLike (probe (picture, 10.8f * t), palette::accentBlue, 3));
    const auto ground = probe (picture, 13.0f * t);
    EXPECT_FALSE (uitest::looksLike (ground, palette::accentBlue, 0x20)) << std::hex << ground;

    // Hovered: 14 line thicknesses, centred at 7 t; its core reaches 13.3 t.
    view().mouseEnter (uitest::mouseEvent (view(), { 1.0f, 1.0f }));
    EXPECT_TRUE (view().dirty.load());
    pad->refresh();
    picture = uitest::snapshot (*pad, "xy-pad-left-edge-hovered", scale);
    EXPECT_TRUE (uitest::looksLike (probe (picture, 12.8f * t), palette::accentBlue, 3))
        << std::hex << probe (picture, 12.8f * t);
}
} // namespace

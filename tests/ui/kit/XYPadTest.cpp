/*
 * Tests the XY pad containers: the plain pad the builder makes for xyControl, the hold pad and the
 * MIDI pad. Each fixture sets starting values for Tune (x) and Balance (y), flushes them with
 * copyState and clears the undo history, then attaches the container to the parameter state and
 * lays it out in a MetricsHost. Tests drive the view's mouse handlers directly or through the
 * uitest click and drag helpers, then read plain values, undo steps, delegate calls and snapshot
 * pixels. A parameterised suite runs the same press, undo and right-click checks over all three
 * factory codes, whose flags and release behaviour differ.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/containers/ValdrixXYControlContainer.h"
#include "ui/containers/XYControlContainer.h"
#include "ui/containers/XYMidiContainer.h"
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
        // The first extra slot becomes the y axis; with no extra the builder throws.
        auto built = builder.createContainer (processor.slot (tune), "Pad", ContainerType::xyControl,
                                              { processor.slot (balance) }, {}, {});
        // The fixture keeps the concrete type to reach getView; a failed cast leaves pad null and
        // the next assertion stops the test.
        pad.reset (dynamic_cast<XYPadContainer*> (built.release()));
        ASSERT_NE (pad, nullptr);

        // 60 Hz is halfway along 20..100 and 0.5 is three quarters along -1..1, so the view should
        // start at positions 0.5 and 0.75.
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
        // Flushing into the tree and then clearing history keeps these writes from becoming an
        // undo step the test could undo.
        processor.parameterState.copyState();
        processor.undoManager.clearUndoHistory();
    }

    XYControlView& view() { return pad->getView(); }
    float x() { return uitest::plainValue (processor, "Tune"); }
    float y() { return uitest::plainValue (processor, "Balance"); }
    // Fractions of the view's size, measured from its top-left, so fy = 0 is the top edge where y
    // is at its maximum.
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
    // The container asks to be refreshed, which is where the view's dirty flag is cleared.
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

    // A pad needs both axes: without the y slot the builder throws std::out_of_range.
    EXPECT_THROW (builder.createContainer (processor.slot (tune), "Pad", ContainerType::xyControl, {}, {}, {}),
                  std::out_of_range);
}

TEST_F (XYPad, APressAtTheTopLeftGivesMinimumAndMaximumAndTheReleaseReturnsBothToTheirMinima)
{
    // The top-left gives x its minimum 20 and y its maximum 1, because y grows upward.
    view().mouseDown (uitest::mouseEvent (view(), corner (0, 0)));
    EXPECT_FLOAT_EQ (x(), 20.0f);
    EXPECT_FLOAT_EQ (y(), 1.0f);

    // Beyond the edges both hold at the clamped ends.
    view().mouseDrag (uitest::mouseEvent (view(), { -50.0f, 500.0f }));
    // Dragged beyond the bottom-left, both stay at their clamped ends.
    EXPECT_FLOAT_EQ (x(), 20.0f);
    EXPECT_FLOAT_EQ (y(), -1.0f);
    view().mouseDrag (uitest::mouseEvent (view(), { 900.0f, -40.0f }));
    EXPECT_FLOAT_EQ (x(), 100.0f);
    EXPECT_FLOAT_EQ (y(), 1.0f);

    view().mouseUp (uitest::mouseEvent (view(), { 900.0f, -40.0f }));
    // This pad does not keep values: release sends both back to their minima, whatever the drag
    // left.
    EXPECT_FLOAT_EQ (x(), 20.0f);
    EXPECT_FLOAT_EQ (y(), -1.0f);
    EXPECT_FALSE (view().dragging);
}

TEST_F (XYPad, OneDragIsOneUndoStep)
{
    uitest::OnDesktop window (host);
    // The drag's values and the reset on release form one undo step.
    uitest::drag (view(), corner (0.5f, 0.5f), corner (0.8f, 0.1f));
    processor.parameterState.copyState();

    EXPECT_FLOAT_EQ (x(), 20.0f) << "released: back to the minima";
    EXPECT_FLOAT_EQ (y(), -1.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.undoManager.canUndo());
    // One undo restores the values set in SetUp, not the minima the release wrote.
    EXPECT_FLOAT_EQ (x(), 60.0f);
    EXPECT_FLOAT_EQ (y(), 0.5f);
}

TEST_F (XYPad, ARightClickHandsOverXThenYAndChangesNothing)
{
    uitest::OnDesktop window (host);
    // A right click and a right drag make two delegate calls and write nothing.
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
    // Tune has no display range in its description.
    EXPECT_FALSE (descriptions[0].hasDisplayRange);

    // A left click hands nothing over.
    uitest::click (view(), corner (0.5f, 0.5f));
    // The left click adds no delegate call; the count stays at the two right clicks.
    EXPECT_EQ (delegate.calls.size(), 2u);
}

TEST_F (XYPad, ChangesFromAnyThreadMoveThePositionAndMarkTheViewDirty)
{
    // Cleared first so the check shows the change itself sets it.
    view().dirty = false;
    // Written and joined on another thread; the position and dirty flag are atomics updated by the
    // change callback, so both are visible once the thread has joined.
    std::thread automation ([this] { uitest::setPlainValue (processor, "Tune", 100.0f); });
    automation.join();
    // Tune at 100, the top of its range, is position 1.
    EXPECT_FLOAT_EQ (view().xPosition.load(), 1.0f);
    EXPECT_TRUE (view().dirty.load());
    // refresh clears dirty.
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
    // Mode as x and Enabled as y test values snapped to whole numbers and to on or off.
    auto built = builder.createContainer (processor.slot (mode), "", ContainerType::xyControl,
                                          { processor.slot (enabled) }, {}, {});
    auto& pad = dynamic_cast<XYPadContainer&> (*built);
    // Sized directly, without a host, so the fractions of the press are exact: (70, 30) is 0.7
    // across and 0.7 up.
    pad.getView().setSize (100, 100);
    pad.attach (processor.parameterState);

    auto& v = pad.getView();
    v.mouseDown (uitest::mouseEvent (v, { 70.0f, 30.0f }));
    // The pressed values come out snapped to legal values: Mode 2 and Enabled 1.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 2.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Enabled"), 1.0f);
    v.mouseUp (uitest::mouseEvent (v, { 70.0f, 30.0f }));
    // Release resets both to their minima, still legal values.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mode"), 0.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Enabled"), 0.0f);
}

// A pad whose parameters the tree lacks, or with a display value as an axis, does nothing it
// cannot: no crash on attach, press, paint or right click.
TEST (XYPadKinds, UnboundAxesAreHarmless)
{
    uitest::KitTestProcessor processor;
    // A parameter named NotInTheTree that the processor's tree has no entry for, used as the y
    // axis.
    Parameter stranger (99, "NotInTheTree", 0.0f, 1.0f, 0.0f, {}, 1.0f);
    ContainerBuilder builder;
    // The x axis is the scope slot, the display value the comment above describes.
    auto built = builder.createContainer (processor.slot (scope), "", ContainerType::xyControl, { &stranger }, {}, {});
    auto& pad = dynamic_cast<XYPadContainer&> (*built);
    uitest::RecordingDelegate delegate;
    pad.delegate = &delegate;
    uitest::MetricsHost host;
    // Laid out before attach so the press and paint run on a sized view.
    host.hold (pad, { 0, 0, 100, 100 });
    pad.attach (processor.parameterState);

    auto& v = pad.getView();
    v.mouseDown (uitest::mouseEvent (v, { 10.0f, 10.0f }));
    v.mouseUp (uitest::mouseEvent (v, { 10.0f, 10.0f }));
    uitest::snapshot (pad, "xy-unbound");
    // A right press sent to the container itself rather than to the view.
    pad.containerMouseDown (uitest::rightPress (pad, { 50.0f, 50.0f }));

    ASSERT_EQ (delegate.calls.size(), 1u);
    // Only the stranger is described: the scope axis contributes no description.
    ASSERT_EQ (delegate.calls[0].size(), 1u) << "only the axis that has a parameter";
    EXPECT_EQ (delegate.calls[0][0].displayName, "NOT IN THE TREE");
}

TEST_F (XYPad, DrawsFillsAndHandleOnlyWhilePressed)
{
    const auto origin = view().getPosition();
    const int w = view().getWidth();
    const int h = view().getHeight();
    // A quarter of the width in from the left, halfway down.
    const juce::Point<int> inside = origin + juce::Point<int> (w / 4, h / 2);

    auto idle = uitest::snapshot (*pad, "xy-pad-idle");
    // Idle, this pad shows fills and handle only while dragging, so inside the outline is
    // transparent.
    EXPECT_EQ (uitest::argbAt (idle, inside.x, inside.y) >> 24, 0u) << "nothing but the outline";
    const auto edge = uitest::argbAt (idle, origin.x, inside.y);
    // The low 24 bits are the colour: the left edge is white with alpha above 0x80.
    EXPECT_EQ (edge & 0xffffffu, 0xffffffu) << "the white outline on the left edge";
    EXPECT_GT (edge >> 24, 0x80u);

    // Pressed at x 0.75, y 0.25: the accent at 0.7 x 0.75 under white at 0.7 x 0.25.
    view().mouseDown (uitest::mouseEvent (view(), corner (0.75f, 0.75f)));
    // Pressed at corner (0.75, 0.75), which is x 0.75 and y 0.25 because y counts from the bottom.
    auto pressed = uitest::snapshot (*pad, "xy-pad-pressed");
    // The expected pixel paints the same two fills in the same order into a cleared 1 by 1 image,
    // so blending matches the pad's to within 3 per channel.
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
    // Handle sizes are multiples of the layout's line thickness.
    const float t = layoutMetricsFor (view()).getLineThickness();
    // The core is accent blue at the centre and still at 4.5 t from it.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (pressed, centre.x, centre.y), palette::accentBlue, 3));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (pressed, centre.x + static_cast<int> (4.5f * t), centre.y),
                                    palette::accentBlue, 3));
    juce::uint32 whitest = 0;
    // Scans 5 t to 6.5 t for the highest lowest byte, which lies where the ring is whitest.
    for (int dx = static_cast<int> (5.0f * t); dx <= static_cast<int> (6.5f * t); ++dx)
        whitest = std::max (whitest, uitest::argbAt (pressed, centre.x + dx, centre.y) & 0xffu);
    EXPECT_GT (whitest, 0xe0u) << "the ring is white";
    // At 7.5 t the handle has ended and the fills show again.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (pressed, centre.x + static_cast<int> (7.5f * t), centre.y),
                                    uitest::argbAt (expected, 0, 0), 3));

    view().mouseUp (uitest::mouseEvent (view(), corner (0.75f, 0.75f)));
    auto released = uitest::snapshot (*pad, "xy-pad-released");
    // Released, fills and handle disappear again.
    EXPECT_EQ (uitest::argbAt (released, inside.x, inside.y) >> 24, 0u);
    EXPECT_EQ (uitest::argbAt (released, centre.x, centre.y) >> 24, 0u);
}

TEST_F (XYPad, TheHandleStaysInsideAndGrowsWhileHovered)
{
    // Shows the handle at rest so it can be probed without a press; x 0 puts it against the left
    // edge.
    view().showOnlyWhileDragging = false;
    setBoth (20.0f, 0.0f);
    pad->refresh();

    // Probed at twice the size, so that a pixel is half a pixel of the pad.
    const float scale = 2.0f;
    const auto origin = view().getPosition().toFloat();
    const float t = layoutMetricsFor (view()).getLineThickness();
    const float cy = origin.y + static_cast<float> (view().getHeight()) / 2.0f;
    // Converts an offset from the view's left edge into doubled snapshot pixels on the view's
    // middle row.
    auto probe = [&] (const juce::Image& image, float dx)
    { return uitest::argbAt (image, static_cast<int> ((origin.x + dx) * scale), static_cast<int> (cy * scale)); };

    // At x position 0 the handle's centre is half a diameter (6 t) from the left edge: the core
    // (radius 5.4 t) reaches from 0.6 t to 11.4 t, the ring ends at 12 t.
    auto picture = uitest::snapshot (*pad, "xy-pad-left-edge", scale);
    EXPECT_TRUE (uitest::looksLike (probe (picture, 1.2f * t), palette::accentBlue, 3));
    EXPECT_TRUE (uitest::looksLike (probe (picture, 10.8f * t), palette::accentBlue, 3));
    const auto ground = probe (picture, 13.0f * t);
    // Past the ring's end at 12 t the pixel is no longer accent blue.
    EXPECT_FALSE (uitest::looksLike (ground, palette::accentBlue, 0x20)) << std::hex << ground;

    // Hovered: 14 line thicknesses, centred at 7 t; its core reaches 13.3 t.
    view().mouseEnter (uitest::mouseEvent (view(), { 1.0f, 1.0f }));
    EXPECT_TRUE (view().dirty.load());
    pad->refresh();
    picture = uitest::snapshot (*pad, "xy-pad-left-edge-hovered", scale);
    // 12.8 t lies inside the hovered core but beyond where the unhovered ring ended.
    EXPECT_TRUE (uitest::looksLike (probe (picture, 12.8f * t), palette::accentBlue, 3))
        << std::hex << probe (picture, 12.8f * t);
}
//==============================================================================
// The three pads the factory builds: x "Tune", y "Balance", and for code 9 the hold "Hold".
struct PadKind
{
    // The container type code the builder is asked for.
    int code;
    bool latching, showOnlyWhileDragging, backgroundFill, showHandle;
    /** Whether a release leaves x and y where the drag left them. */
    bool keepsValues;
};

class XYPadKind : public ::testing::TestWithParam<PadKind>
{
protected:
    void SetUp() override
    {
        // Every kind is given the same three extra slots, so differences come from the code alone.
        pad = builder.createContainer (processor.slot (tune), "Pad", GetParam().code,
                                       { processor.slot (balance), processor.slot (hold) }, {}, {});
        ASSERT_NE (pad, nullptr);
        // For every code the view is the container's second child.
        view = dynamic_cast<XYControlView*> (pad->getChildComponent (1));
        ASSERT_NE (view, nullptr);

        uitest::setPlainValue (processor, "Tune", 60.0f);
        uitest::setPlainValue (processor, "Balance", 0.5f);
        processor.parameterState.copyState();
        // Set, flushed and cleared before attach, so the view starts from these values and no step
        // is undoable.
        processor.undoManager.clearUndoHistory();

        pad->delegate = &delegate;
        pad->attach (processor.parameterState);
        host.hold (*pad, { 0, 0, 240, 180 });
        pad->refresh();
    }

    juce::Point<float> at (float fx, float fy)
    {
        return { fx * static_cast<float> (view->getWidth()), fy * static_cast<float> (view->getHeight()) };
    }
    float x() { return uitest::plainValue (processor, "Tune"); }
    float y() { return uitest::plainValue (processor, "Balance"); }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> pad;
    XYControlView* view = nullptr;
};

TEST_P (XYPadKind, BuiltWithItsFlags)
{
    const auto kind = GetParam();
    EXPECT_EQ (view->latching, kind.latching);
    EXPECT_EQ (view->showOnlyWhileDragging, kind.showOnlyWhileDragging);
    EXPECT_EQ (view->backgroundFill, kind.backgroundFill);
    EXPECT_EQ (view->showHandle, kind.showHandle);
    EXPECT_TRUE (pad->needsRefresh());
    EXPECT_EQ (pad->getParameter(), processor.slot (tune));
    EXPECT_EQ (view->xParameter, processor.slot (tune));
    EXPECT_EQ (view->yParameter, processor.slot (balance));
}

TEST_P (XYPadKind, APressAtTheTopLeftGivesMinimumAndMaximum)
{
    view->mouseDown (uitest::mouseEvent (*view, at (0, 0)));
    EXPECT_FLOAT_EQ (x(), 20.0f);
    EXPECT_FLOAT_EQ (y(), 1.0f);

    view->mouseUp (uitest::mouseEvent (*view, at (0, 0)));
    EXPECT_FLOAT_EQ (x(), 20.0f);
    // Kinds that keep values leave y at 1 after release; the plain pad resets it to -1.
    EXPECT_FLOAT_EQ (y(), GetParam().keepsValues ? 1.0f : -1.0f);
}

TEST_P (XYPadKind, OneDragThenUndoRestoresBothValues)
{
    uitest::OnDesktop window (host);
    uitest::drag (*view, at (0.5f, 0.5f), at (0.9f, 0.2f));
    processor.parameterState.copyState();
    // The drag must have moved x before undo means anything.
    ASSERT_NE (x(), 60.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the whole drag is one step";
    EXPECT_FLOAT_EQ (x(), 60.0f);
    EXPECT_FLOAT_EQ (y(), 0.5f);
    // Hold stays at 0 after the undo.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Hold"), 0.0f);
}

TEST_P (XYPadKind, ARightClickHandsOverExactlyXThenY)
{
    uitest::OnDesktop window (host);
    // A right click hands over x then y and writes nothing, not even Hold.
    uitest::click (*view, at (0.3f, 0.3f), juce::ModifierKeys::rightButtonModifier);
    processor.parameterState.copyState();

    EXPECT_FLOAT_EQ (x(), 60.0f);
    EXPECT_FLOAT_EQ (y(), 0.5f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Hold"), 0.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "TUNE");
    EXPECT_EQ (delegate.calls[0][0].parameter, processor.slot (tune));
    EXPECT_EQ (delegate.calls[0][1].displayName, "BALANCE");
    EXPECT_EQ (delegate.calls[0][1].parameter, processor.slot (balance));
}

// Plain pad, hold pad and MIDI pad, with the flags each should have; the test names use the
// numeric code.
INSTANTIATE_TEST_SUITE_P (Codes, XYPadKind,
                          ::testing::Values (PadKind { ContainerType::xyControl, false, true, true, true, false },
                                             PadKind { ContainerType::valdrixXYControl, false, true, true, false, true },
                                             PadKind { ContainerType::xyMidi, true, false, false, true, true }),
                          [] (const auto& info) { return "Code" + std::to_string (info.param.code); });

//==============================================================================
TEST (XYMidiPad, ShowsWhereTheValuesStandAndTwoDragsAreTwoSteps)
{
    uitest::KitTestProcessor processor;
    // Built directly rather than through the builder, from the two axis parameters.
    XYMidiContainer pad (dynamic_cast<Parameter*> (processor.slot (tune)),
                         dynamic_cast<Parameter*> (processor.slot (balance)), "Midi pad");
    // 40 Hz is a quarter along 20..100.
    uitest::setPlainValue (processor, "Tune", 40.0f);   // x 0.25
    uitest::setPlainValue (processor, "Balance", 0.5f); // y 0.75
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();
    pad.attach (processor.parameterState);
    uitest::MetricsHost host;
    host.hold (pad, { 0, 0, 240, 180 });
    pad.refresh();

    auto& view = pad.getView();
    const auto origin = view.getPosition();
    // fy counts up from the bottom, so it is flipped into a pixel row from the top.
    auto centreOf = [&view, origin] (float fx, float fy)
    {
        return origin + juce::Point<int> (static_cast<int> (fx * static_cast<float> (view.getWidth())),
                                          static_cast<int> ((1.0f - fy) * static_cast<float> (view.getHeight())));
    };

    // At rest: the handle at the values' position and the faint crosshair through it, no fills.
    auto picture = uitest::snapshot (pad, "xy-midi-pad-rest");
    // At rest the handle sits where the values stand: x 0.25, y 0.75.
    const auto handle = centreOf (0.25f, 0.75f);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, handle.x, handle.y), palette::accentBlue, 3));
    // The crosshair, one line thickness wide: white at alpha 0x4c where it covers whole pixels.
    const auto fine = uitest::snapshot (pad, "xy-midi-pad-rest-x2", 2.0f);
    juce::uint32 crossing = 0;
    for (int dx = -3; dx <= 3; ++dx)
        crossing = std::max (crossing, uitest::argbAt (fine, 2 * handle.x + dx, 2 * (origin.y + view.getHeight() - 10)));
    EXPECT_TRUE (uitest::looksLike (crossing, 0x4cffffffu, 2)) << std::hex << crossing;
    // Far from the crosshair the pad is transparent: no fills at rest.
    EXPECT_EQ (uitest::argbAt (picture, origin.x + view.getWidth() - 20, origin.y + view.getHeight() - 10) >> 24, 0u);

    // Automation moves the handle at the next refresh.
    uitest::setPlainValue (processor, "Tune", 80.0f);
    processor.parameterState.copyState();
    pad.refresh();
    picture = uitest::snapshot (pad, "xy-midi-pad-automated");
    const auto moved = centreOf (0.75f, 0.75f);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, moved.x, moved.y), palette::accentBlue, 3));

    uitest::OnDesktop window (host);
    // Two separate drags, each flushed, make two undo steps.
    uitest::drag (view, { 10.0f, 10.0f }, { 30.0f, 40.0f });
    processor.parameterState.copyState();
    const float firstX = uitest::plainValue (processor, "Tune");
    uitest::drag (view, { 100.0f, 100.0f }, { 120.0f, 110.0f });
    processor.parameterState.copyState();
    EXPECT_NE (uitest::plainValue (processor, "Tune"), firstX);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Tune"), firstX);
    ASSERT_TRUE (processor.undoManager.undo());
    // The second undo goes back to 80, the value before the first drag.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Tune"), 80.0f);
}

//==============================================================================
class HoldPad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built directly with the hold parameter as a third axis.
        pad = std::make_unique<ValdrixXYControlContainer> (dynamic_cast<Parameter*> (processor.slot (tune)),
                                                           dynamic_cast<Parameter*> (processor.slot (balance)),
                                                           dynamic_cast<Parameter*> (processor.slot (hold)), "Hold pad");
        pad->attach (processor.parameterState);
        host.hold (*pad, { 0, 0, 300, 220 });
        pad->refresh();
    }

    ValdrixXYControlView& view() { return pad->getView(); }
    float holdValue() { return uitest::plainValue (processor, "Hold"); }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    std::unique_ptr<ValdrixXYControlContainer> pad;
};

TEST_F (HoldPad, HoldIsOneWhilePressedAndTheReadoutFollowsY)
{
    EXPECT_FLOAT_EQ (holdValue(), 0.0f);
    auto& v = view();
    const float h = static_cast<float> (v.getHeight());

    // Pressing sets Hold to 1 at once; at the top edge the readout shows 2000ms.
    v.mouseDown (uitest::mouseEvent (v, { 20.0f, 0.0f }));
    EXPECT_FLOAT_EQ (holdValue(), 1.0f);
    uitest::snapshot (*pad, "xy-hold-pad-top");
    EXPECT_EQ (v.timeLabel.getText(), "2000ms");

    v.mouseDrag (uitest::mouseEvent (v, { 20.0f, h }));
    uitest::snapshot (*pad, "xy-hold-pad-bottom");
    // At the bottom edge the readout shows 50ms.
    EXPECT_EQ (v.timeLabel.getText(), "50ms");

    v.mouseUp (uitest::mouseEvent (v, { 20.0f, h }));
    EXPECT_FLOAT_EQ (holdValue(), 0.0f);
    // Unlike the plain pad, release keeps the drag's values: y stays at -1.
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Balance"), -1.0f) << "x and y keep the drag's values";
    uitest::snapshot (*pad, "xy-hold-pad-released");
    // The readout is cleared on release.
    EXPECT_TRUE (v.timeLabel.getText().isEmpty());

    // A change of the hold parameter from elsewhere marks the view dirty.
    v.dirty = false;
    uitest::setPlainValue (processor, "Hold", 1.0f);
    EXPECT_TRUE (v.dirty.load());
}

TEST_F (HoldPad, DrawsTheSquareTheRingTheBoxAndTheCurve)
{
    // Laid out larger so that band and box positions fall on distinct pixels.
    host.hold (*pad, { 0, 0, 440, 400 });
    auto& v = view();
    const auto origin = v.getPosition().toFloat();
    const float w = static_cast<float> (v.getWidth());
    const float h = static_cast<float> (v.getHeight());
    // A point of the ring's 100 by 100 design box, which is h high and centred horizontally.
    auto design = [&] (float ux, float uy)
    { return (origin + juce::Point<float> ((w - h) / 2.0f + 0.01f * h * ux, 0.01f * h * uy)).toInt(); };
    auto at = [] (const juce::Image& image, juce::Point<int> p) { return uitest::argbAt (image, p.x, p.y); };
    const auto middle = design (50.0f, 50.0f);

    // At rest: the white square of side h / 3.6 in the middle, the ring in the accent colour
    // with its hole, nothing else.
    auto rest = uitest::snapshot (*pad, "xy-hold-pad-rest");
    EXPECT_EQ (at (rest, middle), 0xffffffffu);
    // The rest square's half side is h / 7.2, so the first pixel column past it is outside; the
    // pressed square's half side h / 6.8 covers it.
    const auto besideRestSquare = juce::Point<int> (static_cast<int> (std::ceil (origin.x + w / 2.0f + h / 7.2f)), middle.y);
    EXPECT_EQ (at (rest, besideRestSquare) >> 24, 0u);
    EXPECT_EQ (at (rest, design (45.0f, 12.0f)), palette::accentBlue) << "the thick band at the top";
    EXPECT_EQ (at (rest, design (10.0f, 50.0f)), palette::accentBlue) << "the band on the left";
    EXPECT_EQ (at (rest, design (89.0f, 50.0f)), palette::accentBlue) << "the thin band on the right";
    // Inside the ring's hole nothing is drawn.
    EXPECT_EQ (at (rest, design (50.0f, 28.0f)) >> 24, 0u) << "the hole";
    EXPECT_TRUE (v.timeLabel.getText().isEmpty());

    // Held, pressed in the middle: the larger square (h / 3.4), the fills, the box and its
    // straight diagonal at x 0.5.
    v.mouseDown (uitest::mouseEvent (v, { w / 2.0f, h / 2.0f }));
    auto held = uitest::snapshot (*pad, "xy-hold-pad-held");
    EXPECT_EQ (at (held, besideRestSquare), 0xffffffffu) << "the square grew";
    // Box and label sizes are fractions of the view: box 0.16 w wide, margin 0.015 w, label 0.1 h
    // high.
    const float boxWidth = 0.16f * w;
    const float edge = 0.015f * w;
    const float labelHeight = 0.1f * h;
    // The middle of the box's diagonal; a pixel 0.2 box widths to its right must not be white, so
    // the diagonal is a line, not a fill.
    const juce::Point<int> diagonal (static_cast<int> (origin.x + edge + 0.5f * boxWidth),
                                     static_cast<int> (origin.y + h - labelHeight + 0.5f * labelHeight - edge));
    EXPECT_TRUE (uitest::looksLike (at (held, diagonal), 0xffffffffu, 0x30)) << std::hex << at (held, diagonal);
    const juce::Point<int> belowDiagonal (diagonal.x + static_cast<int> (0.2f * boxWidth), diagonal.y);
    EXPECT_FALSE (uitest::looksLike (at (held, belowDiagonal), 0xffffffffu, 0x30)) << "a straight line, not a fill";

    // A quarter turn of progress shows only the ring's quarter from twelve to three o'clock.
    v.progress = 0.25f;
    v.mouseUp (uitest::mouseEvent (v, { w / 2.0f, h / 2.0f }));
    auto quarter = uitest::snapshot (*pad, "xy-hold-pad-quarter");
    EXPECT_EQ (at (quarter, design (89.0f, 45.0f)), palette::accentBlue);
    EXPECT_EQ (at (quarter, design (10.0f, 50.0f)) >> 24, 0u);
    EXPECT_EQ (at (quarter, design (45.0f, 12.0f)) >> 24, 0u);

    // Dimmed: square and ring at alpha 0x66.
    v.progress = -1.0f;
    pad->setDimmed (true);
    auto dim = uitest::snapshot (*pad, "xy-hold-pad-dimmed");
    // Dimmed, the white square has alpha 0x66.
    EXPECT_EQ (at (dim, middle), 0x66ffffffu);
    EXPECT_TRUE (uitest::looksLike (at (dim, design (10.0f, 50.0f)),
                                    palette::dimmed (juce::Colour (palette::accentBlue)).getARGB(), 3));
}

TEST_F (HoldPad, RefreshRepaintsWhenDirtyAndAlwaysWhilePulsing)
{
    auto& v = view();
    v.dirty = false;
    // frameCounter counts the view's repaints done by refresh.
    const int frames = v.frameCounter;
    pad->refresh();
    // Not dirty: refresh draws nothing.
    EXPECT_EQ (v.frameCounter, frames);
    v.dirty = true;
    pad->refresh();
    // Dirty: one repaint, which also clears the flag.
    EXPECT_EQ (v.frameCounter, frames + 1);

    v.pulsing = true;
    pad->refresh();
    pad->refresh();
    // While pulsing, each refresh repaints even though dirty is clear, giving two more.
    EXPECT_EQ (v.frameCounter, frames + 3);
    uitest::snapshot (*pad, "xy-hold-pad-pulsing");
}
} // namespace

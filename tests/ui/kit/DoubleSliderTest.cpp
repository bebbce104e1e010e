/*
 * Exercises a double slider built over the "Cutoff" and "HighCutoff" parameters. It checks where
 * the two handles sit on a pitch scale, the three segment colours and the readouts. It also checks
 * how a press picks or moves handles, how a drag groups into undo steps, and how the slider
 * behaves with no parameter tree behind it. The fixture builds and attaches the container and
 * gives it a 300 by 70 area. Each test then writes plain values through the processor and
 * refreshes, so the view takes them before pixels, positions or texts are read. The mouse helpers
 * address the bar by a 0 to 1 fraction of its width.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/dsp/Conversions.h"
#include "ui/containers/DoubleSliderContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
using namespace uitest::KitTestIds;

// "Cutoff" and "HighCutoff" both span 20 to 20000 Hz: three decades across the bar.
class DoubleSlider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starting from an empty history means each test's undo and canUndo checks see only the
        // steps that test makes.
        processor.undoManager.clearUndoHistory();
        // "Cutoff" is the main slot and "HighCutoff" the one extra parameter; the empty option and
        // value lists mean no descriptor colours, so the default segment colours apply.
        container = builder.createContainer (processor.slot (cutoff), "Range", ContainerType::doubleSlider,
                                             { processor.slot (highCutoff) }, {}, {});
        ASSERT_NE (container, nullptr);
        slider = dynamic_cast<DoubleSliderContainer*> (container.get());
        ASSERT_NE (slider, nullptr);
        slider->delegate = &delegate;
        slider->attach (processor.parameterState);
        // Gives the slider a 300 by 70 area before the refresh that brings the view up to date
        // with the attached parameters.
        host.hold (*slider, { 0, 0, 300, 70 });
        slider->refresh();
    }

    float value (const char* id) { return uitest::plainValue (processor, id); }
    void set (const char* id, float hertz)
    {
        // Refreshes after every write so positions, readouts and the picture reflect the new value
        // before a test inspects them.
        uitest::setPlainValue (processor, id, hertz);
        slider->refresh();
    }
    DoubleSliderView& view() { return slider->getView(); }
    float width() { return static_cast<float> (view().getWidth()); }

    // A frequency at a position of the 20 to 20000 Hz pitch scale.
    static float atPosition (float position)
    {
        // Note numbers are linear in the logarithm of frequency, so this scale is even in pitch:
        // 200 Hz, one decade above 20, lands at 1/3, and atPosition (0.5) gives about 632 Hz, the
        // geometric mean of 20 and 20000.
        const float lo = hzToMidiNote (20.0f), hi = hzToMidiNote (20000.0f);
        return midiNoteToHz (lo + (hi - lo) * position);
    }

    // Positions are fractions of the view's width; y stays at 10 pixels for press, drag and
    // release alike.
    void press (float position) { view().mouseDown (uitest::mouseEvent (view(), { position * width(), 10.0f })); }
    void dragTo (float position) { view().mouseDrag (uitest::mouseEvent (view(), { position * width(), 10.0f })); }
    void release (float position) { view().mouseUp (uitest::mouseEvent (view(), { position * width(), 10.0f })); }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> container;
    DoubleSliderContainer* slider = nullptr;
};

TEST_F (DoubleSlider, HandlesSitOnThePitchScaleAndTheBarShowsThreeSegments)
{
    // 200 and 2000 Hz lie one and two decades above 20 Hz, so on the three-decade scale the
    // handles land at 1/3 and 2/3.
    set ("Cutoff", 200.0f);
    set ("HighCutoff", 2000.0f);
    EXPECT_NEAR (view().lowPosition.load(), 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR (view().highPosition.load(), 2.0f / 3.0f, 1e-4f);

    const auto picture = uitest::snapshot (*slider, "double-slider-200-2000");
    const auto bar = view().getBounds();
    const int y = bar.getY() + 3; // above the handles and the corner texts
    // Sampling the middle of each third keeps each pixel clear of the handles at 1/3 and 2/3; the
    // three expected values are the default segment colours that DoubleSliderColours also checks.
    const int third = bar.getWidth() / 3;
    EXPECT_EQ (uitest::argbAt (picture, bar.getX() + third / 2, y), 0xff54bd61u);
    EXPECT_EQ (uitest::argbAt (picture, bar.getX() + third + third / 2, y), 0xff00b8f8u);
    EXPECT_EQ (uitest::argbAt (picture, bar.getX() + 2 * third + third / 2, y), 0xffff6759u);

    // The handles are white bars in the middle 70 % of the height.
    const int middle = bar.getCentreY();
    // looksLike allows a difference of up to 0x30, so the handle's centre need not be pure white.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, bar.getX() + third, middle), 0xffffffffu, 0x30));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, bar.getX() + 2 * third, middle), 0xffffffffu, 0x30));
    EXPECT_EQ (view().getLowReadout().getText(), "200 Hz");
    EXPECT_EQ (view().getHighReadout().getText(), "2000 Hz");
}

TEST_F (DoubleSlider, ChangesFromAnotherThreadShowAtTheNextRefresh)
{
    // The write runs on another thread and is joined before the checks, so its listener has run
    // but no refresh has happened yet.
    std::thread automation ([this] { uitest::setPlainValue (processor, "HighCutoff", 200.0f); });
    automation.join();
    EXPECT_TRUE (view().dirty.load()) << "the listener marks the view";
    // The position already reads 1/3 before any refresh; only the dirty flag waits for refresh to
    // clear it.
    EXPECT_NEAR (view().highPosition.load(), 1.0f / 3.0f, 1e-4f);
    slider->refresh();
    EXPECT_FALSE (view().dirty.load());
}

TEST_F (DoubleSlider, APressBetweenTheHandlesMovesTheRangeAsOneUndoStep)
{
    set ("Cutoff", atPosition (0.3f));
    set ("HighCutoff", atPosition (0.7f));
    // Flushing the set values into the state and then clearing the history keeps the setup writes
    // out of the undo steps, so the single undo below can only take back the drag.
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();

    // 0.5 lies between the handles at 0.3 and 0.7, so the press takes both; dragging by +0.1 moves
    // them to 0.4 and 0.8.
    press (0.5f);
    EXPECT_EQ (view().getDragMode(), DoubleSliderView::dragBoth);
    dragTo (0.6f);
    release (0.6f);
    EXPECT_EQ (view().getDragMode(), DoubleSliderView::dragNone);

    // Compared as note numbers, where 0.01 is a hundredth of a semitone, so the tolerance is the
    // same anywhere on the scale.
    EXPECT_NEAR (hzToMidiNote (value ("Cutoff")), hzToMidiNote (atPosition (0.4f)), 0.01f);
    EXPECT_NEAR (hzToMidiNote (value ("HighCutoff")), hzToMidiNote (atPosition (0.8f)), 0.01f);

    // Flushed as at setup, so the dragged values are in the state before one undo takes both
    // parameters back to 0.3 and 0.7.
    processor.parameterState.copyState();
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (value ("Cutoff"), atPosition (0.3f), 0.05f);
    EXPECT_NEAR (value ("HighCutoff"), atPosition (0.7f), 0.05f);
}

TEST_F (DoubleSlider, APressPicksAHandle)
{
    set ("Cutoff", atPosition (0.3f));
    set ("HighCutoff", atPosition (0.7f));

    struct Case
    {
        float at;
        int mode;
    };
    // Within 0.05 of the low handle, outside both, and between but near one.
    for (const auto& c : { Case { 0.33f, DoubleSliderView::dragLow }, Case { 0.1f, DoubleSliderView::dragLow },
                           Case { 0.9f, DoubleSliderView::dragHigh }, Case { 0.68f, DoubleSliderView::dragHigh } })
    {
        // Pressed and released on the spot: the handle moves there.
        press (c.at);
        // Streaming c.at into the failure message names the case that failed.
        EXPECT_EQ (view().getDragMode(), c.mode) << c.at;
        release (c.at);
        // Resets the handle the previous case moved, so every case starts from 0.3 and 0.7.
        set ("Cutoff", atPosition (0.3f));
        set ("HighCutoff", atPosition (0.7f));
    }

    // Handles together: the tie goes to the high one.
    set ("Cutoff", atPosition (0.5f));
    // With both handles at 0.5, the press at 0.5 is equally near each of them.
    set ("HighCutoff", atPosition (0.5f));
    press (0.5f);
    EXPECT_EQ (view().getDragMode(), DoubleSliderView::dragHigh);
    release (0.5f);
}

TEST_F (DoubleSlider, MovingTheRangePastTheEndStopsEachHandleAtIt)
{
    set ("Cutoff", atPosition (0.3f));
    set ("HighCutoff", atPosition (0.7f));

    // From 0.5 with handles at 0.3 and 0.7, a drag to 0.8 is a shift of +0.3: the high handle
    // would pass 1.0 and is held there, while the low one reaches 0.6.
    press (0.5f);
    dragTo (0.8f); // high handle reaches 1 and stays; low keeps going
    EXPECT_NEAR (value ("HighCutoff"), 20000.0f, 0.5f);
    EXPECT_NEAR (hzToMidiNote (value ("Cutoff")), hzToMidiNote (atPosition (0.6f)), 0.01f);
    // A drag to 2.0 is a shift of +1.5, far past the end, so the low handle also stops at 1 and
    // both parameters read 20000 Hz.
    dragTo (2.0f);
    release (2.0f);
    EXPECT_NEAR (value ("Cutoff"), 20000.0f, 0.5f);
    EXPECT_NEAR (value ("HighCutoff"), 20000.0f, 0.5f);
}

TEST_F (DoubleSlider, TheLowHandleMayPassTheHighOne)
{
    set ("Cutoff", atPosition (0.3f));
    set ("HighCutoff", atPosition (0.5f));
    // 0.28 is within 0.05 of the low handle at 0.3, so the press takes the low handle alone. The
    // handle then follows the pointer to 0.8, not 0.3 + 0.52 = 0.82, passing the high handle at
    // 0.5.
    press (0.28f);
    dragTo (0.8f);
    release (0.8f);
    slider->refresh();
    EXPECT_NEAR (view().lowPosition.load(), 0.8f, 1e-3f);

    // The third segment, drawn last, covers the first from the high handle on.
    const auto picture = uitest::snapshot (*slider, "double-slider-crossed");
    const auto bar = view().getBounds();
    // 0.65 lies between the high handle at 0.5 and the low one at 0.8, and 0.2 lies left of both.
    EXPECT_EQ (uitest::argbAt (picture, bar.getX() + static_cast<int> (0.65f * width()), bar.getY() + 3), 0xffff6759u);
    EXPECT_EQ (uitest::argbAt (picture, bar.getX() + static_cast<int> (0.2f * width()), bar.getY() + 3), 0xff54bd61u);
}

TEST_F (DoubleSlider, ReadoutsAreWholeHertz)
{
    // 439.6 Hz rounds to 440 in the readout.
    set ("Cutoff", 439.6f);
    set ("HighCutoff", 20000.0f);
    uitest::snapshot (*slider, "double-slider-readouts");
    EXPECT_EQ (view().getLowReadout().getText(), "440 Hz");
    EXPECT_EQ (view().getHighReadout().getText(), "20000 Hz");
}

TEST_F (DoubleSlider, ARightPressDescribesBothAndMovesNothing)
{
    uitest::OnDesktop window (host);
    const float before = value ("Cutoff");
    // A right press at x 5 gives one delegate call describing both parameters, low first, without
    // changing a value or opening an undo step.
    uitest::click (view(), { 5.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);

    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "CUTOFF");
    EXPECT_EQ (delegate.calls[0][1].displayName, "HIGH CUTOFF");
    EXPECT_EQ (delegate.calls[0][1].parameter, processor.slot (highCutoff));
    EXPECT_EQ (value ("Cutoff"), before);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

// Reads a float's 32 bits back as an integer, the inverse of colourAsFloat.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Descriptor values are floats, so a colour travels by copying its 32 bits into one unchanged.
float colourAsFloat (juce::uint32 argb)
{
    float value = 0.0f;
    std::memcpy (&value, &argb, sizeof (value));
    return value;
}

TEST (DoubleSliderColours, DescriptorValuesReplaceOnlyTheColoursTheyGive)
{
    uitest::KitTestProcessor processor;
    ContainerBuilder builder;

    // A single value replaces only the first segment's colour; the other two keep the defaults
    // drawn in the first test.
    auto one = builder.createContainer (processor.slot (cutoff), "", ContainerType::doubleSlider,
                                        { processor.slot (highCutoff) }, {}, { colourAsFloat (0xff112233u) });
    const auto& colours = dynamic_cast<DoubleSliderContainer&> (*one).getView().segmentColours;
    EXPECT_EQ (colours[0].getARGB(), 0xff112233u);
    EXPECT_EQ (colours[1].getARGB(), 0xff00b8f8u);
    EXPECT_EQ (colours[2].getARGB(), 0xffff6759u);

    // Of four values, the first three become the segment colours, including one with alpha 0x80;
    // no fourth segment is checked.
    auto four = builder.createContainer (processor.slot (cutoff), "", ContainerType::doubleSlider,
                                         { processor.slot (highCutoff) }, {},
                                         { colourAsFloat (0xff010203u), colourAsFloat (0x80040506u),
                                           colourAsFloat (0xff070809u), colourAsFloat (0xffffffffu) });
    const auto& given = dynamic_cast<DoubleSliderContainer&> (*four).getView().segmentColours;
    EXPECT_EQ (given[0].getARGB(), 0xff010203u);
    EXPECT_EQ (given[1].getARGB(), 0x80040506u);
    EXPECT_EQ (given[2].getARGB(), 0xff070809u);
    // The float round trip keeps every bit of a colour whose alpha is 0x80.
    EXPECT_EQ (bitsOf (colourAsFloat (0x80040506u)), 0x80040506u);
}

TEST (DoubleSliderWithoutTree, DrawsAndTakesPressesBeforeAttachAndOnNoParameters)
{
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;

    // A display value where the parameters belong: both casts fail.
    ContainerBuilder builder;
    // With no parameter behind either slot, the slider must still draw, and take a press, drag and
    // release before attach, without writing anything.
    auto container = builder.createContainer (processor.slot (scope), "", ContainerType::doubleSlider,
                                              { processor.slot (scope) }, {}, {});
    ASSERT_NE (container, nullptr);
    auto& view = dynamic_cast<DoubleSliderContainer&> (*container).getView();
    host.hold (*container, { 0, 0, 200, 60 });
    uitest::snapshot (*container, "double-slider-unattached");
    view.mouseDown (uitest::mouseEvent (view, { 50.0f, 5.0f }));
    view.mouseDrag (uitest::mouseEvent (view, { 150.0f, 5.0f }));
    view.mouseUp (uitest::mouseEvent (view, { 150.0f, 5.0f }));

    // Attaching and refreshing after both casts failed leaves the low host parameter null, and the
    // slider still draws.
    container->attach (processor.parameterState);
    container->refresh();
    uitest::snapshot (*container, "double-slider-no-parameters");
    EXPECT_EQ (view.lowHostParameter, nullptr);
}
} // namespace

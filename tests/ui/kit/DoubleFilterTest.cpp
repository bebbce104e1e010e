/*
 * Tests for the double filter container, which draws a low-pass section A and a high-pass section
 * B as one response curve with a draggable handle and a readout for each. The fixture builds the
 * container on "Cutoff" with five extras, attaches it and sets starting values. It then copies the
 * state and clears undo, so later tests see an empty history. Expected curve heights come from
 * sectionMagnitude, which evaluates the two biquads directly at 44.1 kHz. Other tests check handle
 * positions from the pitch scale, press and drag picking, undo grouping, toggles, right presses
 * and which numbers of extras the builder accepts.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/dsp/Conversions.h"
#include "ui/containers/DoubleFilterContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>

namespace
{
using namespace uitest::KitTestIds;

// The bilinear low- and high-pass, written out here independently of the views and the engine.
double sectionMagnitude (bool highPass, double cutoff, double qualityDb, double frequency)
{
    // k = tan (pi * fc / 44100) is the prewarped cutoff. Q comes from decibels, so 0 dB gives 1
    // and 6 dB about 2.
    const double pi = juce::MathConstants<double>::pi;
    const double k = std::tan (pi * cutoff / 44100.0);
    const double q = std::pow (10.0, qualityDb / 20.0);
    // The transfer function is evaluated at z^-1 = e^(-j * 2 pi f / 44100).
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / 44100.0);
    const auto shape = (highPass ? 1.0 - z1 : 1.0 + z1) * (highPass ? 1.0 - z1 : 1.0 + z1);
    const auto numerator = (highPass ? 1.0 : k * k) * shape;
    const auto denominator = (1.0 + k / q + k * k) + 2.0 * (k * k - 1.0) * z1 + (1.0 - k / q + k * k) * z1 * z1;
    // At DC the low-pass gives numerator 4k^2 over denominator 4k^2, a magnitude of 1. The
    // high-pass numerator is 0 there.
    return std::abs (numerator / denominator);
}

// A is the low-pass on "Cutoff"/"Resonance"/"Enabled", B the high-pass on the "High" ones.
class DoubleFilter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The extras must come in this order: A's resonance and enable, then B's cutoff, resonance
        // and enable.
        container = builder.createContainer (processor.slot (cutoff), "", ContainerType::doubleFilter,
                                             { processor.slot (resonance), processor.slot (enabled),
                                               processor.slot (highCutoff), processor.slot (highResonance),
                                               processor.slot (highEnabled) },
                                             {}, {});
        filter = dynamic_cast<DoubleFilterContainer*> (container.get());
        ASSERT_NE (filter, nullptr);
        // The recording delegate is set before attaching, so right presses are captured in
        // delegate.calls.
        filter->delegate = &delegate;
        filter->attach (processor.parameterState);
        host.hold (*filter, { 0, 0, 444, 260 });
        set ("Enabled", 1.0f);
        set ("Cutoff", 4000.0f);
        set ("HighCutoff", 100.0f);
        // The starting values are made part of the saved state and dropped from undo. Without
        // this, the drag test's single undo would not return to 4000 Hz.
        processor.parameterState.copyState();
        processor.undoManager.clearUndoHistory();
    }

    void set (const char* id, float value)
    {
        // Each write is followed by a refresh, so the view sees the new plain value at once.
        uitest::setPlainValue (processor, id, value);
        filter->refresh();
    }
    float value (const char* id) { return uitest::plainValue (processor, id); }
    DoubleFilterView& view() { return filter->getView(); }
    // Paints, which builds the curve, the handles and the readouts.
    juce::Image paint (const juce::String& name) { return uitest::snapshot (*filter, name); }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> container;
    DoubleFilterContainer* filter = nullptr;
};

TEST_F (DoubleFilter, TheCurveIsTheProductOfTheEnabledSections)
{
    // The view is 440 pixels wide inside the 444-pixel container.
    ASSERT_EQ (view().getWidth(), 440);
    const double w = view().getWidth(), h = view().getHeight();

    struct Case
    {
        bool a, b;
    };
    for (const auto& c : { Case { true, true }, Case { false, true }, Case { true, false }, Case { false, false } })
    {
        set ("Enabled", c.a ? 1.0f : 0.0f);
        set ("HighEnabled", c.b ? 1.0f : 0.0f);
        // A gets 4000 Hz at 6 dB and B gets 100 Hz at -3 dB, passed directly. Only the enables
        // come from the parameters.
        const auto ys = uitest::columnYs (view().buildResponsePath (4000.0f, 6.0f, 100.0f, -3.0f));

        for (int column : { 0, 60, 150, 250, 330, 400, 439 })
        {
            // The x axis spans 11 octaves above 12 Hz, so column 0 is 12 Hz. Frequencies are
            // capped just below Nyquist: column 439 would be about 24 kHz and is held at 44100 /
            // 2.01, about 21.9 kHz.
            const double f = std::min (12.0 * std::pow (2.0, column * 11.0 / w), 44100.0 / 2.01);
            double level = 1.0;
            if (c.a)
                level *= sectionMagnitude (false, 4000.0, 6.0, f);
            if (c.b)
                level *= sectionMagnitude (true, 100.0, -3.0, f);
            // Levels are clamped to ±24 dB and mapped linearly from the bottom (-24) to the top
            // (+24). For example, 0 dB lands at h / 2, within half a pixel.
            const double decibels = std::max (-24.0, std::min (24.0, 20.0 * std::log10 (level)));
            EXPECT_NEAR (ys.at (column), h - h / 48.0 * (24.0 + decibels), 0.5) << c.a << c.b << " column " << column;
        }
    }
}

TEST_F (DoubleFilter, HandlesAndReadoutsFollowTheValues)
{
    set ("Cutoff", 20000.0f);
    // 24 dB is the top of the Q range.
    set ("HighResonance", 24.0f);
    const auto picture = paint ("double-filter-both");

    // 20000 Hz on 440 pixels: 440 * log2 (20000 / 12) / 11.
    EXPECT_EQ (view().getHandlePosition (true).x, 428);
    EXPECT_NEAR (view().getHandlePath (true).getBounds().getCentreX(), 428.1f, 0.1f);
    EXPECT_EQ (view().getHandlePosition (false).y, 0) << "a Q at the top of the range sits at the top edge";
    // Each readout shows the cutoff in whole hertz and the Q to one decimal.
    EXPECT_EQ (view().getAReadout().getText(), "20000 Hz\n0.0 dB");
    EXPECT_EQ (view().getBReadout().getText(), "100 Hz\n24.0 dB");
    EXPECT_EQ (view().getAReadout().findColour (juce::Label::textColourId), juce::Colours::white);

    // The handles are filled with the lighter (A) and darker (B) shades of the accent.
    const auto centre = view().getHandlePath (true).getBounds().getCentre().toInt() + view().getPosition();
    // The centre of A's handle is checked within 0x04.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, centre.x, centre.y), 0xff2ac3f9u, 0x04));
    EXPECT_EQ (view().bColour.getARGB(), 0xff0099ceu);

    // Switching A off greys its readout and removes its handle and its share of the curve.
    set ("Enabled", 0.0f);
    paint ("double-filter-a-off");
    // A disabled section's readout turns grey 0xff808080.
    EXPECT_EQ (view().getAReadout().findColour (juce::Label::textColourId), juce::Colour (0xff808080));
    EXPECT_TRUE (view().getHandlePath (true).isEmpty());
    EXPECT_FALSE (view().getHandlePath (false).isEmpty());
}

TEST_F (DoubleFilter, WithBothOffTheCurveIsFlatAndFaintAndPressesDoNothing)
{
    set ("Enabled", 0.0f);
    set ("HighEnabled", 0.0f);
    const auto picture = paint ("double-filter-both-off");
    // With both sections off, the curve is flat at mid-height for whatever values are passed, with
    // one point per column.
    const auto ys = uitest::columnYs (view().buildResponsePath (1000.0f, 0.0f, 100.0f, 0.0f));
    ASSERT_EQ (ys.size(), static_cast<size_t> (view().getWidth()));
    for (const auto& [column, y] : ys)
        ASSERT_NEAR (y, static_cast<float> (view().getHeight()) / 2.0f, 1e-3f) << column;

    // The faint gradient starts at alpha 0x66 (over the live curve's own 0x66 fill, together
    // about 0xa3); with a filter on, the fill starts opaque.
    const auto area = view().getBounds();
    // The sample is 3 pixels below the centre, just under the flat curve and inside its fill.
    const auto faint = uitest::argbAt (picture, area.getCentreX(), area.getCentreY() + 3) >> 24;
    EXPECT_GT (faint, 0x98u);
    EXPECT_LT (faint, 0xb0u);
    set ("Enabled", 1.0f);
    const auto strong = paint ("double-filter-a-on");
    EXPECT_GT (uitest::argbAt (strong, area.getCentreX(), area.getCentreY() + 3) >> 24, 0xf0u);
    set ("Enabled", 0.0f);

    // With no section enabled, a press starts no drag, and moving the mouse changes neither
    // cutoff.
    view().mouseDown (uitest::mouseEvent (view(), { 200.0f, 100.0f }));
    view().mouseDrag (uitest::mouseEvent (view(), { 300.0f, 50.0f }));
    view().mouseUp (uitest::mouseEvent (view(), { 300.0f, 50.0f }));
    EXPECT_FALSE (view().isDragging());
    EXPECT_EQ (value ("Cutoff"), 4000.0f);
    EXPECT_EQ (value ("HighCutoff"), 100.0f);
}

TEST_F (DoubleFilter, APressTakesTheNearerEnabledHandleTiesGoToB)
{
    // 440 * log2 (4100 / 12) / 11 is about 336.7, and B at 100 Hz is about 122.4. The gap is 214
    // pixels, so the midpoint is at 229.
    set ("Cutoff", 4100.0f); // 336 pixels: an even distance from B's 122
    paint ("double-filter-press");
    const auto a = view().getHandlePosition (true), b = view().getHandlePosition (false);
    ASSERT_EQ ((a.x - b.x) % 2, 0) << "the midpoint must be a pixel";
    // Both resonances are 0 dB, so both handles sit on the same row.
    ASSERT_EQ (a.y, b.y);
    const juce::Point<int> midway ((a.x + b.x) / 2, a.y);

    struct Case
    {
        juce::Point<int> at;
        bool expectA;
    };
    // Presses just off A, just off B and exactly midway. The equal-distance case must pick B.
    for (const auto& c : { Case { a + juce::Point<int> (-5, 3), true }, Case { b + juce::Point<int> (8, -2), false },
                           Case { midway, false } })
    {
        view().mouseDown (uitest::mouseEvent (view(), c.at.toFloat()));
        EXPECT_TRUE (view().isDragging());
        EXPECT_EQ (view().isDraggingA(), c.expectA) << c.at.toString();
        view().mouseUp (uitest::mouseEvent (view(), c.at.toFloat()));
        // Put everything back for the next press.
        set ("Cutoff", 4100.0f);
        set ("Resonance", 0.0f);
        set ("HighCutoff", 100.0f);
        set ("HighResonance", 0.0f);
    }

    // A disabled handle is never taken, however near.
    set ("Enabled", 0.0f);
    view().mouseDown (uitest::mouseEvent (view(), a.toFloat()));
    EXPECT_FALSE (view().isDraggingA());
    view().mouseUp (uitest::mouseEvent (view(), a.toFloat()));
}

TEST_F (DoubleFilter, ADragSetsCutoffOnThePitchScaleAndQLinearlyAsOneUndoStep)
{
    paint ("double-filter-before-drag");
    const auto a = view().getHandlePosition (true);
    const float w = static_cast<float> (view().getWidth()), h = static_cast<float> (view().getHeight());

    // The press lands exactly on A's handle, so A is dragged.
    view().mouseDown (uitest::mouseEvent (view(), a.toFloat()));
    view().mouseDrag (uitest::mouseEvent (view(), { w / 2.0f, h / 4.0f }));
    view().mouseUp (uitest::mouseEvent (view(), { w / 2.0f, h / 4.0f }));

    // x maps linearly onto the MIDI note scale from 20 Hz to 20 kHz. Half the width gives the
    // middle note, about 632 Hz, the geometric mean of the range.
    const float lo = hzToMidiNote (20.0f), hi = hzToMidiNote (20000.0f);
    EXPECT_NEAR (value ("Cutoff"), midiNoteToHz (lo + (hi - lo) * 0.5f), 0.5f);
    // Q maps linearly from -24 dB at the bottom to +24 dB at the top, using the drop row floor (h
    // / 4).
    EXPECT_NEAR (value ("Resonance"), -24.0f + 48.0f * (1.0f - std::floor (h / 4.0f) / h), 0.01f);
    EXPECT_EQ (value ("HighCutoff"), 100.0f);
    // After the drag, A's handle sits at the truncated drop point.
    EXPECT_EQ (view().getHandlePosition (true), juce::Point<int> (static_cast<int> (w / 2.0f), static_cast<int> (h / 4.0f)));

    processor.parameterState.copyState();
    // One undo restores both cutoff and resonance, so the whole drag was recorded as a single
    // step. B was left untouched by the drag.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (value ("Cutoff"), 4000.0f, 0.01f);
    EXPECT_NEAR (value ("Resonance"), 0.0f, 1e-4f);
}

TEST_F (DoubleFilter, TheTogglesSwitchTheFiltersAndARightPressDescribesBothCutoffs)
{
    // The five-extras form has toggles, labelled LP for A and HP for B.
    ASSERT_TRUE (view().hasToggles());
    EXPECT_EQ (view().getAToggle()->getButtonLookAndFeel().onText, "LP");
    EXPECT_EQ (view().getBToggle()->getButtonLookAndFeel().onText, "HP");
    filter->refresh();
    EXPECT_TRUE (view().getAToggle()->getButton().getToggleState()) << "the view refreshes its toggles";

    // The host is put on the desktop so that a real click reaches the toggle button.
    uitest::OnDesktop window (host);
    const auto toggle = view().getBToggle()->getButton().getLocalBounds().getCentre().toFloat();
    uitest::click (view().getBToggle()->getButton(), toggle);
    // Messages are pumped so the button's change reaches the parameter before it is read.
    uitest::pumpMessages();
    EXPECT_EQ (value ("HighEnabled"), 0.0f);
    filter->refresh();
    EXPECT_FALSE (view().bEnabled.load());
    EXPECT_EQ (value ("HighCutoff"), 100.0f) << "a press on a toggle moves no handle";

    // A right press on the view makes one delegate call naming both cutoffs, B's first, and moves
    // no value.
    uitest::click (view(), { 200.0f, 150.0f }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "HIGH CUTOFF");
    EXPECT_EQ (delegate.calls[0][1].displayName, "CUTOFF");
    EXPECT_EQ (value ("Cutoff"), 4000.0f);
    paint ("double-filter-b-off");
}

TEST_F (DoubleFilter, ALiveValueAddsACurveAndDimmingReachesTheView)
{
    // The live value is published as the MIDI note of 1000 Hz on the cutoff's first index.
    processor.testKernel().publish (cutoff, 0, hzToMidiNote (1000.0f));
    filter->refresh();
    paint ("double-filter-live");
    // Dimming set on the container reaches the view only through refresh.
    filter->setDimmed (true);
    filter->refresh();
    EXPECT_TRUE (view().dimmed);
    paint ("double-filter-dimmed");
}

TEST (DoubleFilterForms, ThreeOrFiveExtrasBuildTheOtherCountsNothing)
{
    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    auto* p = processor.slot (cutoff);

    // Counts 0, 1, 2, 4 and 6 give no container. Only 3 and 5 extras are accepted.
    for (size_t count : { 0u, 1u, 2u, 4u, 6u })
        EXPECT_EQ (builder.createContainer (p, "", ContainerType::doubleFilter, std::vector<ParameterBase*> (count, p), {}, {}),
                   nullptr)
            << count;

    // The short form: no toggles; both filters always take part, so handles and presses work.
    auto container = builder.createContainer (p, "", ContainerType::doubleFilter,
                                              { processor.slot (resonance), processor.slot (highCutoff),
                                                processor.slot (highResonance) },
                                              {}, {});
    ASSERT_NE (container, nullptr);
    auto& view = dynamic_cast<DoubleFilterContainer&> (*container).getView();
    EXPECT_FALSE (view.hasToggles());
    container->attach (processor.parameterState);
    host.hold (*container, { 0, 0, 300, 200 });
    container->refresh();
    uitest::snapshot (*container, "double-filter-three-parameters");
    EXPECT_FALSE (view.getHandlePath (true).isEmpty());
    EXPECT_FALSE (view.getHandlePath (false).isEmpty());

    const auto b = view.getHandlePosition (false);
    // Dragging B's handle 30 pixels to the right must raise "HighCutoff" above 5000 Hz.
    view.mouseDown (uitest::mouseEvent (view, b.toFloat()));
    view.mouseDrag (uitest::mouseEvent (view, (b + juce::Point<int> (30, 0)).toFloat()));
    view.mouseUp (uitest::mouseEvent (view, (b + juce::Point<int> (30, 0)).toFloat()));
    EXPECT_GT (uitest::plainValue (processor, "HighCutoff"), 5000.0f);
}

TEST (DoubleFilterUnattached, DrawsAndTakesPressesBeforeAttach)
{
    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    // All five extras are the scope slot's parameter. The container must paint and take a press
    // before attach, and paint again after attaching.
    auto container = builder.createContainer (processor.slot (scope), "", ContainerType::doubleFilter,
                                              std::vector<ParameterBase*> (5, processor.slot (scope)), {}, {});
    ASSERT_NE (container, nullptr);
    host.hold (*container, { 0, 0, 300, 200 });
    auto& view = dynamic_cast<DoubleFilterContainer&> (*container).getView();
    uitest::snapshot (*container, "double-filter-unattached");
    view.mouseDown (uitest::mouseEvent (view, { 20.0f, 20.0f }));
    view.mouseUp (uitest::mouseEvent (view, { 20.0f, 20.0f }));
    container->attach (processor.parameterState);
    container->refresh();
    uitest::snapshot (*container, "double-filter-no-parameters");
}
} // namespace

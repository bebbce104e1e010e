/*
 * Checks the filter pad built over a frequency parameter on x and "Resonance" on y. It verifies
 * that the drawn curve matches a low-pass magnitude computed here, that the readout and fill
 * follow the parameters, that a press and drag set both parameters in one undo step, and that a
 * live value draws a second curve. Three free functions map columns to hertz, compute the bilinear
 * low-pass magnitude at 44100 Hz and map decibels to y, so expectations are reached apart from the
 * view. The fixture's make builds, attaches and sizes a 444 by 240 pad, then clears the undo
 * history.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/dsp/Conversions.h"
#include "ui/containers/FilterContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>

namespace
{
using namespace uitest::KitTestIds;

// Written out here from the bilinear transform, independently of the views and the engine.
double lowPassMagnitude (double cutoff, double qualityDb, double frequency)
{
    const double pi = juce::MathConstants<double>::pi;
    // k is the bilinear transform's prewarped tangent at a 44100 Hz rate; the decibel quality
    // becomes a linear Q, so 0 dB is Q 1 and 12 dB about 3.98.
    const double k = std::tan (pi * cutoff / 44100.0);
    const double q = std::pow (10.0, qualityDb / 20.0);
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / 44100.0); // z^-1 on the unit circle
    const auto numerator = k * k * (1.0 + z1) * (1.0 + z1);
    // The second-order low-pass k^2 (1 + z^-1)^2 over (1 + k/Q + k^2) + 2 (k^2 - 1) z^-1 + (1 -
    // k/Q + k^2) z^-2, evaluated at the column's frequency.
    const auto denominator = (1.0 + k / q + k * k) + 2.0 * (k * k - 1.0) * z1 + (1.0 - k / q + k * k) * z1 * z1;
    return std::abs (numerator / denominator);
}

// The frequency of a column: 12 Hz at the left edge, 11 octaves across the width.
double columnHertz (int column, double width)
{
    // Column 0 is 12 Hz, and a full width would be 12 * 2^11 = 24576 Hz, which is above half of
    // 44100, so results are capped at 44100 / 2.01, about 21940.3 Hz.
    return std::min (12.0 * std::pow (2.0, column * 11.0 / width), 44100.0 / 2.01);
}

// The y a level takes in a view of height h spanning +-24 dB.
double yOfDecibels (double decibels, double h)
{
    // +24 dB maps to y 0, 0 dB to h / 2 and -24 dB to h; levels above 24 dB are held at the top,
    // while lower ones fall below h.
    return h - h / 48.0 * (24.0 + std::min (decibels, 24.0));
}

class FilterPad : public ::testing::Test
{
protected:
    void SetUp() override { make (cutoff); }

    // The x parameter is chosen per call, so a test can rebuild the pad on "HighCutoff"; the
    // history is cleared after the first refresh.
    void make (int xParameter)
    {
        container = builder.createContainer (processor.slot (xParameter), "", ContainerType::filter,
                                             { processor.slot (resonance) }, {}, {});
        pad = dynamic_cast<FilterContainer*> (container.get());
        ASSERT_NE (pad, nullptr);
        pad->delegate = &delegate;
        pad->attach (processor.parameterState);
        host.hold (*pad, { 0, 0, 444, 240 });
        pad->refresh();
        processor.undoManager.clearUndoHistory();
    }

    void set (const char* id, float value)
    {
        uitest::setPlainValue (processor, id, value);
        pad->refresh();
    }

    FilterView& view() { return pad->getView(); }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> container;
    FilterContainer* pad = nullptr;
};

TEST_F (FilterPad, TheCurveIsTheBilinearLowPassResponse)
{
    const double w = view().getWidth(), h = view().getHeight();

    for (const auto& setting : { std::pair<float, float> { 1000.0f, 0.0f }, { 200.0f, 12.0f }, { 8000.0f, -6.0f } })
    {
        // columnYs gives one y per column of the path, so the count must equal the width.
        const auto ys = uitest::columnYs (view().buildResponsePath (setting.first, setting.second));
        ASSERT_EQ (ys.size(), static_cast<size_t> (view().getWidth()));

        for (int column : { 0, 40, 150, 230, 300, 380, view().getWidth() - 1 })
        {
            const double level = lowPassMagnitude (setting.first, setting.second, columnHertz (column, w));
            // Each sampled column, the first and last included, must lie within half a pixel of
            // the computed level.
            EXPECT_NEAR (ys.at (column), yOfDecibels (20.0 * std::log10 (level), h), 0.5)
                << setting.first << " Hz, " << setting.second << " dB, column " << column;
        }
    }

    // Settings beyond what the pad shows are drawn at its limits.
    auto sameCurve = [] (const juce::Path& a, const juce::Path& b) { return uitest::columnYs (a) == uitest::columnYs (b); };
    // A cutoff below 12 Hz draws as 12, one above about 21940.3 Hz draws as that cap, and a Q
    // above 24 dB draws as 24.
    EXPECT_TRUE (sameCurve (view().buildResponsePath (5.0f, 0.0f), view().buildResponsePath (12.0f, 0.0f)));
    EXPECT_TRUE (sameCurve (view().buildResponsePath (30000.0f, 0.0f), view().buildResponsePath (21940.2988f, 0.0f)));
    EXPECT_TRUE (sameCurve (view().buildResponsePath (1000.0f, 30.0f), view().buildResponsePath (1000.0f, 24.0f)));
}

TEST_F (FilterPad, TheReadoutAndThePictureFollowTheParameters)
{
    set ("Cutoff", 1000.0f);
    set ("Resonance", 0.71f);
    const auto picture = uitest::snapshot (*pad, "filter-pad-1000hz");
    // Hertz are shown whole, and Q with two decimals, as 0.71 and -24.00 show.
    EXPECT_EQ (view().getReadout().getText(), "F: 1000Hz / Q: 0.71dB");

    // Near the left the low-pass passes at 0 dB: filled below mid-height, empty above it.
    const auto area = view().getBounds();
    const int x = area.getX() + 60;
    EXPECT_EQ (uitest::argbAt (picture, x, area.getY() + area.getHeight() / 4) >> 24, 0u);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, x, area.getY() + area.getHeight() / 2 + 6), 0xff00b8f8u, 0x20));
    // At the right the response has fallen below the pad: nothing is filled.
    EXPECT_EQ (uitest::argbAt (picture, area.getRight() - 30, area.getBottom() - 4) >> 24, 0u);

    set ("Cutoff", 20000.0f);
    set ("Resonance", -24.0f);
    uitest::snapshot (*pad, "filter-pad-20000hz");
    EXPECT_EQ (view().getReadout().getText(), "F: 20000Hz / Q: -24.00dB");
}

TEST_F (FilterPad, DraggingMovesTheCutoffInEqualPitchStepsAndKeepsItOnRelease)
{
    // An even width puts w / 2 exactly mid-pad, where a press gives 632.46 Hz, the geometric mean
    // of 20 and 20000, and 0 dB.
    ASSERT_EQ (view().getWidth() % 2, 0);
    const float w = static_cast<float> (view().getWidth()), h = static_cast<float> (view().getHeight());
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();

    view().mouseDown (uitest::mouseEvent (view(), { w / 2.0f, h / 2.0f }));
    view().mouseUp (uitest::mouseEvent (view(), { w / 2.0f, h / 2.0f }));
    EXPECT_NEAR (uitest::plainValue (processor, "Cutoff"), 632.46f, 1.0f) << "the middle of 20 to 20000 Hz";
    EXPECT_NEAR (uitest::plainValue (processor, "Resonance"), 0.0f, 0.2f);
    processor.parameterState.copyState(); // the tree's timer would take the values between presses

    view().mouseDown (uitest::mouseEvent (view(), { w / 4.0f, h / 4.0f }));
    // The drag ends right of the pad and above it, so "Cutoff" is held at 20000 Hz and "Resonance"
    // at 24 dB.
    view().mouseDrag (uitest::mouseEvent (view(), { w + 50.0f, -20.0f }));
    view().mouseUp (uitest::mouseEvent (view(), { w + 50.0f, -20.0f }));
    EXPECT_NEAR (uitest::plainValue (processor, "Cutoff"), 20000.0f, 0.05f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Resonance"), 24.0f);

    processor.parameterState.copyState();
    // One undo takes back the whole second press and drag, returning to the first press's 632 Hz.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (uitest::plainValue (processor, "Cutoff"), 632.46f, 1.0f);
}

TEST_F (FilterPad, ALiveCutoffDrawsASecondCurveUnlessDimmed)
{
    set ("Cutoff", 300.0f);
    // The live cutoff is published as a note number, so 6000 Hz goes through hzToMidiNote.
    processor.testKernel().publish (cutoff, 0, hzToMidiNote (6000.0f));
    pad->refresh();
    const auto picture = uitest::snapshot (*pad, "filter-pad-live");

    // Around 2 kHz the live curve still passes while the set one has fallen well away.
    const auto area = view().getBounds();
    // Inverts columnHertz for 2 kHz: log2 (2000 / 12) octaves out of 11 across the width.
    const int column = static_cast<int> (std::round (std::log2 (2000.0 / 12.0) * area.getWidth() / 11.0));
    const int y = area.getY() + area.getHeight() / 2 + 4;
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, area.getX() + column, y), 0x66005c7cu, 0x08));

    pad->setDimmed (true);
    const auto dimmed = uitest::snapshot (*pad, "filter-pad-live-dimmed");
    // Dimmed, the live curve is not drawn, and the pixel is fully transparent.
    EXPECT_EQ (uitest::argbAt (dimmed, area.getX() + column, y) >> 24, 0u);
    // The dimmed fill starts at alpha 0x66 just below mid-height.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (dimmed, area.getX() + 40, area.getY() + area.getHeight() / 2 + 2),
                                    0x6600b8f8u, 0x08));
}

TEST_F (FilterPad, WithoutALiveValueOnlyTheSetCurveIsDrawn)
{
    container.reset();
    // "HighCutoff" has no live value, so xLiveValue stays null and nothing is drawn at the 2 kHz
    // column.
    make (highCutoff);
    EXPECT_EQ (view().xLiveValue, nullptr);
    set ("HighCutoff", 300.0f);
    const auto picture = uitest::snapshot (*pad, "filter-pad-no-live");
    const auto area = view().getBounds();
    const int column = static_cast<int> (std::round (std::log2 (2000.0 / 12.0) * area.getWidth() / 11.0));
    EXPECT_EQ (uitest::argbAt (picture, area.getX() + column, area.getY() + area.getHeight() / 2 + 4) >> 24, 0u);
}

TEST_F (FilterPad, ARightPressDescribesCutoffThenQAndTheReadoutStripIsNotThePad)
{
    uitest::OnDesktop window (host);
    const float before = uitest::plainValue (processor, "Cutoff");
    // A right press gives one delegate call describing both parameters, cutoff first, and leaves
    // "Cutoff" as it was.
    uitest::click (view(), { 100.0f, 150.0f }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "CUTOFF");
    EXPECT_EQ (delegate.calls[0][1].displayName, "RESONANCE");
    EXPECT_EQ (uitest::plainValue (processor, "Cutoff"), before);

    // The readout's strip takes left presses itself: the pad does not move.
    const auto strip = view().getReadout().getBounds();
    uitest::click (view(), strip.getCentre().toFloat());
    EXPECT_EQ (uitest::plainValue (processor, "Cutoff"), before);
    // 20 pixels below the strip, a left click does change "Cutoff".
    uitest::click (view(), { 100.0f, static_cast<float> (strip.getBottom() + 20) });
    EXPECT_NE (uitest::plainValue (processor, "Cutoff"), before) << "below the strip the pad moves";
}

TEST (FilterPadUnattached, DrawsBeforeAttach)
{
    uitest::KitTestProcessor processor;
    // Built straight from the two parameters, with no builder and no attach; the readout shows 12
    // Hz and 0 dB, and a press and release leave it so.
    FilterContainer pad (dynamic_cast<Parameter*> (processor.slot (cutoff)),
                         dynamic_cast<Parameter*> (processor.slot (resonance)), "");
    uitest::MetricsHost host;
    host.hold (pad, { 0, 0, 200, 120 });
    uitest::snapshot (pad, "filter-pad-unattached");
    pad.getView().mouseDown (uitest::mouseEvent (pad.getView(), { 50.0f, 50.0f }));
    pad.getView().mouseUp (uitest::mouseEvent (pad.getView(), { 50.0f, 50.0f }));
    EXPECT_EQ (pad.getView().getReadout().getText(), "F: 12Hz / Q: 0.00dB");
}
} // namespace

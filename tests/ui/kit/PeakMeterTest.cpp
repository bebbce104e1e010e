#include "support/RecordingWindow.h"
#include "support/SamePixels.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/ParameterBase.h"
#include "engine/processor/KestroveProcessor.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
constexpr juce::uint32 blue = 0xff00b8f8;

/** A view 20 x 100 (outside any editor, so lines are 1 pixel) on a one- or two-value array. */
struct MeterFixture
{
    MeterFixture()
    {
        view.narrow = false;
        view.setValues (values, 2);
        view.setSize (20, 100);
    }

    /** Rows of the bar's level colour in the middle column, top to bottom. */
    std::pair<int, int> levelRows (float value)
    {
        values[0].store (value);
        view.updateLevels();
        auto image = view.createComponentSnapshot (view.getLocalBounds());
        int first = -1, last = -1;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            if (uitest::argbAt (image, 10, y) == blue)
            {
                if (first < 0)
                    first = y;
                last = y;
            }
        }

        return { first, last };
    }

    std::atomic<float> values[2] {};
    PeakMeterView view;
};

TEST (PeakMeterView, LevelRectangleByScaleAndDirection)
{
    struct Case
    {
        bool decibels, inverted;
        float value;
        int first, last; // rows of level colour, -1 for none
    };

    const Case cases[] = {
        { true, true, 100.0f, 0, 99 },    // 0 dB fills the standing bar
        { true, true, 73.333336f, 50, 99 }, // half of it
        { true, true, 40.0f, -1, -1 },    // below about -53 dB: nothing
        { false, false, 0.25f, 0, 24 },   // a quarter hangs from the top
        { false, false, -0.5f, -1, -1 },
        { false, false, 2.0f, 0, 99 },
        { false, false, std::numeric_limits<float>::quiet_NaN(), -1, -1 },
    };

    for (const auto& c : cases)
    {
        MeterFixture f;
        f.view.decibelScale = c.decibels;
        f.view.inverted = c.inverted;
        const auto [first, last] = f.levelRows (c.value);
        EXPECT_EQ (first, c.first) << c.value;
        EXPECT_EQ (last, c.last) << c.value;
    }
}

TEST (PeakMeterView, BipolarGrowsFromTheMiddle)
{
    MeterFixture f;
    f.view.decibelScale = false;
    f.view.bipolar = true;

    EXPECT_EQ (f.levelRows (-0.5f), std::make_pair (50, 74));
    EXPECT_EQ (f.levelRows (0.5f), std::make_pair (25, 49));
}

TEST (PeakMeterView, StereoBarsSitSideBySideInTheNarrowSpan)
{
    std::atomic<float> values[2] { 0.0f, 0.0f };
    PeakMeterView view;
    view.setValues (values, 2);
    view.stereo = true;
    view.setSize (100, 10);

    auto image = view.createComponentSnapshot (view.getLocalBounds());
    const auto faint = uitest::argbAt (image, 25, 5);
    EXPECT_EQ (uitest::argbAt (image, 19, 5), 0u);
    EXPECT_NE (faint, 0u);
    EXPECT_EQ (uitest::argbAt (image, 48, 5), faint);
    EXPECT_EQ (uitest::argbAt (image, 50, 5), 0u);
    EXPECT_EQ (uitest::argbAt (image, 51, 5), faint);
    EXPECT_EQ (uitest::argbAt (image, 79, 5), faint);
    EXPECT_EQ (uitest::argbAt (image, 80, 5), 0u);
}

TEST (PeakMeterView, MissingValuesDrawOnlyTheBackground)
{
    std::atomic<float> single[1] { 100.0f };

    for (auto* values : { static_cast<std::atomic<float>*> (nullptr), single })
    {
        PeakMeterView view;
        view.setValues (values, 1);
        view.stereo = true; // a one-value array has one bar
        view.decibelScale = true;
        view.inverted = true;
        view.setSize (20, 40);

        EXPECT_EQ (view.barCount(), 1);
        auto image = view.createComponentSnapshot (view.getLocalBounds());
        EXPECT_EQ (uitest::argbAt (image, 10, 20) == blue, values != nullptr);
    }
}

// On a screen, a level that moves repaints only the band its edge crossed (the rows or columns
// whose cover changed); what the window then shows is what a whole paint shows.
TEST (PeakMeterView, RepaintsTheBandALevelCrossedAndShowsWhatAWholePaintShows)
{
    struct Case
    {
        const char* what;
        bool decibels, inverted, bipolar, horizontal;
        float from, to;
        int first, end; // rows (columns when horizontal) repainted; first == end: none
    };

    const Case cases[] = {
        { "hanging, down", false, false, false, false, 0.25f, 0.305f, 25, 31 },
        { "hanging, up", false, false, false, false, 0.305f, 0.25f, 25, 31 },
        { "standing on the bottom", true, true, false, false, 73.333336f, 80.0f, 37, 50 },
        { "the same value", false, false, false, false, 0.5f, 0.5f, 0, 0 },
        { "beyond the end of the scale", false, false, false, false, 1.5f, 2.0f, 0, 0 },
        { "not a number, then below the scale", false, false, false, false, std::nanf (""), -1.0f, 0, 0 },
        { "bipolar, across the middle", false, false, true, false, 0.5f, -0.5f, 25, 75 },
        { "growing to the right", false, false, false, true, 0.5f, 0.75f, 10, 15 },
    };

    for (const auto& c : cases)
    {
        MeterFixture f;
        f.view.decibelScale = c.decibels;
        f.view.inverted = c.inverted;
        f.view.bipolar = c.bipolar;
        f.view.horizontal = c.horizontal;
        f.values[0].store (c.from);
        uitest::RecordingWindow window (f.view);
        f.view.updateLevels();
        window.paintFrame();

        f.values[0].store (c.to);
        const bool repainted = f.view.updateLevels();
        const auto band = window.paintFrame().getBounds();

        EXPECT_EQ (repainted, c.first != c.end) << c.what;
        if (c.horizontal)
            EXPECT_EQ (std::make_pair (band.getX(), band.getRight()), std::make_pair (c.first, c.end)) << c.what;
        else
            EXPECT_EQ (std::make_pair (band.getY(), band.getBottom()), std::make_pair (c.first, c.end)) << c.what;
        EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole())) << c.what;
    }
}

// A level is drawn where it moved to only once its edge has moved by a pixel or more since it was
// drawn, or when it reaches an end of the bar (empty, full), which then shows exactly; meanwhile
// the view, whole paints included, keeps drawing it where it was.
TEST (PeakMeterView, RepaintsOnlyWhenTheDrawnLevelMovesByAPixel)
{
    MeterFixture f;
    f.view.decibelScale = false; // the edge at 100 pixels times the value, hanging from the top
    f.values[0].store (0.25f);
    uitest::RecordingWindow window (f.view);
    f.view.updateLevels();
    window.paintFrame();

    const std::pair<float, bool> moves[] = {
        { 0.254f, false },  // 0.4 pixel
        { 0.259f, false },  // 0.9 pixel from where it is drawn
        { 0.2605f, true },  // 1.05: drawn there now
        { 0.2555f, false }, // half a pixel back
        { 0.2505f, true },  // a pixel back from where it is drawn
        { 0.003f, true },
        { 0.0f, true },     // 0.3 pixel, to an empty bar
        { 0.996f, true },
        { 1.0f, true },     // 0.4 pixel, to a full bar
        { 1.5f, false },    // beyond the end: the same full bar
    };

    for (const auto& [value, repaints] : moves)
    {
        f.values[0].store (value);
        EXPECT_EQ (f.view.updateLevels(), repaints) << value;
        EXPECT_EQ (window.paintFrame().isEmpty(), ! repaints) << value;
        EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole())) << value;
    }

    // Dimmed by its owner, who repaints it.
    f.view.dimmed = true;
    f.view.repaint();
    window.paintFrame();
    EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole()));
    EXPECT_TRUE (f.view.isOpaque());
    EXPECT_TRUE (f.view.getLook().paintedFromPicture());
}

// In a window that scales the view, the band of a level that moved still covers every pixel whose
// cover changed: the window rounds it outwards to its own pixels.
TEST (PeakMeterView, ScaledLevelsRepaintWhatTheyCover)
{
    for (const float scale : { 1.25f, 1.5f, 2.0f })
    {
        MeterFixture f;
        f.view.decibelScale = false;
        juce::Component scaled;
        scaled.setSize (juce::roundToInt (20 * scale) + 1, juce::roundToInt (100 * scale) + 1);
        scaled.addAndMakeVisible (f.view);
        f.view.setTransform (juce::AffineTransform::scale (scale));
        uitest::RecordingWindow window (scaled);

        for (const float value : { 0.25f, 0.2637f, 0.3011f, 0.2919f, 0.0f, 0.5555f })
        {
            f.values[0].store (value);
            f.view.updateLevels();
            window.paintFrame();
            EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole())) << scale << ", " << value;
        }
    }
}

// The bars themselves changing (a second bar, another size, a new direction) repaint the whole view.
TEST (PeakMeterView, NewBarsRepaintTheWholeView)
{
    const std::pair<const char*, std::function<void (PeakMeterView&)>> changes[] = {
        { "stereo", [] (PeakMeterView& v) { v.stereo = true; } },
        { "narrow", [] (PeakMeterView& v) { v.narrow = true; } },
        { "pulse", [] (PeakMeterView& v) { v.pulse = true; } },
    };

    for (const auto& [what, change] : changes)
    {
        MeterFixture f;
        f.values[0].store (50.0f);
        f.values[1].store (90.0f);
        uitest::RecordingWindow window (f.view);
        f.view.updateLevels();
        window.paintFrame();

        change (f.view);
        EXPECT_TRUE (f.view.updateLevels()) << what;
        EXPECT_EQ (window.paintFrame().getBounds(), f.view.getLocalBounds()) << what;
        EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole())) << what;
    }
}

//==============================================================================
class PeakMeterContainerTest : public ::testing::Test
{
protected:
    PeakMeterContainerTest()
    {
        auto* list = processor.kernel->getParameterList();
        meter.reset (dynamic_cast<PeakMeterContainer*> (
            ContainerBuilder().createContainer (list->byId[36].get(), "", 14, {}, {}, {}).release()));
        meter->attach (processor.parameterState);
        meter->setSize (30, 100);
    }

    std::atomic<float>& kickPeak() { return processor.kernel->outputValues[36][0]; }

    KestroveProcessor processor;
    std::unique_ptr<PeakMeterContainer> meter;
};

TEST_F (PeakMeterContainerTest, BuiltOnTheDisplayValueAndPolled)
{
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->getParameter(), processor.kernel->getParameterList()->byId[36].get());
    EXPECT_TRUE (meter->needsRefresh());
    EXPECT_EQ (meter->getView().getValues(), processor.kernel->outputValues[36].get());

    // Repaints count ticks that changed what the view draws.
    meter->refresh();
    const int afterFirst = meter->getView().pulseCounter;
    meter->refresh();
    EXPECT_EQ (meter->getView().pulseCounter, afterFirst);

    kickPeak().store (80.0f);
    meter->refresh();
    EXPECT_EQ (meter->getView().pulseCounter, afterFirst + 1);

    // At 0 dB (100) and above the level stands at the end of the scale: a new value, the same bar.
    kickPeak().store (100.0f);
    meter->refresh();
    kickPeak().store (120.0f);
    meter->refresh();
    EXPECT_EQ (meter->getView().pulseCounter, afterFirst + 2);
    kickPeak().store (80.0f);
    meter->refresh();
    EXPECT_EQ (meter->getView().pulseCounter, afterFirst + 3);

    // The kick's array holds one value: one bar, stereo or not, so nothing to repaint.
    meter->getView().stereo = true;
    meter->refresh();
    EXPECT_EQ (meter->getView().pulseCounter, afterFirst + 3);

    // A pulsing background repaints on every tick.
    meter->getView().pulse = true;
    meter->refresh();
    meter->refresh();
    EXPECT_EQ (meter->getView().pulseCounter, afterFirst + 5);
}

TEST_F (PeakMeterContainerTest, AccentColourShowsAtTheNextRepaint)
{
    meter->getView().decibelScale = false;
    kickPeak().store (1.0f);
    meter->refresh();
    meter->setAccentColour (juce::Colour (0xffffa600));

    auto image = meter->getView().createComponentSnapshot (meter->getView().getLocalBounds());
    EXPECT_EQ (uitest::argbAt (image, image.getWidth() / 2, image.getHeight() / 2), 0xffffa600u);
}

TEST (ContainerBuilderCodes, UnknownCodesBuildNothing)
{
    KestroveProcessor processor;
    auto* list = processor.kernel->getParameterList();

    for (int code : { -5, -1, 30, 1000 })
        EXPECT_EQ (ContainerBuilder().createContainer (list->byId[22].get(), "X", code, {}, {}, {}), nullptr) << code;
}
} // namespace

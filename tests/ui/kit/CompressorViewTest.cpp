#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingWindow.h"
#include "support/SamePixels.h"
#include "support/UiTestSupport.h"

#include "engine/dsp/Ducker.h"
#include "ui/containers/CompressorViewContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using namespace uitest::KitTestIds;
using Values = std::array<float, CompressorWindow::valueCount>;

// The end points of a path's segments, in order.
std::vector<juce::Point<float>> endPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::quadraticTo)
            points.emplace_back (it.x2, it.y2);
        else if (it.elementType != juce::Path::Iterator::closePath)
            points.emplace_back (it.x1, it.y1);
    }
    return points;
}

// The curve's output (0 at the bottom, 1 at the top) at its last point, for an input of 0 dB.
float outputAtTop (const Values& values)
{
    return 1.0f - endPoints (CompressorWindow::curvePath (values, 600.0f, 600.0f)).back().y / 600.0f;
}

TEST (CompressorCurve, WithoutReductionTheCurveIsTheDiagonal)
{
    for (const auto& values : { Values { 0, 0, 0, 0, 0 }, Values { -30, 0, 0, 0, 0 }, Values { -45, 0, 12, 0, 0 } })
        for (const auto& p : endPoints (CompressorWindow::curvePath (values, 300.0f, 200.0f)))
            EXPECT_NEAR (p.y, 200.0f - p.x * 200.0f / 300.0f, 1e-3f) << values[0] << " at x " << p.x;
}

TEST (CompressorCurve, AFullReductionIsFlatFromTheCorner)
{
    // Corner at -30 dB, the middle of the window: output stays at 0.5 up to the right edge.
    EXPECT_NEAR (outputAtTop ({ -30, 1, 0, 0, 0 }), 0.5f, 1e-5f);
    // Half a reduction rises half as fast: 0.5 + 0.5 * 0.5.
    EXPECT_NEAR (outputAtTop ({ -30, 0.5f, 0, 0, 0 }), 0.75f, 1e-5f);
    // The offset moves the whole curve: +6 dB is a tenth of the window's height.
    EXPECT_NEAR (outputAtTop ({ -30, 1, 0, 0, 6 }), 0.6f, 1e-5f);
    // The knee bends from (c - m) to (c + m), ending on the reduced slope.
    const auto knee = endPoints (CompressorWindow::curvePath ({ -30, 1, 12, 0, 0 }, 600.0f, 600.0f));
    ASSERT_EQ (knee.size(), 4u);
    EXPECT_NEAR (knee[1].x, 600.0f * 0.3f, 1e-3f);
    EXPECT_NEAR (knee[2].x, 600.0f * 0.7f, 1e-3f);
    EXPECT_NEAR (knee[2].y, 300.0f, 1e-3f);
}

// The engine's ducker works on linear amplitudes: just above its threshold its output rises by
// 1 / ratio dB per dB, so a ratio r draws with a reduction of 1 - 1/r (ratio 1: the diagonal).
TEST (CompressorCurve, TheSlopeAboveTheCornerMatchesTheDuckerAtItsThreshold)
{
    constexpr float thresholdDb = -30.0f;

    for (float ratio : { 1.0f, 2.0f, 4.0f, 10.0f })
    {
        auto outputDb = [&] (float inputDb)
        {
            Ducker ducker;
            ducker.setDetector (Ducker::peakDetector);
            ducker.setup (1, 44100.0);
            const float level = std::pow (10.0f, inputDb / 20.0f);
            std::vector<float> key (8, level), input (8, 1.0f), output (8, 0.0f);
            // With an attack of 0 the ramp reaches the target gain at its second sample.
            ducker.duckChunk (key.data(), 8, 0, 0.0f, 100.0f, thresholdDb, ratio, input.data(), output.data());
            return inputDb + 20.0f * std::log10 (std::sqrt (ducker.getGainRamp()[1]));
        };

        const float engineSlope = (outputDb (thresholdDb + 0.2f) - outputDb (thresholdDb + 0.1f)) / 0.1f;
        const float reduction = 1.0f - 1.0f / ratio;
        const float drawnSlope = (outputAtTop ({ thresholdDb, reduction, 0, 0, 0 }) - 0.5f) / 0.5f;
        EXPECT_NEAR (drawnSlope, engineSlope, 0.02f) << "ratio " << ratio;
    }
}

class CompressorView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container = builder.createContainer (processor.slot (scope), "", ContainerType::compressorView,
                                             { processor.slot (level), processor.slot (mix) }, {}, {});
        compressor = dynamic_cast<CompressorViewContainer*> (container.get());
        ASSERT_NE (compressor, nullptr);
        compressor->attach (processor.parameterState);
        host.hold (*compressor, { 0, 0, 220, 220 });
        processor.undoManager.clearUndoHistory();
    }

    void publish (const Values& values)
    {
        for (int i = 0; i < CompressorWindow::valueCount; ++i)
            processor.testKernel().publish (scope, i, values[static_cast<size_t> (i)]);
        compressor->refresh();
    }

    CompressorWindow& window() { return compressor->getWindow(); }
    juce::MouseEvent at (float x, float y) { return uitest::mouseEvent (window(), { x, y }); }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    std::unique_ptr<UIContainer> container;
    CompressorViewContainer* compressor = nullptr;
};

TEST_F (CompressorView, TheCurveAndTheLevelBandFollowTheDisplayValues)
{
    ASSERT_NE (window().displayValues, nullptr);
    publish ({ -30, 0.5f, 0, 100, 0 });
    EXPECT_EQ (window().shownValues, (Values { -30, 0.5f, 0, 100, 0 }));

    const auto picture = uitest::snapshot (*compressor, "compressor-level-0db");
    const auto area = window().getBounds();
    auto probe = [&] (float fx, float fy)
    {
        return uitest::argbAt (picture, area.getX() + static_cast<int> (fx * static_cast<float> (area.getWidth())),
                               area.getY() + static_cast<int> (fy * static_cast<float> (area.getHeight())));
    };

    // A level of 0 dB shades everything under the curve; above it nothing is drawn.
    EXPECT_TRUE (uitest::looksLike (probe (0.25f, 0.9f), 0x3300b8f8u, 0x08));
    EXPECT_TRUE (uitest::looksLike (probe (0.9f, 0.6f), 0x3300b8f8u, 0x08));
    EXPECT_EQ (probe (0.25f, 0.4f) >> 24, 0u);
    EXPECT_EQ (probe (0.9f, 0.2f) >> 24, 0u);

    // -30 dB (70): the band covers 1 - (1 - 50/80) * 1.5 of the width.
    publish ({ -30, 0.5f, 0, 70, 0 });
    const auto partial = uitest::snapshot (*compressor, "compressor-level-minus30");
    auto probePartial = [&] (float fx, float fy)
    {
        return uitest::argbAt (partial, area.getX() + static_cast<int> (fx * static_cast<float> (area.getWidth())),
                               area.getY() + static_cast<int> (fy * static_cast<float> (area.getHeight())));
    };
    EXPECT_TRUE (uitest::looksLike (probePartial (0.3f, 0.9f), 0x3300b8f8u, 0x08));
    EXPECT_EQ (probePartial (0.6f, 0.9f) >> 24, 0u);

    // Levels at or below about 46.7 shade nothing.
    publish ({ -30, 0.5f, 0, 40, 0 });
    const auto none = uitest::snapshot (*compressor, "compressor-level-silent");
    EXPECT_EQ (uitest::argbAt (none, area.getX() + 20, area.getBottom() - 10) >> 24, 0u);
}

TEST_F (CompressorView, ValuesThatAreNotNumbersCountAsChangedAndDrawNothingWild)
{
    publish ({ std::nanf (""), 1.0e30f, -1.0e30f, std::nanf (""), INFINITY });
    EXPECT_TRUE (std::isnan (window().shownValues[0]));
    uitest::snapshot (*compressor, "compressor-not-numbers");
    publish ({ -20, 0, 0, 0, 0 });
    EXPECT_EQ (window().shownValues[0], -20.0f);
}

// On a screen a tick repaints the window only when a display value changed, and nothing of the
// container around it, whose own drawing never moves.
TEST_F (CompressorView, ATickRepaintsOnlyAWindowWhoseValuesChanged)
{
    publish ({ -30, 0.5f, 0, 70, 0 });
    uitest::RecordingWindow screen (host);
    const auto windowArea = screen.getLocalArea (&window(), window().getLocalBounds());

    const std::pair<const char*, Values> ticks[] = {
        { "the same values", { -30, 0.5f, 0, 70, 0 } },
        { "a new level", { -30, 0.5f, 0, 80, 0 } },
        { "the same again", { -30, 0.5f, 0, 80, 0 } },
    };

    for (const auto& [what, values] : ticks)
    {
        const bool changed = values != window().shownValues;
        publish (values);
        const auto areas = screen.paintFrame();

        EXPECT_EQ (areas.getBounds(), changed ? windowArea : juce::Rectangle<int>()) << what;
        EXPECT_TRUE (uitest::samePixels (screen.shown(), screen.paintedWhole())) << what;
    }
}

TEST_F (CompressorView, DragsMoveOneParameterPerDiagonalAsOneUndoStep)
{
    const float w = static_cast<float> (window().getWidth()), h = static_cast<float> (window().getHeight());
    const float diagonal = std::sqrt (w * w + h * h);
    const float d = 20.0f;

    // Up and right: the first parameter (Level, 0 to 100) only.
    window().mouseDown (at (w / 2, h / 2));
    window().mouseDrag (at (w / 2 + d, h / 2 - d));
    window().mouseUp (at (w / 2 + d, h / 2 - d));
    EXPECT_NEAR (uitest::plainValue (processor, "Level"), 50.0f + 100.0f * 0.7071f * 2.0f * d / diagonal, 0.01f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mix"), 0.25f);

    processor.parameterState.copyState();
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Level"), 50.0f);

    // Down and right: the second (Mix, 0 to 1), twice as fast per pixel.
    window().mouseDown (at (w / 2, h / 2));
    window().mouseDrag (at (w / 2 + d, h / 2 + d));
    window().mouseUp (at (w / 2 + d, h / 2 + d));
    EXPECT_NEAR (uitest::plainValue (processor, "Mix"), 0.25f + 0.7071f * 2.0f * d / (0.5f * diagonal), 1e-4f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Level"), 50.0f);

    // Far beyond the window: held at the range's end.
    window().mouseDown (at (w / 2, h / 2));
    window().mouseDrag (at (w * 4, h * 4));
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "Mix"), 1.0f);
    window().mouseUp (at (w * 4, h * 4));
}

TEST (CompressorViewGuards, NoDisplayArrayNoUndoManagerAndMissingParametersAreHarmless)
{
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    ContainerBuilder builder;

    // A press before attach has no undo manager to use.
    auto early = builder.createContainer (processor.slot (scope), "", ContainerType::compressorView,
                                          { processor.slot (level), processor.slot (mix) }, {}, {});
    auto& earlyWindow = dynamic_cast<CompressorViewContainer&> (*early).getWindow();
    host.hold (*early, { 0, 0, 100, 100 });
    earlyWindow.mouseDown (uitest::mouseEvent (earlyWindow, { 10.0f, 10.0f }));
    earlyWindow.mouseDrag (uitest::mouseEvent (earlyWindow, { 60.0f, 10.0f }));
    earlyWindow.mouseUp (uitest::mouseEvent (earlyWindow, { 60.0f, 10.0f }));

    // A display slot of fewer than five values, and a host parameter (no display slot at all),
    // give the window no values: it draws zeros and refresh leaves them.
    ParameterUI narrow (scope, "Scope", 1);
    for (ParameterBase* main : { static_cast<ParameterBase*> (&narrow), processor.slot (level) })
    {
        CompressorViewContainer container (main, nullptr, dynamic_cast<Parameter*> (processor.slot (mix)), "");
        container.attach (processor.parameterState);
        EXPECT_EQ (container.getWindow().displayValues, nullptr);
        processor.testKernel().publish (scope, 0, -12.0f);
        container.refresh();
        EXPECT_EQ (container.getWindow().shownValues[0], 0.0f);

        // The missing first parameter leaves its axis without effect.
        auto& window = container.getWindow();
        host.hold (container, { 0, 0, 100, 100 });
        window.mouseDown (uitest::mouseEvent (window, { 50.0f, 50.0f }));
        window.mouseDrag (uitest::mouseEvent (window, { 70.0f, 70.0f }));
        window.mouseUp (uitest::mouseEvent (window, { 70.0f, 70.0f }));
        EXPECT_GT (uitest::plainValue (processor, "Mix"), 0.25f);
        uitest::setPlainValue (processor, "Mix", 0.25f);
        uitest::snapshot (container, "compressor-no-values");
    }
}
} // namespace

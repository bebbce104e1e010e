/*
 * Tests the phaser view built over the level parameter with cutoff as its one extra parameter. It
 * checks where the pitch grid and the notch bars are drawn, and that a drag moves the cutoff in
 * semitones as a single undo step within the host range. It also checks that a right press changes
 * nothing and that presses before attach are ignored. SetUp builds and attaches the container,
 * holds it at 500 x 120 and clears the undo history, so each test sees only the undo steps it
 * makes itself.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/dsp/Conversions.h"
#include "ui/containers/PhaserViewContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace uitest::KitTestIds;

class PhaserView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container = builder.createContainer (processor.slot (level), "", ContainerType::phaserView,
                                             { processor.slot (cutoff) }, {}, {});
        // The cast checks that the builder made a phaser container for this code; if it did not,
        // the assertion ends SetUp before phaser is used.
        phaser = dynamic_cast<PhaserViewContainer*> (container.get());
        ASSERT_NE (phaser, nullptr);
        phaser->delegate = &delegate;
        phaser->attach (processor.parameterState);
        host.hold (*phaser, { 0, 0, 500, 120 });
        processor.undoManager.clearUndoHistory();
    }

    float frequency() { return uitest::plainValue (processor, "Cutoff"); }

    // The alpha summed across a few columns around x, at row y: an anti-aliased line spreads
    // its coverage over two columns.
    static int alphaAround (const juce::Image& picture, float x, int y)
    {
        int sum = 0;
        // Sums four columns, x - 1 to x + 2; for x = 121.4 that is columns 120 to 123.
        for (int column = static_cast<int> (x) - 1; column <= static_cast<int> (x) + 2; ++column)
            sum += static_cast<int> (uitest::argbAt (picture, column, y) >> 24);
        return sum;
    }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> container;
    PhaserViewContainer* phaser = nullptr;
};

TEST_F (PhaserView, MajorGridLinesSitOnThePitchScale)
{
    // The positions match x = width * (note - 13) / 125: 100 Hz is MIDI note 43.35, and 4 * 30.35
    // gives 121.4; 10 kHz is note 123.07, which gives 440.3.
    EXPECT_NEAR (phaser->gridX (100.0f, 500.0f), 121.4f, 0.5f);
    EXPECT_NEAR (phaser->gridX (1000.0f, 500.0f), 281.0f, 0.5f);
    EXPECT_NEAR (phaser->gridX (10000.0f, 500.0f), 440.3f, 0.5f);

    const auto picture = uitest::snapshot (*phaser, "phaser-grid");
    // The band's centre line is at row 60, half of the 120-pixel height.
    const int middle = 60 + 10; // inside the band, below the centre line
    for (float x : { 121.4f, 281.0f, 440.3f })
        EXPECT_GE (alphaAround (picture, x, middle), 0x5c) << x;

    // Between grid lines (about 146 Hz) the band is empty; 700 Hz has no line.
    EXPECT_LE (alphaAround (picture, 150.0f, middle), 0x08);
    // 700 Hz is about note 79.8, which falls near x 267, between the 100 Hz and 1 kHz lines.
    EXPECT_LE (alphaAround (picture, phaser->gridX (700.0f, 500.0f), middle), 0x08);
    // The band bows inwards: the top edge's middle lies near a sixth of the height down.
    EXPECT_EQ (uitest::argbAt (picture, 250, 5) >> 24, 0u);
}

TEST_F (PhaserView, NotchBarsFollowTheirCentreNotes)
{
    const std::atomic<float> centres[2] { 60.0f, 90.0f };
    std::atomic<float> spreads[2] { 24.0f, 24.0f };
    phaser->centreNotes = centres;
    phaser->spreadLevels = spreads;

    const auto picture = uitest::snapshot (*phaser, "phaser-notches");
    // The same mapping as the grid: note 60 lands at 188 and note 90 at 308.
    const float upper = 500.0f * (60.0f - 13.0f) / 125.0f;
    const float lower = 500.0f * (90.0f - 13.0f) / 125.0f;

    // Channel 0 in the upper half, channel 1 in the lower half, opaque, coloured by the gradient.
    EXPECT_EQ (uitest::argbAt (picture, static_cast<int> (upper), 45) >> 24, 0xffu);
    EXPECT_EQ (uitest::argbAt (picture, static_cast<int> (lower), 75) >> 24, 0xffu);
    EXPECT_LT (uitest::argbAt (picture, static_cast<int> (upper), 75) >> 24, 0x20u);
    EXPECT_LT (uitest::argbAt (picture, static_cast<int> (lower), 45) >> 24, 0x20u);

    // Two notches a channel sit at +-atanh (0.5) * 1.3 / g semitones around the centre; a level
    // of -6 dB gives g = 10^(-30 * 0.04), spreading them wide.
    phaser->notchCount = 2;
    spreads[0] = -6.0f;
    phaser->repaint();
    const auto pair = uitest::snapshot (*phaser, "phaser-notch-pairs");
    // atanh (0.5) * 1.3 is about 0.714; divided by 10^-1.2 (about 0.063) that is about 11.3
    // semitones, or about 45 pixels at 4 pixels a semitone.
    const float offset = 500.0f * std::atanh (0.5f) * 1.3f / std::pow (10.0f, -30.0f * 0.04f) / 125.0f;
    EXPECT_EQ (uitest::argbAt (pair, static_cast<int> (std::round (upper + offset)), 45) >> 24, 0xffu);
    EXPECT_EQ (uitest::argbAt (pair, static_cast<int> (std::round (upper - offset)), 45) >> 24, 0xffu);
    // With the pair spread apart, the centre note itself is no longer opaque.
    EXPECT_LT (uitest::argbAt (pair, static_cast<int> (upper), 45) >> 24, 0x80u);
}

TEST_F (PhaserView, ADragMoves127SemitonesPerWidthAsOneUndoStep)
{
    uitest::setPlainValue (processor, "Cutoff", 100.0f);
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();

    // 250 of 500 pixels is half the width, so half of 127 semitones: 63.5.
    phaser->mouseDown (uitest::mouseEvent (*phaser, { 100.0f, 60.0f }));
    phaser->mouseDrag (uitest::mouseEvent (*phaser, { 350.0f, 60.0f }));
    phaser->mouseUp (uitest::mouseEvent (*phaser, { 350.0f, 60.0f }));
    EXPECT_NEAR (hzToMidiNote (frequency()), hzToMidiNote (100.0f) + 63.5f, 0.01f);

    processor.parameterState.copyState();
    // One undo brings back 100 Hz, so the whole press, drag and release made a single step.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (frequency(), 100.0f, 0.01f);

    // The host parameter's range holds the result.
    phaser->mouseDown (uitest::mouseEvent (*phaser, { 0.0f, 60.0f }));
    // A full-width drag would add 127 semitones to 100 Hz, about 153 kHz, which the parameter's
    // range holds to 20 kHz.
    phaser->mouseDrag (uitest::mouseEvent (*phaser, { 500.0f, 60.0f }));
    phaser->mouseUp (uitest::mouseEvent (*phaser, { 500.0f, 60.0f }));
    EXPECT_FLOAT_EQ (frequency(), 20000.0f);
}

TEST_F (PhaserView, ARightPressChangesAndDescribesNothing)
{
    uitest::OnDesktop window (host);
    const float before = frequency();
    uitest::drag (*phaser, { 100.0f, 60.0f }, { 300.0f, 60.0f }, juce::ModifierKeys::rightButtonModifier);

    EXPECT_EQ (frequency(), before);
    // Nothing changed, nothing described and no undo step: the right press is ignored on all three
    // counts.
    EXPECT_TRUE (delegate.calls.empty());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (PhaserViewUnattached, PressesAndDragsBeforeAttachDoNothing)
{
    uitest::KitTestProcessor processor;
    // Built with null parameters and no builder; only the later attach links it to the processor's
    // state.
    PhaserViewContainer phaser (nullptr, nullptr, "");
    uitest::MetricsHost host;
    host.hold (phaser, { 0, 0, 200, 80 });
    phaser.mouseDown (uitest::mouseEvent (phaser, { 10.0f, 40.0f }));
    phaser.mouseDrag (uitest::mouseEvent (phaser, { 150.0f, 40.0f }));
    phaser.mouseUp (uitest::mouseEvent (phaser, { 150.0f, 40.0f }));
    phaser.attach (processor.parameterState);
    // After attach the press and drag come without a release, and the cutoff still reads 1000 Hz,
    // its starting value.
    phaser.mouseDown (uitest::mouseEvent (phaser, { 10.0f, 40.0f }));
    phaser.mouseDrag (uitest::mouseEvent (phaser, { 150.0f, 40.0f }));
    uitest::snapshot (phaser, "phaser-unattached");
    EXPECT_EQ (uitest::plainValue (processor, "Cutoff"), 1000.0f);
}
} // namespace

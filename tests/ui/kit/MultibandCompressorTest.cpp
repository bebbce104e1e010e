/*
 * Drives a multiband compressor container built from a scope slot and six parameters, which it
 * splits into three side-by-side bands with a lower and an upper parameter each. The fixture
 * attaches the container to the test processor's parameter tree, gives it a recording delegate and
 * a fixed size, and clears the undo history. Tests then send mouse events straight to the LOW
 * band's view, at heights worked out on the Ceiling scale. They read back parameter values,
 * grabbed parameters, hover flags, delegate calls and pixels of rendered snapshots to check
 * layout, display levels, line drawing, dragging, undo and dimming.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "ui/containers/MultibandCompressorContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

namespace
{
using namespace uitest::KitTestIds;

// Band LOW spans "Floor" (-90 to 0 dB) and "Ceiling" (-60 to 0 dB): the scale is the Ceiling's.
class Multiband : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The six extras are paired in order into bands: Floor and Ceiling go to LOW, Level and
        // Amount to MID, Mix and Balance to HIGH, as the checks on band 1's lower and band 2's
        // upper parameter bear out.
        container = builder.createContainer (processor.slot (scope), "", ContainerType::multibandCompressor,
                                             { processor.slot (floorLevel), processor.slot (ceilingLevel), processor.slot (level),
                                               processor.slot (amount), processor.slot (mix), processor.slot (balance) },
                                             {}, {});
        // If the builder made another container type the cast yields null, and the assertion ends
        // the test before its body runs.
        multiband = dynamic_cast<MultibandCompressorContainer*> (container.get());
        ASSERT_NE (multiband, nullptr);
        multiband->delegate = &delegate;
        multiband->attach (processor.parameterState);
        // A width of 330 gives each of the three bands 110 pixels, which the layout test checks.
        host.hold (*multiband, { 0, 0, 330, 200 });
        // Cleared last, so an undo in a test can only reach steps that the test made itself.
        processor.undoManager.clearUndoHistory();
    }

    // Every mouse test acts on this view, the LOW band's.
    MultibandCompressorBandView& low() { return multiband->getBand (0).getView(); }
    float value (const char* id) { return uitest::plainValue (processor, id); }
    // The y of a Ceiling-scale value in the LOW band's view.
    float yOf (float decibels) { return (1.0f - (decibels + 60.0f) / 60.0f) * static_cast<float> (low().getHeight()); }
    // Points sit at x 10, inside the band. For a view 120 high, -30 dB maps to y 60 and -10 dB to
    // y 20.
    juce::MouseEvent at (float decibels) { return uitest::mouseEvent (low(), { 10.0f, yOf (decibels) }); }

    // Press, one drag event and release make a single gesture ending at toDb.
    void dragFrom (float fromDb, float toDb)
    {
        low().mouseDown (at (fromDb));
        low().mouseDrag (at (toDb));
        low().mouseUp (at (toDb));
    }

    // Sets plain values on the tree directly, so a test can place the lines without a drag.
    void setLines (float lower, float upper)
    {
        uitest::setPlainValue (processor, "Floor", lower);
        uitest::setPlainValue (processor, "Ceiling", upper);
    }

    uitest::KitTestProcessor processor;
    ContainerBuilder builder;
    uitest::MetricsHost host;
    uitest::RecordingDelegate delegate;
    std::unique_ptr<UIContainer> container;
    MultibandCompressorContainer* multiband = nullptr;
};

TEST_F (Multiband, ThreeBandsTitledAndLaidOutSideBySide)
{
    // Band b starts at x 110 * b and takes the full 200-pixel height.
    ASSERT_EQ (multiband->getNumBands(), 3);
    const char* titles[] = { "LOW", "MID", "HIGH" };
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_EQ (multiband->getBand (b).getContainerName(), titles[b]);
        EXPECT_EQ (multiband->getBand (b).getBounds(), juce::Rectangle<int> (110 * b, 0, 110, 200));
    }
    EXPECT_EQ (multiband->getBand (1).getLowerParameter(), processor.slot (level));
    EXPECT_EQ (multiband->getBand (2).getUpperParameter(), processor.slot (balance));
}

TEST_F (Multiband, EachBandReadsItsTwoDisplayValues)
{
    // Band b reads index 2b as its level A and 2b + 1 as its level B, so LOW gets -30 and -40, MID
    // -20 and -10, and HIGH -50 and -55.
    const float published[] = { -30, -40, -20, -10, -50, -55 };
    for (int i = 0; i < 6; ++i)
        processor.testKernel().publish (scope, i, published[i]);
    multiband->refresh();

    for (int b = 0; b < 3; ++b)
    {
        EXPECT_EQ (multiband->getBand (b).getView().shownLevelA, published[2 * b]) << b;
        EXPECT_EQ (multiband->getBand (b).getView().shownLevelB, published[2 * b + 1]) << b;
    }

    // LOW: a bar up to -40 dB (a third of the height) and the orange marker at -30 dB (half).
    const auto picture = uitest::snapshot (*multiband, "multiband-levels");
    // The view's bounds within its band, offset by the band's position, give the view in the
    // container's coordinates, which the snapshot uses.
    const auto view = low().getBoundsInParent() + multiband->getBand (0).getPosition();
    const int centre = view.getCentreX();
    const int h = view.getHeight();
    // The bar's top lies 1 - 20/60 = 2/3 of the way down. Nine tenths down is inside the bar and
    // shows its colour, while six tenths down is above it and transparent.
    EXPECT_EQ (uitest::argbAt (picture, centre, view.getY() + h * 9 / 10), 0xff00b8f8u);
    EXPECT_EQ (uitest::argbAt (picture, centre, view.getY() + h * 6 / 10) >> 24, 0u);
    // One pixel below the centre, with a tolerance of 0x30 per channel, allows for the marker's
    // antialiasing.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, centre, view.getY() + h / 2 + 1), 0xffffa600u, 0x30));
}

TEST_F (Multiband, BothLinesAreDrawnAndHitOnTheUpperParametersScale)
{
    // Floor -40 dB on the Ceiling's scale is two thirds down; on its own it would be 0.44 down.
    const auto picture = uitest::snapshot (*multiband, "multiband-lines");
    const auto view = low().getBoundsInParent() + multiband->getBand (0).getPosition();
    const int h = view.getHeight();
    // Samples 4 pixels in from the view's left edge, at a fraction of its height measured from the
    // top.
    auto alphaAt = [&] (float fraction)
    { return uitest::argbAt (picture, view.getX() + 4, view.getY() + static_cast<int> (fraction * h)) >> 24; };

    EXPECT_EQ (alphaAt (0.44f), 0u);
    EXPECT_EQ (alphaAt (0.6f), 0u);
    // 0.75 lies below the lower line at 0.667, and 0.1 lies above the upper line at 0.167.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, view.getX() + 4, view.getY() + static_cast<int> (0.75f * h)),
                                    0x6648ccfau, 0x10))
        << "lightened accent below the lower line";
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, view.getX() + 4, view.getY() + static_cast<int> (0.1f * h)),
                                    0x660083b1u, 0x10))
        << "darkened accent above the upper line";

    // A press on the drawn lower line takes the lower line.
    low().mouseDown (at (-40.0f));
    // A press right on one line grabs that line alone, not both.
    ASSERT_EQ (low().grabbedParameters().size(), 1u);
    EXPECT_EQ (low().grabbedParameters()[0], &processor.hostParameter ("Floor"));
    low().mouseUp (at (-40.0f));
}

TEST_F (Multiband, APressBetweenTheLinesMovesTheBandAsOneUndoStep)
{
    // The state is copied and the history cleared again, so the undo below has only the drag to
    // reverse.
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();

    // A move from -25 to -35 is 10 dB down, so Ceiling goes from -10 to -20 and Floor from -40 to
    // -50. The 0.2 dB tolerance allows for pixel rounding.
    dragFrom (-25.0f, -35.0f);
    EXPECT_NEAR (value ("Ceiling"), -20.0f, 0.2f);
    EXPECT_NEAR (value ("Floor"), -50.0f, 0.2f);

    processor.parameterState.copyState();
    // One undo restores both values, so the move was recorded as a single step.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (value ("Ceiling"), -10.0f, 1e-3f);
    EXPECT_NEAR (value ("Floor"), -40.0f, 1e-3f);
}

TEST_F (Multiband, APressPicksTheLines)
{
    struct Case
    {
        float at;
        std::vector<const char*> grabbed;
    };
    // With Ceiling at -10 and Floor at -40, -5 and -55 lie outside the lines, -12 and -38 lie a
    // few dB from one line, and -25 lies between them. A press between the lines grabs both,
    // Ceiling first.
    const Case cases[] = { { -5.0f, { "Ceiling" } },         { -12.0f, { "Ceiling" } }, // above, near
                           { -55.0f, { "Floor" } },          { -38.0f, { "Floor" } },   // below, near
                           { -25.0f, { "Ceiling", "Floor" } } };

    for (const auto& c : cases)
    {
        low().mouseDown (at (c.at));
        const auto grabbed = low().grabbedParameters();
        ASSERT_EQ (grabbed.size(), c.grabbed.size()) << c.at;
        for (size_t i = 0; i < grabbed.size(); ++i)
            EXPECT_EQ (grabbed[i], &processor.hostParameter (c.grabbed[i])) << c.at;
        low().mouseUp (at (c.at));
        // Release always drops every grabbed parameter.
        EXPECT_TRUE (low().grabbedParameters().empty());
    }
}

TEST_F (Multiband, EachLinePushesTheOtherAhead)
{
    // Dragging Ceiling 40 dB down past Floor leaves the two equal at -50 instead of crossed.
    dragFrom (-10.0f, -50.0f);
    EXPECT_NEAR (value ("Ceiling"), -50.0f, 0.2f);
    EXPECT_NEAR (value ("Floor"), -50.0f, 0.2f) << "the lower line goes down with the upper";

    setLines (-40.0f, -10.0f);
    // Floor is dragged from -40 up past Ceiling at -10.
    dragFrom (-40.0f, -5.0f);
    EXPECT_NEAR (value ("Floor"), -5.0f, 0.2f);
    EXPECT_NEAR (value ("Ceiling"), -5.0f, 0.2f) << "the upper line goes up with the lower";
}

TEST_F (Multiband, HoveringHighlightsAndARightPressDescribesTheBandOnce)
{
    // -11 dB is 1 dB from the upper line only.
    low().mouseMove (at (-11.0f));
    EXPECT_TRUE (low().isUpperHovered());
    EXPECT_FALSE (low().isLowerHovered());
    low().mouseMove (at (-25.0f));
    // Between the lines both lines count as hovered, just as a press there grabs both.
    EXPECT_TRUE (low().isUpperHovered() && low().isLowerHovered());
    low().mouseExit (at (-25.0f));
    EXPECT_FALSE (low().isUpperHovered() || low().isLowerHovered());

    // This click goes through a desktop window, unlike the direct handler calls above.
    uitest::OnDesktop window (host);
    const float before = value ("Ceiling");
    uitest::click (low(), { 10.0f, yOf (-10.0f) }, juce::ModifierKeys::rightButtonModifier);
    // One hand-over with two descriptions, lower first, even though the press lay on the upper
    // line. The right press leaves Ceiling untouched.
    ASSERT_EQ (delegate.calls.size(), 1u);
    ASSERT_EQ (delegate.calls[0].size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "FLOOR");
    EXPECT_EQ (delegate.calls[0][1].displayName, "CEILING");
    EXPECT_EQ (value ("Ceiling"), before);
}

TEST_F (Multiband, DimmingHidesTheLevelsAndFadesTheTints)
{
    // Index 1 is LOW's level B, which would otherwise draw the bar up to -40 dB.
    processor.testKernel().publish (scope, 1, -40.0f);
    multiband->setDimmed (true);
    multiband->refresh();
    const auto picture = uitest::snapshot (*multiband, "multiband-dimmed");
    const auto view = low().getBoundsInParent() + multiband->getBand (0).getPosition();
    const int h = view.getHeight();
    // Nine tenths down shows only the faded lower tint, with alpha 0x1a instead of 0x66, and no
    // opaque bar colour.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, view.getCentreX(), view.getY() + h * 9 / 10), 0x1a48ccfau, 0x10));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, view.getX() + 4, view.getY() + h / 10), 0x1a0083b1u, 0x10));
}

TEST (MultibandWithoutDisplayValues, BandsGetPointersOnlyToValuesTheSlotHolds)
{
    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    // Only two extras are given, so only the LOW band receives parameters.
    const std::vector<Parameter*> extras { dynamic_cast<Parameter*> (processor.slot (floorLevel)),
                                           dynamic_cast<Parameter*> (processor.slot (ceilingLevel)) };

    // A host parameter as the main one (no display slot), and a display slot of two values.
    ParameterUI narrow (scope, "Scope", 2);
    // First a host parameter that carries no display values, then a display slot that holds just
    // two values.
    for (ParameterBase* main : { processor.slot (level), static_cast<ParameterBase*> (&narrow) })
    {
        MultibandCompressorContainer multiband (main, extras, "");
        multiband.attach (processor.parameterState);
        // Band 0 gets a display pointer only from the two-value slot. Bands 1 and 2 would read
        // indices 2 to 5, which that slot doesn't hold, so they get none.
        EXPECT_EQ (multiband.getBand (0).displayValues != nullptr, main == &narrow);
        EXPECT_EQ (multiband.getBand (1).displayValues, nullptr);
        EXPECT_EQ (multiband.getBand (2).displayValues, nullptr);

        // Index 2 would be MID's level A. Band 1 has no pointer to read, so it keeps showing 0.
        processor.testKernel().publish (scope, 2, -20.0f);
        multiband.refresh();
        EXPECT_EQ (multiband.getBand (1).getView().shownLevelA, 0.0f);

        // Bands without parameters draw a frame and ignore the mouse.
        host.hold (multiband, { 0, 0, 300, 150 });
        auto& empty = multiband.getBand (1).getView();
        // No expectation follows: the events and the snapshot only have to run on a band that has
        // no parameters.
        empty.mouseDown (uitest::mouseEvent (empty, { 5.0f, 5.0f }));
        empty.mouseDrag (uitest::mouseEvent (empty, { 5.0f, 50.0f }));
        empty.mouseMove (uitest::mouseEvent (empty, { 5.0f, 50.0f }));
        empty.mouseUp (uitest::mouseEvent (empty, { 5.0f, 50.0f }));
        uitest::snapshot (multiband, "multiband-no-display-values");
    }
}
} // namespace

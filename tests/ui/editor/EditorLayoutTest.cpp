/*
 * Checks the editor's geometry at its 790 by 330 design size. It covers the constrainer's resize
 * limits and fixed aspect ratio, the header, page and overlay areas, the kick, ducker and strip
 * sections, and one sample cell. A second test only renders a base-size snapshot.
 */
#include "support/EditorHarness.h"
#include "support/UiTestSupport.h"

#include "editor/KestroveDesign.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/StepSequencerContainer.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

TEST (KestroveEditorLayout, OpensAtTheDesignSizeWithItsLimitsAndAreas)
{
    uitest::EditorHarness h;
    auto& editor = *h.editor;

    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 790, 330));

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are 0.8 and 1.5 times the design size (632 = 0.8 × 790, 1185 = 1.5 × 790), and
    // the ratio is 790 / 330.
    EXPECT_EQ (constrainer->getMinimumWidth(), 632);
    EXPECT_EQ (constrainer->getMinimumHeight(), 264);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1185);
    EXPECT_EQ (constrainer->getMaximumHeight(), 495);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 2.3939395, 1e-6);

    auto& design = dynamic_cast<KestroveDesign&> (editor.getDesign());
    EXPECT_EQ (editor.getHeader().getBounds(), Rect (0, 0, 790, 32));
    EXPECT_EQ (design.getPage().getBounds(), Rect (0, 32, 790, 297));
    // The control editor, preset browser and about box all cover the area under the 32-pixel
    // header, one pixel taller than the page.
    EXPECT_EQ (editor.getControlEditor().getBounds(), Rect (0, 32, 790, 298));
    EXPECT_EQ (editor.getHeader().getPresetBrowser().getBounds(), Rect (0, 32, 790, 298));
    EXPECT_EQ (editor.getHeader().getAboutBox().getBounds(), Rect (0, 32, 790, 298));

    EXPECT_EQ (design.getKickSection().getBounds(), Rect (0, 0, 526, 220));
    EXPECT_EQ (design.getDuckerSection().getBounds(), Rect (526, 0, 263, 220));
    EXPECT_EQ (design.getStripSection().getBounds(), Rect (0, 220, 790, 77));
    EXPECT_EQ (editor.getContainer (36)->getBounds(), Rect (496, 28, 27, 191));
    EXPECT_EQ (design.getKickSection().getInnerArea(), Rect (3, 1, 520, 218));
    EXPECT_NEAR (design.getKickSection().getTitleHeight(), 27.309029f, 1e-4f);
    EXPECT_EQ (design.getKickSection().getTitleLabel().getBounds(), Rect (3, 1, 520, 27));

    const auto& metrics = editor.getLayoutMetrics();
    // A header of 32.08 pixels plus 0.9028 of 330 (about 297.9) makes up the full 330.
    EXPECT_NEAR (metrics.headerHeight, 32.083336f, 1e-4f);
    EXPECT_NEAR (metrics.contentFraction, 0.90277773f, 1e-6f);
    EXPECT_FLOAT_EQ (metrics.currentHeight, 330.0f);
}

TEST (KestroveEditorLayout, SnapshotAtBaseSize)
{
    uitest::EditorHarness h;
    h.tick (2);
    auto image = uitest::snapshot (*h.editor, "editor-790x330-untouched");
    // Only the width of the snapshot is asserted here, not its pixels.
    EXPECT_EQ (image.getWidth(), 790);
}
} // namespace

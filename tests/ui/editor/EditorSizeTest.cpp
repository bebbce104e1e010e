#include "support/EditorHarness.h"
#include "support/RecordingWindow.h"
#include "support/SamePixels.h"
#include "support/UiTestSupport.h"

#include "editor/KestroveDesign.h"
#include "ui/containers/StepSequencerContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

KestroveDesign& designOf (Editor& editor)
{
    return dynamic_cast<KestroveDesign&> (editor.getDesign());
}

/** A size the editor is closed at, and the header and page heights and the kick section (in
    the page) it must reopen with (the metrics of the first opening, base height 330). */
struct ReopenCase
{
    int width, height, headerHeight, pageHeight;
    Rect kickSection;
};

void PrintTo (const ReopenCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height;
}

class KestroveEditorReopening : public ::testing::TestWithParam<ReopenCase>
{
};

// The smallest size is also where setting the limits puts a new editor before it is sized: a
// reopening there must still be laid out, drawn and clickable.
TEST_P (KestroveEditorReopening, ReopensLaidOutDrawnAndClickableAtTheSizeItWasClosedAt)
{
    const auto c = GetParam();
    uitest::EditorHarness h;
    h.editor->setSize (c.width, c.height);
    EXPECT_FLOAT_EQ (h.processor.editorWidth, (float) c.width);
    EXPECT_FLOAT_EQ (h.processor.editorHeight, (float) c.height);

    h.close();
    h.open();
    EXPECT_EQ (h.editor->getBounds(), Rect (0, 0, c.width, c.height));
    const auto& metrics = h.editor->getLayoutMetrics();
    EXPECT_NEAR (metrics.baseHeight, 330.0f, 1e-4f);
    EXPECT_FLOAT_EQ (metrics.currentHeight, (float) c.height);
    EXPECT_EQ (h.editor->getHeader().getBounds(), Rect (0, 0, c.width, c.headerHeight));
    EXPECT_EQ (designOf (*h.editor).getPage().getBounds(), Rect (0, c.headerHeight, c.width, c.pageHeight));
    EXPECT_EQ (designOf (*h.editor).getKickSection().getBounds(), c.kickSection);

    // Drawn: the sections' tinted ground covers much of the page, not the bare background.
    h.tick (2);
    const auto image = uitest::snapshot (*h.editor, juce::String::formatted ("editor-reopened-%dx%d", c.width, c.height));
    const Rect page (0, c.headerHeight, c.width, c.pageHeight);
    EXPECT_GT (uitest::pixelsUnlike (image, page, 0xff1d1d1d, 4), page.getWidth() * page.getHeight() / 3);

    // Clickable: a click where step 2 lies at this size (120, 290 at 790 x 330) fills that step.
    uitest::OnDesktop window (*h.editor);
    const auto before = h.parameterValue ("Step02");
    uitest::click (*h.editor, { 120.0f * (float) c.width / 790.0f, 290.0f * (float) c.height / 330.0f });
    EXPECT_NE (h.parameterValue ("Step02"), before);
}

INSTANTIATE_TEST_SUITE_P (SmallestMiddleLargest, KestroveEditorReopening,
                          ::testing::Values (ReopenCase { 632, 264, 25, 238, Rect (0, 0, 421, 176) },
                                             ReopenCase { 948, 396, 38, 357, Rect (0, 0, 632, 264) },
                                             ReopenCase { 1185, 495, 48, 446, Rect (0, 0, 790, 330) }),
                          [] (const auto& info)
                          { return std::to_string (info.param.width) + "x" + std::to_string (info.param.height); });

TEST (KestroveEditorSize, TwoInstancesDrawAtTheirOwnSizes)
{
    uitest::EditorHarness small, large;
    small.editor->setSize (632, 264);
    large.editor->setSize (1185, 495);

    auto& smallStep = *small.editor->getStepSequencer()->getStep (0);
    auto& largeStep = *large.editor->getStepSequencer()->getStep (0);
    EXPECT_FLOAT_EQ (layoutMetricsFor (smallStep).currentHeight, 264.0f);
    EXPECT_FLOAT_EQ (layoutMetricsFor (largeStep).currentHeight, 495.0f);

    // Titles scale with their own editor: 1.5 x the kit font of each.
    const auto& smallTitle = designOf (*small.editor).getKickSection().getTitleLabel();
    const auto& largeTitle = designOf (*large.editor).getKickSection().getTitleLabel();
    EXPECT_NEAR (smallTitle.getFont().getHeight(), 24.826389f * 0.8f, 1e-2f);
    EXPECT_NEAR (largeTitle.getFont().getHeight(), 24.826389f * 1.5f, 1e-2f);
}

/** A way to bring an open editor to a size, the editor drawn at each size on the way as a
    screen draws it: its corner dragged by a hand in small moves, or the host's window set to
    sizes in turn. */
struct SizePath
{
    const char* name;
    std::function<void (Editor&)> follow;
};

void PrintTo (const SizePath& path, std::ostream* os)
{
    *os << path.name;
}

void drawWhole (Editor& editor)
{
    editor.createComponentSnapshot (editor.getLocalBounds());
}

SizePath cornerDragged (const char* name, int dx, int dy)
{
    return { name, [dx, dy] (Editor& editor)
             {
                 uitest::OnDesktop window (editor);
                 const juce::Point<float> start ((float) editor.getWidth() - 3.0f, (float) editor.getHeight() - 3.0f);
                 const int moves = 12;

                 for (int i = 1; i <= moves; ++i)
                 {
                     const juce::Point<float> corner ((float) editor.getWidth() - 3.0f, (float) editor.getHeight() - 3.0f);
                     const auto to = start + juce::Point<float> ((float) dx, (float) dy) * ((float) i / (float) moves);
                     uitest::drag (editor, corner, to, juce::ModifierKeys::leftButtonModifier, 1);
                     drawWhole (editor);
                 }
             } };
}

SizePath hostSized (const char* name, std::vector<std::pair<int, int>> sizes)
{
    return { name, [sizes] (Editor& editor)
             {
                 for (const auto& [width, height] : sizes)
                 {
                     editor.setSize (width, height);
                     drawWhole (editor);
                 }
             } };
}

class KestroveEditorSizePath : public ::testing::TestWithParam<SizePath>
{
};

// The layout depends on the size alone: however the editor got to a size, it draws what an
// editor opened afresh at that size draws, pixel for pixel.
TEST_P (KestroveEditorSizePath, DrawsAsAnEditorOpenedAtTheSameSize)
{
    uitest::EditorHarness h;
    GetParam().follow (*h.editor);
    h.tick (2);
    const auto size = h.editor->getBounds();
    ASSERT_NE (size, Rect (0, 0, 790, 330));
    const auto followed = uitest::snapshot (*h.editor, juce::String ("editor-sized-") + GetParam().name);

    h.close();
    h.open();
    h.tick (2);
    ASSERT_EQ (h.editor->getBounds(), size);
    EXPECT_TRUE (uitest::samePixels (followed, uitest::snapshot (*h.editor, juce::String ("editor-reopened-") + GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P (DraggedAndHostSized, KestroveEditorSizePath,
                          ::testing::Values (cornerDragged ("dragged_in", -34, -24), cornerDragged ("dragged_out", 210, 60),
                                             cornerDragged ("dragged_to_the_smallest", -400, -200),
                                             hostSized ("host_sized_down", { { 757, 317 }, { 756, 316 } }),
                                             hostSized ("host_sized_up", { { 1000, 418 }, { 1001, 419 } })),
                          [] (const auto& info) { return std::string (info.param.name); });

/** Snapshots at the three sizes, with probes away from glyphs and edges. */
class KestroveEditorSnapshot : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P (KestroveEditorSnapshot, SectionsStepsAndBackground)
{
    const auto [width, height] = GetParam();
    uitest::EditorHarness h;
    h.setParameter ("Step01", 127.0f);
    h.setParameter ("Step02", 0.0f);
    h.editor->setSize (width, height);
    h.tick (2);

    auto image = uitest::snapshot (*h.editor, juce::String::formatted ("editor-%dx%d", width, height));
    ASSERT_EQ (image.getWidth(), width);
    ASSERT_EQ (image.getHeight(), height);

    auto& design = designOf (*h.editor);
    const auto pageTop = design.getPage().getY();
    auto inEditor = [&] (juce::Component& c, float fx, float fy)
    {
        const auto area = h.editor->getLocalArea (&c, c.getLocalBounds());
        return juce::Point<int> (area.getX() + (int) (fx * (float) area.getWidth()),
                                 area.getY() + (int) (fy * (float) area.getHeight()));
    };

    // Section gradients: strongest at the top, faint at the bottom, in the section's colour.
    for (auto* section : { &design.getKickSection(), &design.getDuckerSection() })
    {
        // In the margin left of the controls, inside the tinted rectangle.
        const auto top = inEditor (*section, 0.0f, 0.02f) + juce::Point<int> (2, 0);
        const auto bottom = inEditor (*section, 0.0f, 0.97f) + juce::Point<int> (2, 0);
        const auto c = section->getColour();
        const auto expectedTop = juce::Colour (0xff1d1d1d).interpolatedWith (c, 0x36 / 255.0f);
        EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, top.x, top.y), expectedTop.getARGB(), 6))
            << std::hex << uitest::argbAt (image, top.x, top.y);
        EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, bottom.x, bottom.y), 0xff1d1d1d, 6))
            << std::hex << uitest::argbAt (image, bottom.x, bottom.y);
    }

    // Step 1 full (white group at alpha 0x66 over the dark ground), step 2 empty.
    auto& sequencer = *h.editor->getStepSequencer();
    const auto full = inEditor (*sequencer.getStep (0), 0.5f, 0.5f);
    const auto empty = inEditor (*sequencer.getStep (1), 0.5f, 0.5f);
    const auto fullColour = juce::Colour (0xff1d1d1d).interpolatedWith (juce::Colours::white, 0x66 / 255.0f);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, full.x, full.y), fullColour.getARGB(), 3))
        << std::hex << uitest::argbAt (image, full.x, full.y);
    EXPECT_EQ (uitest::argbAt (image, empty.x, empty.y), 0xff1d1d1du);
    EXPECT_GT (pageTop, 0);
}

INSTANTIATE_TEST_SUITE_P (Sizes, KestroveEditorSnapshot,
                          ::testing::Values (std::make_pair (790, 330), std::make_pair (1185, 495),
                                             std::make_pair (632, 264)));
} // namespace

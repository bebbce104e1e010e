/*
 * Checks the foundations the kit's controls are built on: layout metrics computed from an editor's
 * base height, the shared kit typefaces and their fallback to system typefaces, icon path
 * geometry, and the UIContainer base class. Metric tests reach a component's metrics through
 * layoutMetricsFor, which yields values of one outside any MetricsHost and the host's scaled
 * values for anything it holds, directly or through a parent. Container tests share a fixture
 * holding a parameter, a recording delegate and a host. Each container is put into the host before
 * its sizes are read, because title and margin sizes come from the host's metrics. Pixel tests
 * draw components into snapshots and check single pixels or counts of differing pixels.
 */
#include "support/MetricsHost.h"
#include "support/RecordingDelegate.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/UIContainer.h"
#include "ui/icons/IconPath.h"
#include "resources/Resources.h"
#include "ui/lookandfeel/FallbackTypeface.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <gtest/gtest.h>

namespace
{
TEST (LayoutMetrics, BaseHeight330WithoutSelectorOrStrip)
{
    // With no page selector and no bottom strip, only the header comes off the height: 32.083 is
    // 7/72 of 330, and contentFraction 0.9028 is the remaining 297.917 over 330.
    const auto m = LayoutMetrics::forBaseHeight (330.0f, false, false);

    // lineUnit itself is 1.375; dividing by 1.5 only turns it into the ratio 0.9166667 being
    // checked.
    EXPECT_NEAR (m.lineUnit / 1.5f, 0.9166667f, 1e-6f);
    EXPECT_NEAR (m.headerHeight, 32.083f, 1e-3f);
    EXPECT_NEAR (m.contentFraction, 0.9027778f, 1e-6f);
    EXPECT_FLOAT_EQ (m.pageSelectorHeight, 0.0f);
    EXPECT_FLOAT_EQ (m.bottomStripHeight, 0.0f);
    EXPECT_NEAR (m.kitFontHeight(), 16.55f, 5e-3f);
    // 1.2413 is lineUnit 1.375 times contentFraction 0.9028 at the base height.
    EXPECT_NEAR (m.scaledSize (m.lineUnit), 1.2413f, 1e-4f);
    EXPECT_NEAR (m.scaledSize (m.marginUnit), 1.8206f, 1e-4f);
    EXPECT_NEAR (m.getHalfLineThickness(), 0.5f * 1.2413f, 1e-4f);
}

TEST (LayoutMetrics, AtHalfHeightLinesStopAtOnePixelWhileFontsShrink)
{
    auto m = LayoutMetrics::forBaseHeight (330.0f, false, false);
    // Only the current height changes; the base height and fractions from forBaseHeight stay, so
    // scaling halves from 330 to 165.
    m.currentHeight = 165.0f;

    // Half of 1.2413 would be about 0.62, but line sizes stop at one pixel, while the font height
    // halves freely from 16.55 to 8.28.
    EXPECT_FLOAT_EQ (m.scaledSize (m.lineUnit), 1.0f);
    EXPECT_FLOAT_EQ (m.getHalfLineThickness(), 0.5f);
    EXPECT_NEAR (m.kitFontHeight(), 8.28f, 5e-3f);
}

TEST (LayoutMetrics, SelectorAndStripShrinkTheContent)
{
    // At base 360 the header grows to 35 (7/72 of 360), and the selector and strip take 25 and 50,
    // leaving 250 of 360 for content.
    const auto m = LayoutMetrics::forBaseHeight (360.0f, true, true);

    EXPECT_FLOAT_EQ (m.pageSelectorHeight, 25.0f);
    EXPECT_FLOAT_EQ (m.bottomStripHeight, 50.0f);
    EXPECT_FLOAT_EQ (m.contentFraction, (360.0f - 35.0f - 25.0f - 50.0f) / 360.0f);
}

TEST (LayoutMetrics, OutsideAnEditorEveryMetricIsOne)
{
    // A bare component has no MetricsHost among its parents, so layoutMetricsFor falls back to
    // metrics whose fields are all one.
    juce::Component loose;
    const auto& m = layoutMetricsFor (loose);

    for (float v : { m.lineUnit, m.fontUnit, m.bottomStripHeight, m.currentHeight, m.pageSelectorHeight,
                     m.headerHeight, m.contentFraction, m.baseHeight, m.marginUnit })
        EXPECT_EQ (v, 1.0f);

    EXPECT_EQ (m.scaledSize (m.marginUnit), 1.0f);
    EXPECT_EQ (m.kitFontHeight(), 1.0f);
}

TEST (LayoutMetrics, EachEditorScalesWhatItHolds)
{
    // Both hosts share base height 330 but stand at 264 and 495, which scale the 16.55 font by 0.8
    // and 1.5.
    uitest::MetricsHost small (330.0f, 264.0f), large (330.0f, 495.0f);
    juce::Component inSmall, inLarge, nested;
    small.hold (inSmall, { 0, 0, 10, 10 });
    large.hold (inLarge, { 0, 0, 10, 10 });
    // nested is not held by a host itself, so its metrics must be found through its parent
    // inLarge.
    inLarge.addChildComponent (nested);

    EXPECT_NEAR (layoutMetricsFor (inSmall).kitFontHeight(), 16.55f * 0.8f, 1e-2f);
    EXPECT_NEAR (layoutMetricsFor (nested).kitFontHeight(), 16.55f * 1.5f, 1e-2f);
}

TEST (KitFonts, TypefacesAreMadeOnceAndAreOswald)
{
    // Repeated calls hand out the same shared typeface, checked by comparing raw pointers.
    const auto light = getKitTypeface();
    ASSERT_NE (light, nullptr);
    EXPECT_EQ (light.get(), getKitTypeface().get());
    EXPECT_TRUE (light->getName().containsIgnoreCase ("Oswald")) << light->getName();

    const auto bold = getKitBoldTypeface();
    ASSERT_NE (bold, nullptr);
    EXPECT_TRUE (bold->getName().containsIgnoreCase ("Oswald")) << bold->getName();
    // Light and bold are distinct typeface objects, though both are named Oswald.
    EXPECT_NE (light.get(), bold.get());

    EXPECT_FLOAT_EQ (kitFontOfHeight (16.0f).getHeight(), 16.0f);
    // A positive width shows the face has glyph metrics for plain Latin text.
    EXPECT_GT (kitFontOfHeight (16.0f).getStringWidthFloat ("KICK"), 0.0f);
}

/** One line of text in white on transparency. */
class TextLine : public juce::Component
{
public:
    // Sizes itself to the text width plus one font height of padding and to 1.4 font heights tall;
    // the tests below replace this with 80 by 60.
    TextLine (juce::String lineText, juce::Font lineFont) : text (std::move (lineText)), font (std::move (lineFont))
    {
        setSize (juce::roundToInt (font.getStringWidthFloat (text) + font.getHeight()), juce::roundToInt (font.getHeight() * 1.4f));
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::white);
        g.setFont (font);
        // Left-aligned and vertically centred without an ellipsis, so text too wide is clipped
        // rather than shortened.
        g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, false);
    }

private:
    juce::String text;
    juce::Font font;
};

TEST (KitFonts, CharactersOswaldLacksComeFromTheSystemNotAsBoxes)
{
    // Oswald alone draws its box for every character it lacks.
    const auto oswald = juce::Typeface::createSystemTypefaceFor (oswaldLightFont().data, (size_t) oswaldLightFont().size);
    ASSERT_NE (oswald, nullptr);
    TextLine box (juce::String::charToString (0x4f4e), juce::Font (oswald).withHeight (40.0f));
    box.setSize (80, 60);
    const auto boxPicture = box.createComponentSnapshot (box.getLocalBounds());
    // More than 40 inked pixels make sure the box itself is visible, so the comparisons below
    // measure against a real shape.
    ASSERT_GT (uitest::pixelsUnlike (boxPicture, boxPicture.getBounds(), 0x00000000), 40);

    // Mixes characters Oswald covers (é, ß) with ones it lacks, as the faceIndexFor checks below
    // confirm.
    const juce::String name (juce::CharPointer_UTF8 ("低音 ✓ é ß"));
    TextLine line (name, kitFontOfHeight (40.0f));
    uitest::snapshot (line, "kit-font-fallback");

    // Each character, drawn alone, has ink and is not that box.
    for (auto c : name)
    {
        // Spaces are skipped because they leave no ink to compare.
        if (c == ' ')
            continue;

        SCOPED_TRACE (juce::String::charToString (c));
        TextLine glyph (juce::String::charToString (c), kitFontOfHeight (40.0f));
        glyph.setSize (80, 60);
        const auto picture = glyph.createComponentSnapshot (glyph.getLocalBounds());
        // Each glyph must leave more than 40 visible pixels in the 80 by 60 area.
        EXPECT_GT (uitest::pixelsUnlike (picture, picture.getBounds(), 0x00000000), 40);

        // Counts pixels whose alpha differs from the box picture by more than 0x60, so
        // anti-aliasing noise is not taken as a difference.
        int differing = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                differing += std::abs (picture.getPixelAt (x, y).getAlpha() - boxPicture.getPixelAt (x, y).getAlpha()) > 0x60;

        EXPECT_GT (differing, 40);
    }

    // Oswald keeps what it covers; the others come from the system's typefaces.
    auto* kit = dynamic_cast<FallbackTypeface*> (getKitTypeface().get());
    // The kit typeface must be a FallbackTypeface; faceIndexFor gives 0 for Oswald and higher
    // indices for system faces.
    ASSERT_NE (kit, nullptr);
    for (auto c : juce::String (juce::CharPointer_UTF8 ("Aé ßЖ0?")))
        EXPECT_EQ (kit->faceIndexFor (c), 0) << (int) c;
    for (auto c : juce::String (juce::CharPointer_UTF8 ("低音✓")))
        EXPECT_GT (kit->faceIndexFor (c), 0) << (int) c;

    // Text Oswald covers measures as Oswald alone measures it.
    EXPECT_FLOAT_EQ (kitFontOfHeight (20.0f).getStringWidthFloat ("KICK DRUM 808"),
                     juce::Font (oswald).withHeight (20.0f).getStringWidthFloat ("KICK DRUM 808"));
}

TEST (IconPaths, GeometryAtAHundredPixels)
{
    const auto dice = DicePath().createPath (0, 0, 100, 100);
    const auto diceBounds = dice.getBounds();
    // At 100 by 100 the die fills 18 to 82 on each axis, a 64-pixel square with 18-pixel margins.
    EXPECT_NEAR (diceBounds.getX(), 18.0f, 1e-3f);
    EXPECT_NEAR (diceBounds.getY(), 18.0f, 1e-3f);
    EXPECT_NEAR (diceBounds.getWidth(), 64.0f, 1e-3f);
    EXPECT_NEAR (diceBounds.getHeight(), 64.0f, 1e-3f);
    // Each of the five pip centres lies inside the filled path.
    for (auto pip : { juce::Point<float> (50, 50), { 34, 34 }, { 34, 66 }, { 66, 34 }, { 66, 66 } })
        EXPECT_TRUE (dice.contains (pip)) << pip.toString();

    const auto undo = UndoPath().createPath (0, 0, 100, 100);
    // The first element of the undo path is its start point at (30, 30); its bounds reach 70 on
    // both axes.
    juce::Path::Iterator it (undo);
    ASSERT_TRUE (it.next());
    EXPECT_NEAR (it.x1, 30.0f, 1e-4f);
    EXPECT_NEAR (it.y1, 30.0f, 1e-4f);
    const auto undoBounds = undo.getBounds();
    EXPECT_NEAR (undoBounds.getBottom(), 70.0f, 1e-2f);
    EXPECT_NEAR (undoBounds.getRight(), 70.0f, 1e-2f);

    // Redo is undo mirrored: its tip lands at (70, 30).
    auto mirrored = undo;
    // Negating x and shifting by the width maps x to 100 - x, so the start at x 30 moves to 70.
    mirrored.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
    juce::Path::Iterator mirroredIt (mirrored);
    ASSERT_TRUE (mirroredIt.next());
    EXPECT_NEAR (mirroredIt.x1, 70.0f, 1e-4f);
    EXPECT_NEAR (mirroredIt.y1, 30.0f, 1e-4f);
}

TEST (IconPaths, StarUsesOnlyTheHeight)
{
    for (float width : { 20.0f, 200.0f, 2000.0f })
    {
        // At widths from 20 to 2000 the star stays in the left 20 by 20 square, inset by 3, so
        // only the height sizes and places it.
        const auto bounds = StarPath().createPath (0, 0, width, 20.0f).getBounds();
        EXPECT_GE (bounds.getX(), 3.0f - 1e-4f);
        EXPECT_GE (bounds.getY(), 3.0f - 1e-4f);
        EXPECT_LE (bounds.getRight(), 17.0f + 1e-4f);
        EXPECT_LE (bounds.getBottom(), 17.0f + 1e-4f);
    }
}

//==============================================================================
/** A container that binds nothing: the base's behaviour alone. */
class PlainContainer : public UIContainer
{
public:
    using UIContainer::UIContainer;
    // Empty attach, so only the base class's own code is exercised.
    void attach (juce::AudioProcessorValueTreeState&) override {}
};

class ContainerBase : public ::testing::Test
{
protected:
    // Its name StepsPerBeat is what an untitled container shows, formatted.
    Parameter stepsPerBeat { 3, "StepsPerBeat", 0.0f, 4.0f, 2.0f, {}, 1.0f };
    // A display-only value with a name and no Parameter behind it.
    ParameterUI display { 4, "KickPeak" };
    // Collects each description list the containers hand to their delegate.
    uitest::RecordingDelegate delegate;
    // Supplies the metrics containers read when sizing their title and margins.
    uitest::MetricsHost host;
};

TEST_F (ContainerBase, TitleIsUpperCasedCentredAndReservesItsBand)
{
    PlainContainer tune (&stepsPerBeat, "Tune"), empty (&stepsPerBeat, "");
    // Containers must be in the host before sizes are read, since title and margin sizes come from
    // its metrics.
    host.hold (tune, { 0, 0, 60, 200 });
    host.hold (empty, { 60, 0, 60, 200 });

    EXPECT_EQ (tune.getTitleLabel().getText(), "TUNE");
    EXPECT_EQ (tune.getTitleLabel().getJustificationType(), juce::Justification::centred);
    // The title band is 1.2 kit font heights, 19.86 at the default host's 16.55.
    EXPECT_NEAR (tune.titleHeight(), 1.2f * 16.55f, 1e-2f);
    // The label height is the band truncated to whole pixels, 19 here.
    EXPECT_EQ (tune.getTitleLabel().getHeight(), static_cast<int> (tune.titleHeight()));
    EXPECT_NEAR (tune.getTitleLabel().getFont().getHeight(), 0.8f * tune.getStoredTitleHeight(), 1e-3f);

    EXPECT_EQ (empty.getTitleLabel().getText(), "");
    // An empty title still reserves the same band as a titled container.
    EXPECT_EQ (empty.getTitleLabel().getHeight(), tune.getTitleLabel().getHeight());

    // Hiding the title zeroes both the live and the stored height and hides the label.
    tune.setTitleVisible (false);
    EXPECT_EQ (tune.titleHeight(), 0.0f);
    EXPECT_EQ (tune.getStoredTitleHeight(), 0.0f);
    EXPECT_FALSE (tune.getTitleLabel().isVisible());
}

TEST_F (ContainerBase, MarginsFollowTheMetricsAndTheirFlags)
{
    PlainContainer c (&stepsPerBeat, "X");
    host.hold (c, { 0, 0, 60, 200 });

    // The left margin is the scaled margin unit, 1.8206 at the default host, and the top margin
    // twice that.
    EXPECT_NEAR (c.marginLeft(), 1.8206f, 1e-4f);
    EXPECT_NEAR (c.marginTop(), 2.0f * 1.8206f, 1e-4f);
    // Each side has its own flag; turning two off leaves the right margin unchanged.
    c.marginLeftOn = c.marginBottomOn = false;
    EXPECT_EQ (c.marginLeft(), 0.0f);
    EXPECT_EQ (c.marginBottom(), 0.0f);
    EXPECT_NEAR (c.marginRight(), 1.8206f, 1e-4f);
}

TEST (ContainerNames, FormatDisplayName)
{
    // Words split before each capital and are upper-cased; digits stay with their word, empty
    // stays empty, and Ü and ß pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        { "StepsPerBeat", "STEPS PER BEAT" }, { "MidiNotes", "MIDI NOTES" }, { "KickTune", "KICK TUNE" },
        { "Step01", "STEP01" },               { "", "" },                     { "ÜberGroß", "ÜBER GROß" },
    };

    for (const auto& [input, expected] : cases)
        EXPECT_EQ (UIContainer::formatDisplayName (input), expected) << input;
}

TEST_F (ContainerBase, RightPressHandsOverOneDescription)
{
    Parameter step (1, "Step01", 0.0f, 127.0f, 127.0f, {}, 1.0f);
    // named shows its title, unnamed falls back to its parameter's formatted name, and sequencer
    // checks that a name with digits stays one word.
    PlainContainer named (&stepsPerBeat, "Rate"), unnamed (&stepsPerBeat, ""), sequencer (&step, "");
    host.hold (named, { 0, 0, 60, 200 });
    host.hold (unnamed, { 60, 0, 60, 200 });
    host.hold (sequencer, { 120, 0, 60, 200 });
    named.delegate = unnamed.delegate = sequencer.delegate = &delegate;

    // Calling containerMouseDown directly with a built right press skips event dispatch.
    named.containerMouseDown (uitest::rightPress (named, { 30, 100 }));
    unnamed.containerMouseDown (uitest::rightPress (unnamed, { 30, 100 }));
    sequencer.containerMouseDown (uitest::rightPress (sequencer, { 30, 100 }));

    ASSERT_EQ (delegate.calls.size(), 3u);
    EXPECT_EQ (delegate.calls[2][0].displayName, "STEP01");
    // Each press yields exactly one description, holding the name, the parameter and no display
    // range.
    ASSERT_EQ (delegate.calls[0].size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "RATE");
    EXPECT_EQ (delegate.calls[0][0].parameter, &stepsPerBeat);
    EXPECT_FALSE (delegate.calls[0][0].hasDisplayRange);
    EXPECT_EQ (delegate.calls[1][0].displayName, "STEPS PER BEAT");
}

TEST_F (ContainerBase, PressesOnTheContainerOrItsChildrenArriveOnce)
{
    PlainContainer c (&stepsPerBeat, "Rate");
    host.hold (c, { 0, 0, 60, 200 });
    c.delegate = &delegate;
    // Putting the host on the desktop lets simulated clicks go through real event dispatch,
    // including to the title label child.
    uitest::OnDesktop window (host);

    uitest::click (c.getTitleLabel(), { 5, 5 });
    uitest::click (c, { 30, 100 });
    EXPECT_TRUE (delegate.calls.empty()) << "left presses describe nothing";

    uitest::click (c.getTitleLabel(), { 5, 5 }, juce::ModifierKeys::rightButtonModifier);
    uitest::click (c, { 30, 100 }, juce::ModifierKeys::rightButtonModifier);
    // A right press on the title label and one on the body each give exactly one call, so a child
    // press is not reported twice.
    ASSERT_EQ (delegate.calls.size(), 2u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "RATE");
    EXPECT_EQ (delegate.calls[1][0].displayName, "RATE");
}

TEST_F (ContainerBase, NullDelegateOrParameterOrDisplayValue)
{
    PlainContainer noDelegate (&stepsPerBeat, "A"), noParameter (nullptr, "B"), displayOnly (&display, "");
    noParameter.delegate = displayOnly.delegate = &delegate;

    // Without a delegate there is no one to tell, and without a parameter there is nothing to
    // describe, so both stay silent.
    noDelegate.containerMouseDown (uitest::rightPress (noDelegate, { 1, 1 }));
    noParameter.containerMouseDown (uitest::rightPress (noParameter, { 1, 1 }));
    EXPECT_TRUE (delegate.calls.empty());

    // A ParameterUI still gives a name but no Parameter pointer.
    displayOnly.containerMouseDown (uitest::rightPress (displayOnly, { 1, 1 }));
    ASSERT_EQ (delegate.calls.size(), 1u);
    EXPECT_EQ (delegate.calls[0][0].displayName, "KICK PEAK");
    EXPECT_EQ (delegate.calls[0][0].parameter, nullptr);
}

TEST_F (ContainerBase, BorderTicksSitHalfWayDownTheContent)
{
    PlainContainer both (&stepsPerBeat, "A"), none (&stepsPerBeat, "B"), untitled (&stepsPerBeat, "C");
    // By the pixels checked below, the pair sets the left then the right tick: both gets two,
    // untitled only the left.
    both.borderLines = { true, true };
    untitled.borderLines = { true, false };
    host.hold (both, { 0, 0, 60, 200 });
    host.hold (none, { 60, 0, 60, 200 });
    host.hold (untitled, { 120, 0, 60, 200 });
    untitled.setTitleVisible (false);

    const auto a = uitest::snapshot (both, "container-ticks-both");
    const auto b = uitest::snapshot (none, "container-ticks-none");
    const auto c = uitest::snapshot (untitled, "container-ticks-untitled");

    // The tick height is the title band plus half the remaining content: 19.86 + 90.07 = 109.93,
    // truncated to 109.
    const int y = static_cast<int> (both.titleHeight() + (200.0f - both.titleHeight()) * 0.5f);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (a, 0, y), 0xff00b8f8u));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (a, 59, y), 0xff00b8f8u));
    // The unticked container stays transparent just inside its left edge.
    EXPECT_EQ (uitest::argbAt (b, 1, y) >> 24, 0u);
    // With the title hidden the band is zero, so the tick sits at 100, half of 200, and only on
    // the left.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (c, 0, 100), 0xff00b8f8u));
    EXPECT_EQ (uitest::argbAt (c, 58, 100) >> 24, 0u);
}
} // namespace

/*
 * Checks the kit's look-and-feel classes by drawing real framework sliders and buttons with them
 * and reading back pixels, paths and fonts. SliderLookAndFeel is probed for its value text order,
 * bar text placement, live line, rotary dot and ring, and waveform pictures morphed across a
 * slider's range. ButtonLookAndFeel is probed for toggle fills, text, icon paths and text-button
 * backgrounds, and PresetButtonLookAndFeel for outlines, corners and font sizes. Helpers reduce a
 * path to its end points and count near-white pixels, and useMetrics fixes a MetricsHost to round
 * numbers so pixel positions can be worked out by hand. Each attached look-and-feel is detached
 * from its component before either is destroyed.
 */
#include "support/MetricsHost.h"
#include "support/UiTestSupport.h"

#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/ButtonLookAndFeel.h"
#include "ui/lookandfeel/PresetButtonLookAndFeel.h"
#include "ui/lookandfeel/SliderLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The kit's accent colour, used for fills, outlines and the knob dot.
constexpr juce::uint32 accent = 0xff00b8f8;
constexpr juce::uint32 transparent = 0x00000000;

/** The points of a path in order (the end points of its segments). */
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    // A cubic segment counts by its end point (x3, y3), every other element but closePath by (x1,
    // y1).
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath)
            points.emplace_back (it.elementType == juce::Path::Iterator::cubicTo ? juce::Point<float> (it.x3, it.y3)
                                                                                 : juce::Point<float> (it.x1, it.y1));
    return points;
}

void expectPoints (const juce::Path& path, const std::vector<juce::Point<float>>& expected)
{
    const auto actual = pointsOf (path);
    // Sizes are asserted first so the loop cannot index past either vector; each point must then
    // match within 1e-4.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_LT (actual[i].getDistanceFrom (expected[i]), 1e-4f) << "point " << i << ": " << actual[i].toString();
}

/** How many pixels of a region are nearly white (glyphs or white strokes on coloured ground). */
int whitePixels (const juce::Image& image, juce::Rectangle<int> region)
{
    // Counts pixels within 0x50 of opaque white by subtracting those that differ from the region's
    // area.
    return region.getWidth() * region.getHeight() - uitest::pixelsUnlike (image, region, 0xffffffff, 0x50);
}

/** A host with whole-number metrics: line thickness lineUnit, margins marginUnit, font 20. */
void useMetrics (uitest::MetricsHost& host, float lineUnit, float marginUnit)
{
    auto& m = host.metrics;
    // Equal base and current heights and a content fraction of one leave the units as set, so a
    // 6-unit line is 6 pixels wide.
    m.baseHeight = m.currentHeight = 1.0f;
    m.contentFraction = 1.0f;
    m.lineUnit = lineUnit;
    m.marginUnit = marginUnit;
    m.fontUnit = 20.0f;
}

/** A bare framework slider drawn by a SliderLookAndFeel. */
struct DrawnSlider
{
    DrawnSlider (juce::Slider::SliderStyle style, double minimum, double maximum, double value)
    {
        slider.setSliderStyle (style);
        // No text box, so the whole bounds belong to the drawn bar or knob.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 78, 30);
        slider.setRange (minimum, maximum);
        slider.setValue (value, juce::dontSendNotification);
        // lookAndFeel is declared before slider, so the slider is destroyed first; the destructor
        // also detaches it before that.
        slider.setLookAndFeel (&lookAndFeel);
    }

    ~DrawnSlider() { slider.setLookAndFeel (nullptr); }

    SliderLookAndFeel lookAndFeel;
    juce::Slider slider;
};

//==============================================================================
// Slider look-and-feel

ParameterSpec percentSpec()
{
    // Only the maximum and units are set; every other field keeps the spec's default.
    ParameterSpec spec;
    spec.maximum = 100.0f;
    spec.unitType = unitPercent;
    return spec;
}

TEST (SliderLookAndFeelText, FixedTextThenOptionsThenTheParameter)
{
    Parameter percent (0, "Level", percentSpec(), 50.0f);
    DrawnSlider s (juce::Slider::LinearVertical, 0, 100, 1);
    auto& lnf = s.lookAndFeel;

    EXPECT_EQ (lnf.getValueText (s.slider), "") << "no parameter, no options: nothing to name";
    lnf.parameter = &percent;
    // With a parameter and no options the parameter formats the value, 1 as "1%".
    EXPECT_EQ (lnf.getValueText (s.slider), "1%");

    lnf.options = { "A", "B" };
    // Options take precedence over the parameter and are indexed by the slider value, 1 picking
    // "B".
    EXPECT_EQ (lnf.getValueText (s.slider), "B");
    s.slider.setValue (1.9, juce::dontSendNotification);
    EXPECT_EQ (lnf.getValueText (s.slider), "B") << "the value is truncated";
    s.slider.setValue (2, juce::dontSendNotification);
    EXPECT_EQ (lnf.getValueText (s.slider), "") << "an index past the options names nothing";

    // Fixed text overrides both options and parameter.
    lnf.fixedValueText = "FIXED";
    EXPECT_EQ (lnf.getValueText (s.slider), "FIXED");
}

TEST (SliderLookAndFeelBar, TheTextMovesBelowTheThumbNearTheTop)
{
    Parameter percent (0, "Level", percentSpec(), 50.0f);
    uitest::MetricsHost host;
    DrawnSlider top (juce::Slider::LinearVertical, 0, 100, 100), middle (juce::Slider::LinearVertical, 0, 100, 50);
    top.lookAndFeel.parameter = middle.lookAndFeel.parameter = &percent;
    // Both 60 by 200 sliders sit side by side in one host, at values 100 and 50.
    host.hold (top.slider, { 0, 0, 60, 200 });
    host.hold (middle.slider, { 60, 0, 60, 200 });

    const auto atTop = uitest::snapshot (top.slider, "bar-value-at-top");
    const auto atMiddle = uitest::snapshot (middle.slider, "bar-value-in-middle");

    // The text band is one kit font high (16.55 at this size), inside the outline.
    EXPECT_GT (whitePixels (atTop, { 3, 1, 54, 16 }), 10) << "below the thumb line";
    // At value 50 the thumb is near y 100, so the text band 84 to 100 sits just above it and rows
    // 102 to 118 below carry no text.
    EXPECT_GT (whitePixels (atMiddle, { 3, 84, 54, 16 }), 10) << "above the thumb line";
    EXPECT_EQ (whitePixels (atMiddle, { 3, 102, 54, 16 }), 0);
    // Below the thumb the gradient begins with the accent colour.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (atMiddle, 30, 104), accent, 0x08)) << "the gradient starts at mid-height";
}

TEST (SliderLookAndFeelBar, TheLiveLineJoinsTheThumbAndTheLiveValue)
{
    // A 0..1 bar at 0.4 with a live value of 0.8, drawn at 50 by 100.
    DrawnSlider bar (juce::Slider::LinearVertical, 0, 1, 0.4);
    bar.lookAndFeel.liveFlag = true;
    bar.lookAndFeel.liveValue = 0.8f;
    bar.slider.setBounds (0, 0, 50, 100);

    const auto picture = uitest::snapshot (bar.slider, "bar-live-line");
    const auto line = bar.lookAndFeel.getLivePath().getBounds();
    // The thumb at 0.4 lies at y = 100 × (1 - 0.4) = 60 and the live value at 100 × (1 - 0.8) =
    // 20, so the line spans 20 to 60, 5 wide and centred on x 25.
    EXPECT_FLOAT_EQ (line.getX(), 22.5f);
    EXPECT_FLOAT_EQ (line.getWidth(), 5.0f);
    EXPECT_FLOAT_EQ (line.getY(), 20.0f);
    EXPECT_FLOAT_EQ (line.getBottom(), 60.0f);
    // The centre of the line has this exact colour, while x 10 beside it stays transparent.
    EXPECT_EQ (uitest::argbAt (picture, 25, 40), 0xff005c7cu);
    EXPECT_EQ (uitest::argbAt (picture, 10, 40), transparent);
}

class KnobDot : public ::testing::Test
{
protected:
    // Six-pixel strokes and four-pixel margins make the dot's outline easy to hit with a single
    // pixel.
    KnobDot() { useMetrics (host, 6.0f, 4.0f); }

    /** The pixel on the dot's outline farthest from the centre, for a dot pointing at angle
        (radians clockwise from 6 o'clock). Knob 300 x 300: ring radius 142, dot centre at 0.73 of
        it, dot radius 0.09 of it, strokes 6 wide. */
    static juce::Point<int> dotOutline (float angle)
    {
        // Dot centre plus dot radius: 0.82 × 142 = 116.44 from the knob centre.
        const float distance = (0.73f + 0.09f) * 142.0f;
        // Angle 0 points straight down, since y grows by the cosine, and positive angles swing x
        // left; π gives (150, 33), twelve o'clock.
        return { static_cast<int> (150.0f - distance * std::sin (angle)),
                 static_cast<int> (150.0f + distance * std::cos (angle)) };
    }

    uitest::MetricsHost host;
};

TEST_F (KnobDot, PointsAtTwelveAtHalfAndThirtySixDegreesPastSixAtZero)
{
    constexpr float pi = 3.14159265f;
    // The same knob at 0.5 and at 0, side by side in one 300-high host.
    DrawnSlider half (juce::Slider::RotaryHorizontalVerticalDrag, 0, 1, 0.5),
        zero (juce::Slider::RotaryHorizontalVerticalDrag, 0, 1, 0.0);
    host.hold (half.slider, { 0, 0, 300, 300 });
    host.hold (zero.slider, { 300, 0, 300, 300 });

    const auto atHalf = uitest::snapshot (half.slider, "knob-dot-half");
    const auto atZero = uitest::snapshot (zero.slider, "knob-dot-zero");

    // At 0.5 the dot points to twelve, so its outermost outline pixel is accent while the same
    // point at six is empty.
    const auto twelve = dotOutline (pi);
    EXPECT_EQ (uitest::argbAt (atHalf, twelve.x, twelve.y), accent);
    EXPECT_EQ (uitest::argbAt (atHalf, 150, static_cast<int> (150.0f - 0.73f * 142.0f)), transparent) << "outlined, not filled";
    const auto six = dotOutline (0.0f);
    EXPECT_EQ (uitest::argbAt (atHalf, six.x, six.y), transparent);

    // At 0 the dot sits 0.2π (36°) clockwise past six; the matching point on the other side of six
    // stays empty.
    const auto start = dotOutline (0.2f * pi);
    EXPECT_EQ (uitest::argbAt (atZero, start.x, start.y), accent);
    const auto end = dotOutline (-0.2f * pi);
    EXPECT_EQ (uitest::argbAt (atZero, end.x, end.y), transparent);

    // The ring's gap turns with the dot: at 0.5 the ring passes 6 o'clock.
    EXPECT_EQ (uitest::argbAt (atHalf, 150, 150 + 142), accent);
    // At 0.5 the ring's gap sits at twelve, on the dot's side.
    EXPECT_EQ (uitest::argbAt (atHalf, 150, 150 - 142), transparent);
}

TEST_F (KnobDot, WaveformPictureMorphsFromSineToTriangle)
{
    // One-pixel lines, so a single row separates the sine from the triangle.
    useMetrics (host, 1.0f, 4.0f);

    // At an eighth of the period (point 5, x = 114 in a 300-pixel knob) the sine lies at
    // y = 116.06, the triangle at 126 and their average at 121.03.
    struct Case
    {
        double value;
        float y;
        std::vector<int> absentAt;
    };
    // Value 0 shows the sine alone, 1 the triangle alone and 0.5 their average; absentAt lists the
    // other shape's row, where nothing may be drawn.
    const Case cases[] = { { 0.0, 116.06f, { 126 } }, { 0.5, 121.03f, {} }, { 1.0, 126.0f, { 116 } } };

    for (const auto& c : cases)
    {
        DrawnSlider knob (juce::Slider::RotaryHorizontalVerticalDrag, 0, 1, c.value);
        knob.lookAndFeel.showsWaveform = true;
        knob.lookAndFeel.waveformSpecification = "waveform|sin|tri";
        host.hold (knob.slider, { 0, 0, 300, 300 });

        const auto picture = uitest::snapshot (knob.slider, "knob-waveform-" + juce::String (c.value));
        const auto points = pointsOf (knob.lookAndFeel.getWaveformPath());
        // With x spanning 0.34 to 0.66 of 300 (102 to 198), the 41 points are 2.4 apart and point
        // 5 falls at 102 + 5 × 2.4 = 114.
        ASSERT_EQ (points.size(), 41u);
        EXPECT_NEAR (points[5].x, 114.0f, 1e-3f);
        // The centre is 150 and the amplitude 48: the sine at an eighth period gives 150 - 48 ×
        // 0.7071 = 116.06 and the triangle 150 - 24 = 126.
        EXPECT_NEAR (points[5].y, c.y, 0.01f) << "value " << c.value;

        const auto drawn = uitest::argbAt (picture, 114, static_cast<int> (c.y));
        // The stroke must be white and more than half opaque at the expected row.
        EXPECT_EQ (drawn & 0xffffffu, 0xffffffu) << "value " << c.value;
        EXPECT_GT (drawn >> 24, 0x80u) << "value " << c.value;
        for (int y : c.absentAt)
            EXPECT_LT (uitest::argbAt (picture, 114, y) >> 24, 0x20u) << "value " << c.value << " at y " << y;

        // A new size rebuilds the picture.
        const auto before = knob.lookAndFeel.getWaveformPath().getBounds();
        // Halving the knob size must give a path about half as wide.
        knob.slider.setSize (150, 150);
        uitest::snapshot (knob.slider, "knob-waveform-small");
        EXPECT_NEAR (knob.lookAndFeel.getWaveformPath().getBounds().getWidth(), before.getWidth() / 2.0f, 0.5f);
    }
}

TEST (WaveformMorph, ShapeListsAndPulseWidth)
{
    SliderLookAndFeel lnf;
    juce::Slider slider;
    slider.setRange (0, 1);

    // Sets the value without notifications and returns point i of a 100 by 100 morph path.
    auto pointAt = [&] (double value, std::vector<int> codes, bool duty, int i)
    {
        slider.setValue (value, juce::dontSendNotification);
        return pointsOf (lnf.buildWaveformMorphPath (100.0f, 100.0f, slider, codes, duty)).at (static_cast<size_t> (i));
    };
    using L = SliderLookAndFeel;

    // 41 points over the middle third; a pure sine rises first.
    EXPECT_EQ (pointsOf (lnf.buildWaveformMorphPath (100, 100, slider, { L::sineShape, L::triangleShape }, false)).size(), 41u);
    // Points run from x 34 to 66 in 40 steps of 0.8.
    EXPECT_NEAR (pointAt (0.0, { L::sineShape, L::triangleShape }, false, 0).x, 34.0f, 1e-4f);
    EXPECT_NEAR (pointAt (0.0, { L::sineShape, L::triangleShape }, false, 40).x, 66.0f, 1e-4f);
    // Point 10 is a quarter period, where the sine peaks at 50 - 16 = 34, upward on screen.
    EXPECT_NEAR (pointAt (0.0, { L::sineShape, L::triangleShape }, false, 10).y, 34.0f, 1e-3f);

    // "waveform" alone: sin, tri, saw, sqr; at 1/3 the triangle alone (at 1/8 period: 50 - 16 * 0.5).
    EXPECT_NEAR (pointAt (1.0 / 3.0, { L::sineShape, L::triangleShape, L::sawShape, L::squareShape }, false, 5).y, 42.0f, 1e-3f);

    // sin, sqr with duty: at 1 the square alone with pulse width 0.15; at 1/3 the average at width 0.5.
    const std::vector<int> sineSquare { L::sineShape, L::squareShape };
    EXPECT_NEAR (pointAt (1.0, sineSquare, true, 4).y, 34.0f, 1e-3f);  // a = 0.1: still high
    EXPECT_NEAR (pointAt (1.0, sineSquare, true, 8).y, 66.0f, 1e-3f);  // a = 0.2: already low
    // Point 0 starts on the centre line, 50.
    EXPECT_NEAR (pointAt (1.0, sineSquare, true, 0).y, 50.0f, 1e-3f);
    // At a = 0.25 the sine peaks at 34 and the width-0.5 square is still high at 34, so their
    // average is 34 too.
    const float averageAtQuarter = 0.5f * (34.0f + 34.0f);
    EXPECT_NEAR (pointAt (1.0 / 3.0, sineSquare, true, 10).y, averageAtQuarter, 1e-3f);
    // At a = 0.4 the sine is 50 - 16 sin(0.8π), about 40.6, averaged with the still-high square at
    // 34.
    EXPECT_NEAR (pointAt (1.0 / 3.0, sineSquare, true, 16).y, 0.5f * ((50.0f - 16.0f * std::sin (0.8f * 3.14159265f)) + 34.0f), 1e-3f);

    // No shape: no picture.
    EXPECT_TRUE (lnf.buildWaveformMorphPath (100, 100, slider, {}, false).isEmpty());
}

TEST (WaveformPicture, ShapeAndWarmthSpecifications)
{
    uitest::MetricsHost host;
    // Two single-picture words, a morph list with a duty flag and an unknown word, each on a 120
    // by 120 knob at mid-range.
    for (const char* specification : { "shape", "warmth", "waveform|duty", "nonsense" })
    {
        DrawnSlider knob (juce::Slider::RotaryHorizontalVerticalDrag, 0, 100, 50);
        knob.lookAndFeel.showsWaveform = true;
        knob.lookAndFeel.waveformSpecification = specification;
        host.hold (knob.slider, { 0, 0, 120, 120 });
        uitest::snapshot (knob.slider, "knob-picture-" + juce::String (specification).replaceCharacter ('|', '-'));

        const auto bounds = knob.lookAndFeel.getWaveformPath().getBounds();
        // Here only "shape" and "warmth" leave a path; the other two leave it empty.
        const bool drawn = juce::String (specification) == "shape" || juce::String (specification) == "warmth";
        EXPECT_EQ (! bounds.isEmpty(), drawn) << specification;
        if (drawn)
        {
            // A drawn picture must stay within the knob's bounds.
            EXPECT_TRUE (juce::Rectangle<float> (0, 0, 120, 120).contains (bounds)) << specification;
        }
    }
}

//==============================================================================
// Button look-and-feel

class ToggleLook : public ::testing::Test
{
protected:
    ToggleLook()
    {
        // lnf is declared before button, so the button is destroyed first, and the fixture's
        // destructor detaches it before that.
        button.setLookAndFeel (&lnf);
        button.setBounds (0, 0, 100, 40);
    }
    ~ToggleLook() override { button.setLookAndFeel (nullptr); }

    juce::Image draw (const juce::String& name, bool on)
    {
        // Changes the state without notifying listeners, then snapshots the button.
        button.setToggleState (on, juce::dontSendNotification);
        return uitest::snapshot (button, name);
    }

    ButtonLookAndFeel lnf;
    juce::ToggleButton button;
};

TEST_F (ToggleLook, OnIsFilledDimmedIsFaintOffIsEmpty)
{
    // When on, the fill reaches (50, 5); when off, that pixel is empty.
    EXPECT_EQ (uitest::argbAt (draw ("toggle-on", true), 50, 5), accent);
    EXPECT_EQ (uitest::argbAt (draw ("toggle-off", false), 50, 5), transparent);

    lnf.dimmed = true;
    const auto dimmedOn = draw ("toggle-on-dimmed", true);
    // Dimming keeps the accent hue at alpha 0x66.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (dimmedOn, 50, 5), 0x6600b8f8u, 2));

    lnf.dimmed = false;
    lnf.square = true;
    // A square toggle fills a centred region that covers x 35 but not x 25 of the 100-wide button.
    const auto square = draw ("toggle-on-square", true);
    EXPECT_EQ (uitest::argbAt (square, 35, 5), accent);
    EXPECT_EQ (uitest::argbAt (square, 25, 5), transparent);
}

TEST_F (ToggleLook, TextShowsTheStateUnlessAnIconIsDrawn)
{
    uitest::MetricsHost host;
    host.hold (button, { 0, 0, 100, 40 });
    // The band that holds the button's text.
    const juce::Rectangle<int> textBand (20, 12, 60, 16);

    // Text shows as pixels unlike the ground: accent when on, transparency when off.
    EXPECT_GT (uitest::pixelsUnlike (draw ("toggle-text-on", true), textBand, accent), 10);
    EXPECT_GT (uitest::pixelsUnlike (draw ("toggle-text-off", false), textBand, transparent), 10);

    lnf.drawIcon = true;
    button.setButtonText ("no such icon");
    // With drawIcon on, an unknown or empty icon name draws neither icon nor text in the band.
    EXPECT_EQ (uitest::pixelsUnlike (draw ("toggle-unknown-icon", true), textBand, accent), 0);
    button.setButtonText ("");
    EXPECT_EQ (uitest::pixelsUnlike (draw ("toggle-empty-icon", false), textBand, transparent), 0);

    button.setButtonText ("sqr");
    const auto icon = draw ("toggle-icon-sqr", true);
    // The square-wave icon covers more than 50 pixels of a wider band.
    EXPECT_GT (uitest::pixelsUnlike (icon, { 14, 9, 73, 23 }, accent), 50);
}

TEST_F (ToggleLook, CustomColoursAndTheOffGradient)
{
    lnf.useCustomColours = true;
    lnf.onTextColour = juce::Colour (0xff1d1d1du);
    lnf.offTextColour = juce::Colour (0xffffffffu);
    lnf.onFillColour = juce::Colour (0xffeee2dfu);
    lnf.offColour = juce::Colour (accent);
    lnf.gradientWhenOff = true;
    lnf.outlineWhenOff = false;

    const auto off = draw ("toggle-custom-off", false);
    // Faint colours lose a few steps to premultiplied storage.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (off, 50, 0), 0x33004963u, 10));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (off, 50, 39), 0x3300b8f8u, 10));
    // The left edge shows the gradient's middle, not an outline.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (off, 0, 20), 0x330080adu, 10)) << "no outline";

    // When on, the custom fill colour is used as given.
    EXPECT_EQ (uitest::argbAt (draw ("toggle-custom-on", true), 50, 5), 0xffeee2dfu);
}

TEST (ButtonIcons, PathsOfSquareAndRandom)
{
    juce::Path lines, dots;
    ASSERT_TRUE (ButtonLookAndFeel::buildIcon ("sqr", 100, 40, lines, dots));
    EXPECT_TRUE (dots.isEmpty());
    const std::vector<juce::Point<float>> square { { 15, 20 }, { 15, 10 }, { 50, 10 }, { 50, 30 }, { 85, 30 }, { 85, 20 } };
    expectPoints (lines, square);

    // The random icon is a fixed staircase of six steps over the same span, the same on every
    // build.
    ASSERT_TRUE (ButtonLookAndFeel::buildIcon ("rand", 100, 40, lines, dots));
    const std::vector<juce::Point<float>> random { { 15, 20 }, { 15, 22 }, { 26, 22 }, { 26, 15 }, { 38, 15 },
                                                   { 38, 28 }, { 50, 28 }, { 50, 24 }, { 61, 24 }, { 61, 12 },
                                                   { 73, 12 }, { 73, 20 }, { 85, 20 } };
    expectPoints (lines, random);

    ASSERT_TRUE (ButtonLookAndFeel::buildIcon ("parallel4", 100, 40, lines, dots));
    // parallel4 draws dots as well as lines.
    EXPECT_FALSE (dots.isEmpty());
    EXPECT_FALSE (ButtonLookAndFeel::buildIcon ("Sqr", 100, 40, lines, dots)) << "names are compared exactly";
    // A failed lookup leaves lines empty rather than holding the previous icon.
    EXPECT_TRUE (lines.isEmpty());

    // Every named icon stays inside its area.
    for (const char* name : { "sin", "tri", "saw", "isaw", "sqr", "rand", "lowpass", "hipass", "bandpass", "notch",
                              "lowshelf", "stop", "rampUpAndDown", "rampDown", "rampUp", "serial", "parallel2", "parallel4" })
    {
        // Each icon name must build, and its lines and dots together stay within 100 by 40.
        ASSERT_TRUE (ButtonLookAndFeel::buildIcon (name, 100, 40, lines, dots)) << name;
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, 100, 40).contains (lines.getBounds().getUnion (dots.getBounds()))) << name;
    }
}

TEST (TextButtonLook, HighlightedDownAndDimmedBackgrounds)
{
    ButtonLookAndFeel lnf;
    juce::TextButton button ("GO");
    button.setBounds (0, 0, 100, 40);

    // Draws only the background into a fresh transparent image and reads its centre.
    auto background = [&] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        juce::Graphics g (image);
        lnf.drawButtonBackground (g, button, juce::Colour (0xff000000u), highlighted, down);
        return uitest::argbAt (image, 50, 20);
    };

    // The given colour is used as is when idle, a fixed grey when highlighted and white when
    // pressed.
    EXPECT_EQ (background (false, false), 0xff000000u);
    EXPECT_EQ (background (true, false), 0xff484848u);
    EXPECT_EQ (background (true, true), 0xffffffffu);
    lnf.dimmed = true;
    // Dimming keeps the colour and lowers alpha to 0x66.
    EXPECT_TRUE (uitest::looksLike (background (true, false), 0x66484848u, 2));

    lnf.largeFont = true;
    // The large font is 0.9 of the button height, 36 at 40.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 40).getHeight(), 36.0f);
}

//==============================================================================
// Preset button look-and-feel

TEST (PresetButtonLook, DisabledOutlinesDarkenAndCornersAreAQuarter)
{
    PresetButtonLookAndFeel lnf;
    juce::TextButton button ("SAVE");
    button.setLookAndFeel (&lnf);
    button.setBounds (0, 0, 100, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff555555u));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (accent));

    const auto enabled = uitest::snapshot (button, "preset-button-enabled");
    button.setEnabled (false);
    const auto disabled = uitest::snapshot (button, "preset-button-disabled");

    // The top-row outline uses textColourOnId and turns darker when disabled; the fill shows from
    // row 4.
    EXPECT_EQ (uitest::argbAt (enabled, 50, 0), accent);
    EXPECT_EQ (uitest::argbAt (disabled, 50, 0), 0xff0083b1u);
    EXPECT_EQ (uitest::argbAt (enabled, 50, 4), 0xff555555u);
    // The top-left corner is left empty by the rounding.
    EXPECT_EQ (uitest::argbAt (enabled, 0, 0), transparent);
    // A 30-high button gets corners of 7.
    EXPECT_FLOAT_EQ (PresetButtonLookAndFeel::cornerSize (30), 7.0f);

    // Transparent fill and outline: only the text shows.
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (transparent));
    // With fill and outline both transparent only the text may show, so the edges checked below
    // stay empty.
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (transparent));
    button.setEnabled (true);
    const auto textOnly = uitest::snapshot (button, "preset-button-text-only");
    EXPECT_EQ (uitest::argbAt (textOnly, 50, 1), transparent);
    EXPECT_EQ (uitest::argbAt (textOnly, 3, 15), transparent);
    button.setLookAndFeel (nullptr);
}

TEST (PresetButtonLook, FontsFollowTheComponentHeight)
{
    PresetButtonLookAndFeel lnf;
    juce::TextButton button;
    juce::Label label;
    label.setSize (100, 20);

    // Fonts follow height: 0.7 of 40 for a text button, 0.8 of 20 for a label.
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 40).getHeight(), 28.0f);
    EXPECT_FLOAT_EQ (lnf.getLabelFont (label).getHeight(), 16.0f);
}

TEST (PresetButtonLook, TogglesAreInsetRoundedAndOutlinedOnlyWhenAsked)
{
    PresetButtonLookAndFeel lnf;
    juce::ToggleButton wide ("KICK"), narrow ("X");
    for (auto* toggle : { &wide, &narrow })
    {
        toggle->setLookAndFeel (&lnf);
        // Both toggles share fill, on and transparent off-text colours.
        toggle->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff555555u));
        toggle->setColour (juce::TextButton::buttonOnColourId, juce::Colour (accent));
        toggle->setColour (juce::TextButton::textColourOffId, juce::Colour (transparent));
    }
    wide.setBounds (0, 0, 100, 30);
    narrow.setBounds (0, 0, 4, 30);
    wide.setToggleState (true, juce::dontSendNotification);

    auto plain = uitest::snapshot (wide, "preset-toggle-on");
    // The fill starts at row 2, inside the top, while row 0 stays empty.
    EXPECT_EQ (uitest::argbAt (plain, 50, 2), accent);
    EXPECT_EQ (uitest::argbAt (plain, 50, 0), transparent) << "inset by one pixel at the top";

    // With textColourOffId transparent no outline showed; making it white draws one on the top
    // row.
    wide.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffffu));
    const auto outlined = uitest::snapshot (wide, "preset-toggle-outlined");
    EXPECT_EQ (uitest::argbAt (outlined, 50, 0) & 0xffffffu, 0xffffffu);
    EXPECT_GT (uitest::argbAt (outlined, 50, 0) >> 24, 0x60u) << "an outline 0.04 of the height wide";

    // A 4-pixel-wide toggle in its off state draws nothing at all.
    EXPECT_EQ (uitest::pixelsUnlike (uitest::snapshot (narrow, "preset-toggle-narrow"), { 0, 0, 4, 30 }, transparent, 0), 0);

    wide.setLookAndFeel (nullptr);
    narrow.setLookAndFeel (nullptr);
}
} // namespace

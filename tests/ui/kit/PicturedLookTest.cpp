#include "support/RecordingWindow.h"
#include "support/SamePixels.h"
#include "support/UiTestSupport.h"

#include "ui/core/PicturedLook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A component that lies on an opaque background draws itself from a picture of what lies behind
// it and its still parts. The pictures must hold exactly what drawing live draws: the same
// component made not opaque draws itself live over its parent, as every component did before.
namespace
{
/** What a section paints: a flat ground and a tint fading down, in colours of its look and feel
    (so that a change of look shows). */
struct Ground : juce::Component
{
    Ground() { setOpaque (true); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        const auto tint = findColour (juce::TextButton::buttonColourId);
        const auto bottom = (float) getHeight() - 2.0f;
        g.setGradientFill ({ tint.withAlpha ((juce::uint8) 0x36), 0.0f, 1.0f, tint.withAlpha ((juce::uint8) 0x03), 0.0f, bottom, false });
        g.fillRect (1.0f, 1.0f, (float) getWidth() - 2.0f, bottom);
    }
};

/** A step's kind of look: a bar at a height that falls between pixels, an outline of a width
    that does too, and a flash over all of it. */
struct Bar : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        look.paint (g, { colour.getARGB(), PicturedLook::bitsOf (level), PicturedLook::bitsOf (line), 0 },
                    [this] (juce::Graphics& still, const Snap& snap)
                    {
                        const auto W = (float) getWidth(), H = (float) getHeight();
                        still.setColour (colour.withAlpha ((juce::uint8) 0x66));
                        still.fillRect (snap ({ 0.0f, (1.0f - level) * H, W, level * H }));
                        still.setColour (colour);
                        still.fillRectList (snap.outline ({ 0.0f, 0.0f, W, H }, line));
                    },
                    flash);
    }

    void parentHierarchyChanged() override { look.hierarchyChanged(); }
    void lookAndFeelChanged() override { look.invalidate(); }

    juce::Colour colour { 0xff00b8f8 }, flash;
    float level = 0.37f, line = 1.375f;
    PicturedLook look { *this };
};

/** The window painted whole with the bars as they are, and again with every bar drawn live. */
std::pair<juce::Image, juce::Image> pictureAndLive (uitest::RecordingWindow& window, const std::vector<Bar*>& bars)
{
    auto pictured = window.paintedWhole();

    for (auto* bar : bars)
        bar->setOpaque (false);

    auto live = window.paintedWhole();

    for (auto* bar : bars)
        bar->setOpaque (true);

    return { pictured, live };
}

TEST (PicturedLook, PicturesHoldWhatDrawingLiveDrawsWhereverTheyLie)
{
    struct Look
    {
        float level, line;
        juce::uint8 flash;
    };

    const Look looks[] = { { 0.0f, 1.0f, 0 }, { 0.003f, 1.375f, 0x14 }, { 0.37f, 1.375f, 0 }, { 0.503937f, 2.0625f, 0xcc },
                           { 1.0f, 1.375f, 0x66 }, { 0.7165f, 0.6875f, 0xa3 } };
    const juce::Point<int> places[] = { { 3, 5 }, { 7, 17 }, { 10, 29 }, { 13, 64 }, { 21, 3 }, { 38, 41 }, { 101, 77 }, { 149, 13 } };

    Ground ground;
    ground.setSize (230, 160);
    Bar bar;
    ground.addAndMakeVisible (bar);
    uitest::RecordingWindow window (ground);

    for (const auto& place : places)
    {
        for (const auto& look : looks)
        {
            bar.level = look.level;
            bar.line = look.line;
            bar.flash = look.flash == 0 ? juce::Colour() : juce::Colours::white.withAlpha (look.flash);
            bar.setBounds (place.x, place.y, 45 + place.y % 7, 68 - place.x % 5);
            bar.repaint();
            window.paintFrame();

            ASSERT_TRUE (bar.isOpaque());
            EXPECT_TRUE (bar.look.paintedFromPicture());
            const auto [pictured, live] = pictureAndLive (window, { &bar });
            EXPECT_TRUE (uitest::samePixels (pictured, live)) << place.toString() << ", level " << look.level << ", line " << look.line;
            EXPECT_TRUE (uitest::samePixels (window.shown(), pictured)) << place.toString();
        }
    }
}

// An edge just short of the middle of the renderer's sub-pixel step: drawn at its place in the
// window, the sum of the place and the edge is rounded to the middle, which the renderer rounds to
// the even side. A picture of the component alone must round it as the window does.
TEST (PicturedLook, EdgesRoundAsInTheWindow)
{
    struct Edge : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            look.paint (g, { PicturedLook::bitsOf (top), 0, 0, 0 },
                        [this] (juce::Graphics& still, const Snap& snap)
                        {
                            still.setColour (juce::Colours::orange);
                            still.fillRect (snap ({ top, top, (float) getWidth() - 2.0f * top, (float) getHeight() - 2.0f * top }));
                        });
        }

        void parentHierarchyChanged() override { look.hierarchyChanged(); }

        float top = 0.0f;
        PicturedLook look { *this };
    };

    Ground ground;
    ground.setSize (560, 560);
    Edge edge;
    ground.addAndMakeVisible (edge);
    uitest::RecordingWindow window (ground);

    for (const int place : { 300, 389, 511 })
    {
        for (const int step : { 13, 27, 101 })
        {
            edge.top = ((float) step + 0.5f) / 256.0f - 1.0f / 1048576.0f;
            edge.setBounds (place, place, 40, 40);
            window.paintFrame();

            const auto pictured = window.paintedWhole();
            EXPECT_TRUE (edge.look.paintedFromPicture());
            edge.setOpaque (false);
            EXPECT_TRUE (uitest::samePixels (pictured, window.paintedWhole())) << place << ", " << step;
            edge.setOpaque (true);
        }
    }
}

// What the picture was made of changing repaints right: the window painted frame by frame shows
// what a whole paint shows, and that is what drawing live draws.
TEST (PicturedLook, MadeAgainWhenAnythingInItChanges)
{
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff1d1d1d));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff6759));

    juce::Component frame;
    frame.setSize (300, 200);
    Ground ground;
    ground.setLookAndFeel (&lookAndFeel);
    frame.addAndMakeVisible (ground);
    ground.setBounds (10, 10, 230, 160);
    Bar bar;
    ground.addAndMakeVisible (bar);
    bar.setBounds (20, 30, 45, 68);
    uitest::RecordingWindow window (frame);

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "its value", [&] { bar.level = 0.81f; bar.repaint(); } },
        { "its colour", [&] { bar.colour = juce::Colours::white; bar.repaint(); } },
        { "a flash", [&] { bar.flash = juce::Colours::white.withAlpha ((juce::uint8) 0xb8); bar.repaint(); } },
        { "the flash's next level", [&] { bar.flash = juce::Colours::white.withAlpha ((juce::uint8) 0xa3); bar.repaint(); } },
        { "its size", [&] { bar.setSize (52, 75); } },
        { "its place in its parent", [&] { bar.setTopLeftPosition (71, 44); } },
        { "its parent's place", [&] { ground.setTopLeftPosition (33, 21); frame.repaint(); } },
        { "its parent's size (the tint's length)", [&] { ground.setSize (230, 171); } },
        { "a colour of the look and feel",
          [&]
          {
              lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffb000));
              ground.sendLookAndFeelChange();
          } },
        { "another look and feel",
          [&]
          {
              ground.setLookAndFeel (nullptr);
              frame.repaint();
          } },
        { "the flash gone", [&] { bar.flash = {}; bar.repaint(); } },
    };

    for (const auto& [what, change] : changes)
    {
        change();
        window.paintFrame();
        EXPECT_TRUE (bar.look.paintedFromPicture()) << what;
        const auto [pictured, live] = pictureAndLive (window, { &bar });
        EXPECT_TRUE (uitest::samePixels (window.shown(), pictured)) << what;
        EXPECT_TRUE (uitest::samePixels (pictured, live)) << what;
    }
}

// A copy of a picture is only exact pixel for pixel: where the window scales or transforms what
// it draws, the component draws live, its background first; with nothing opaque behind it, it is
// not opaque at all and draws only itself. Where the scale puts an edge between two pixels (two
// bars side by side sharing a column), that pixel keeps what lies behind and what each draws there.
TEST (PicturedLook, DrawsLiveWhereACopyWouldNotBeExact)
{
    /** A layer between the ground and the bar that draws a veil of its own. */
    struct Veil : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::green.withAlpha ((juce::uint8) 0x40));
            g.fillRect (5, 5, 60, 40);
        }
    };

    Ground ground;
    ground.setSize (120, 100);
    Veil shifted;
    ground.addAndMakeVisible (shifted);
    shifted.setBounds (0, 0, 120, 100);
    Bar bar, beside;
    shifted.addAndMakeVisible (bar);
    shifted.addAndMakeVisible (beside);
    bar.setBounds (11, 13, 44, 68);
    beside.setBounds (55, 13, 44, 68);
    bar.flash = juce::Colours::white.withAlpha ((juce::uint8) 0x66);
    beside.colour = juce::Colour (0xffff6759);
    beside.level = 0.81f;

    for (const float scale : { 1.25f, 1.5f, 2.0f })
    {
        const auto pictured = ground.createComponentSnapshot (ground.getLocalBounds(), true, scale);
        EXPECT_FALSE (bar.look.paintedFromPicture()) << scale;
        bar.setOpaque (false);
        beside.setOpaque (false);
        const auto live = ground.createComponentSnapshot (ground.getLocalBounds(), true, scale);
        bar.setOpaque (true);
        beside.setOpaque (true);
        EXPECT_TRUE (uitest::samePixels (pictured, live)) << scale;
    }

    shifted.setTransform (juce::AffineTransform::translation (0.0f, 3.0f));
    const auto pictured = ground.createComponentSnapshot (ground.getLocalBounds());
    EXPECT_FALSE (bar.look.paintedFromPicture());
    bar.setOpaque (false);
    EXPECT_TRUE (uitest::samePixels (pictured, ground.createComponentSnapshot (ground.getLocalBounds())));

    // Nothing opaque above: not opaque, and what lies beside the bar stays transparent.
    juce::Component clear;
    clear.setSize (100, 100);
    Bar alone;
    alone.level = 0.25f;
    clear.addAndMakeVisible (alone);
    alone.setBounds (10, 10, 40, 60);
    EXPECT_FALSE (alone.isOpaque());
    const auto image = clear.createComponentSnapshot (clear.getLocalBounds());
    EXPECT_EQ (uitest::argbAt (image, 30, 20), 0u);
    EXPECT_NE (uitest::argbAt (image, 30, 60), 0u);
}

// A flash over a picture of fills alone (a step on a flat ground) takes its fills' colours blended;
// over a picture that is partly copied (a step on a ground whose colour changes along its rows),
// the copies come from the picture blended. Both hold what drawing live draws.
TEST (PicturedLook, OverlaysHoldWhatDrawingLiveDraws)
{
    /** A ground whose colour changes along each row, so that no run of one colour is long. */
    struct Stripes : juce::Component
    {
        Stripes() { setOpaque (true); }

        void paint (juce::Graphics& g) override
        {
            g.setGradientFill ({ juce::Colours::darkblue, 0.0f, 0.0f, juce::Colours::orange, (float) getWidth(), 0.0f, false });
            g.fillAll();
        }
    };

    for (const bool striped : { false, true })
    {
        Ground flat;
        Stripes stripes;
        juce::Component& ground = striped ? static_cast<juce::Component&> (stripes) : flat;
        ground.setSize (400, 100);
        std::vector<std::unique_ptr<Bar>> bars;
        std::vector<Bar*> all;

        for (int i = 0; i < 6; ++i)
        {
            auto& bar = *bars.emplace_back (std::make_unique<Bar>());
            bar.level = i % 3 == 0 ? 1.0f : 0.25f * (float) i;
            bar.colour = i % 2 == 0 ? juce::Colours::white : juce::Colour (0xff00b8f8);
            ground.addAndMakeVisible (bar);
            bar.setBounds (5 + 62 * i, 11, 45, 68);
            all.push_back (&bar);
        }

        uitest::RecordingWindow window (ground);

        for (const juce::uint8 alpha : { 0xcc, 0xb8, 0x66, 0x14, 0x00 })
        {
            for (auto* bar : all)
            {
                bar->flash = juce::Colours::white.withAlpha (alpha);
                bar->repaint();
            }

            window.paintFrame();
            EXPECT_TRUE (all.front()->look.paintedFromPicture());
            const auto [pictured, live] = pictureAndLive (window, all);
            EXPECT_TRUE (uitest::samePixels (window.shown(), live)) << striped << ", " << (int) alpha;
            EXPECT_TRUE (uitest::samePixels (pictured, live)) << striped << ", " << (int) alpha;
        }
    }
}

/** A picture of noise, of flat colour, or of a few runs, as the steps' and meters' pictures are. */
juce::Image pictureOf (const char* kind, int w, int h)
{
    juce::Image picture (juce::Image::RGB, w, h, true);
    juce::Random random (42);
    const juce::String k (kind);

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            juce::Colour c;

            if (k == "noise")
                c = juce::Colour ((juce::uint32) random.nextInt() | 0xff000000);
            else if (k == "flat")
                c = juce::Colour (0xff1d1d1d);
            else // a step: an outline, its smoothed inner edge, a bar over a tint that changes by rows
                c = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? juce::Colours::white
                    : (x == 1 || x == w - 2)                      ? juce::Colour (0xff525252)
                    : y > h / 2                                   ? juce::Colour (0xff2b6f86)
                                                                  : juce::Colour (0xff1d1d1d).brighter ((float) (y / 3) * 0.01f);

            picture.setPixelAt (x, y, c);
        }
    }

    return picture;
}

// Drawn in parts (areas of one colour filled, the rest copied), a picture shows exactly what
// drawing it shows, whole or through any clip, and with a colour over it what drawing it and
// filling over it shows; a colour blended over it gives exactly what the renderer's own fill over
// it gives.
TEST (PicturedLook, PartsAndBlendsGiveTheRenderersOwnPixels)
{
    const juce::Rectangle<int> clips[] = { { 0, 0, 45, 68 }, { 3, 10, 20, 30 }, { 40, 60, 9, 9 }, { 0, 33, 45, 2 }, { 44, 0, 1, 68 } };
    const juce::Colour overlays[] = { {}, juce::Colours::white.withAlpha ((juce::uint8) 0x14), juce::Colours::white.withAlpha ((juce::uint8) 0xcc),
                                      juce::Colour (0x80ff2040) };

    for (const char* kind : { "noise", "flat", "step" })
    {
        const auto picture = pictureOf (kind, 45, 68);
        const auto parts = PictureParts::of (picture);

        for (const auto& overlay : overlays)
        {
            juce::Image blended (juce::Image::RGB, 45, 68, false);
            pictures::blendOver (picture, blended, overlay);

            for (const auto& clip : clips)
            {
                juce::Image drawn (juce::Image::ARGB, 49, 72, true), expected (juce::Image::ARGB, 49, 72, true);
                {
                    juce::Graphics g (drawn);
                    g.setOrigin ({ 2, 2 });
                    g.reduceClipRegion (clip);
                    parts.draw (g, picture, overlay, &blended);
                }
                {
                    juce::Graphics g (expected);
                    g.setOrigin ({ 2, 2 });
                    g.reduceClipRegion (clip);
                    g.drawImageAt (picture, 0, 0);
                    g.setColour (overlay);
                    g.fillRect (picture.getBounds());
                }
                EXPECT_TRUE (uitest::samePixels (drawn, expected)) << kind << " through " << clip.toString() << ", " << overlay.toString();
            }
        }

        for (const juce::uint8 alpha : { 0x01, 0x14, 0x66, 0xcc, 0xfe, 0xff })
        {
            const auto colour = juce::Colours::white.withAlpha (alpha).interpolatedWith (juce::Colours::red, 0.3f);
            juce::Image blended (juce::Image::RGB, 45, 68, false);
            pictures::blendOver (picture, blended, colour);
            auto filled = picture.createCopy();
            juce::Graphics (filled).fillAll (colour);
            EXPECT_TRUE (uitest::samePixels (blended, filled)) << kind << ", alpha " << (int) alpha;
        }
    }
}
} // namespace

/*
 * Checks the About overlay inside a harnessed editor: its layout, texts, fonts and pixels, that
 * its link opens the page named by the maker-server environment variable, and that a press in its
 * margin closes it. It also checks that, without a usable logo document, the overlay shows the
 * given image instead. MakerServer sets that variable for one scope. When it goes, it puts back
 * the earlier value or removes the variable, so no test leaks it to the next.
 */
#include "support/EditorHarness.h"
#include "support/UiTestSupport.h"

#include "editor/WebPages.h"
#include "editor/overlays/AboutOverlay.h"
#include "ui/lookandfeel/KitFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Rect = juce::Rectangle<int>;

/** Points the maker's pages at a test address while it lives. */
struct MakerServer
{
    // Records both the earlier value and whether the variable existed at all, because an absent
    // variable is removed again while a set one, even an empty one, is restored.
    explicit MakerServer (const char* address)
        : previous (juce::SystemStats::getEnvironmentVariable (webpages::serverVariable, {})),
          wasSet (std::getenv (webpages::serverVariable) != nullptr)
    {
        ::setenv (webpages::serverVariable, address, 1);
    }

    ~MakerServer()
    {
        if (wasSet)
            ::setenv (webpages::serverVariable, previous.toRawUTF8(), 1);
        else
            ::unsetenv (webpages::serverVariable);
    }

    juce::String previous;
    bool wasSet;
};

TEST (AboutOverlay, ShowsNameVersionAndLinkAtItsBounds)
{
    // Made first, so the variable is set before the editor and its overlay exist and stays set
    // until after they are destroyed.
    const MakerServer server ("https://maker.test/");
    uitest::EditorHarness h;
    uitest::OnDesktop window (*h.editor);
    auto& about = h.editor->getHeader().getAboutBox();

    about.setVisible (true);
    // The overlay spans 790 x 298 below a 32 px strip. Its content area is 15 px in from each side
    // (15 + 760 + 15 = 790) and 2 px from top and bottom (2 + 294 + 2 = 298).
    EXPECT_EQ (about.getBounds(), Rect (0, 32, 790, 298));
    EXPECT_EQ (about.getContentArea(), Rect (15, 2, 760, 294));
    EXPECT_EQ (about.getWebLink().getBounds(), Rect (15, 271, 760, 32));
    EXPECT_EQ (about.getInfoPanel().getBounds(), Rect (15, 2, 760, 147));
    // The logo is 0.18 x 298 = 53.64, so 53 px square, centred in the 760 px panel: (760 - 53) / 2
    // = 353.5, giving x 353.
    EXPECT_EQ (about.getAppLogoButton().getBounds(), Rect (353, 0, 53, 53));
    EXPECT_EQ (about.getProductNameLabel().getBounds(), Rect (0, 53, 760, 36));
    EXPECT_EQ (about.getVersionLabel().getBounds(), Rect (0, 81, 760, 18));

    // The product's design has a logo: the logo button shows, the image view is not used.
    EXPECT_EQ (about.getAppLogoButton().getParentComponent(), &about.getInfoPanel());
    EXPECT_EQ (about.getImageView().getParentComponent(), nullptr);

    EXPECT_EQ (about.getProductNameLabel().getText(), JucePlugin_Name);
    EXPECT_EQ (about.getVersionLabel().getText(), juce::String ("version ") + JucePlugin_VersionString);
    EXPECT_EQ (about.getWebLink().getButtonText(), "maker.test");
    EXPECT_EQ (about.getWebAddress(), "https://maker.test/");
    EXPECT_EQ (about.getProductNameLabel().getFont().getTypefacePtr(), kitBoldFontOfHeight (10.0f).getTypefacePtr());
    // The name is 0.55 of 18% of the overlay height: 0.55 x 0.18 x 298 = 29.50. The version below
    // is 0.4 x 0.18 x 298 = 21.46.
    EXPECT_NEAR (about.getProductNameLabel().getFont().getHeight(), 0.55f * 0.18f * 298.0f, 0.01f);
    EXPECT_NEAR (about.getVersionLabel().getFont().getHeight(), 0.4f * 0.18f * 298.0f, 0.01f);
    EXPECT_EQ (about.getVersionLabel().findColour (juce::Label::textColourId), juce::Colour (0xff00b8f8));

    const auto picture = uitest::snapshot (about, "about-box");
    // Sampled at y 200, inside the panel but below the texts. The small tolerance allows for
    // blending of the translucent panel.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 30, 200), 0xd91d1d1du, 2)); // the panel, alpha 217
    EXPECT_EQ (uitest::argbAt (picture, 5, 200), 0x00000000u);                          // the margin is clear
    // The regions are the content-area offset (15, 2) plus spots inside the name and version
    // labels. Enough pixels far from the panel colour show that text was drawn there.
    EXPECT_GT (uitest::pixelsUnlike (picture, { 15 + 250, 2 + 58, 260, 28 }, 0xd91d1d1du, 0x40), 50);  // the name
    EXPECT_GT (uitest::pixelsUnlike (picture, { 15 + 300, 2 + 83, 160, 14 }, 0xd91d1d1du, 0x40), 20);  // the version
    uitest::snapshot (*h.editor, "about-box-in-editor");

    // The link opens the maker's home page.
    juce::StringArray opened;
    // For its scope the recorder takes the place of the real page opener, so the click is logged
    // and no browser is launched.
    const webpages::ScopedPageOpener recorder ([&] (const juce::String& page) { opened.add (page); });
    uitest::click (about.getWebLink(), about.getWebLink().getLocalBounds().getCentre().toFloat());
    // Runs the message loop so that anything the click posted is handled before the check.
    uitest::pumpMessages (30);
    EXPECT_EQ (opened, juce::StringArray ("https://maker.test/"));

    // A press on the panel keeps it open; a press in the margin closes it.
    uitest::click (about, { 400.0f, 200.0f });
    EXPECT_TRUE (about.isVisible());
    // x 6 lies in the 15 px margin left of the content area.
    uitest::click (about, { 6.0f, 200.0f });
    EXPECT_FALSE (about.isVisible());
}

TEST (AboutOverlay, WithoutALogoShowsTheAboutImage)
{
    // With no logo document, the image passed in is shown where the logo would sit, at the same 53
    // px square.
    juce::Image picture (juce::Image::RGB, 20, 20, true);
    AboutOverlay about (nullptr, picture);
    about.setSize (790, 298);
    EXPECT_EQ (about.getImageView().getParentComponent(), &about.getInfoPanel());
    EXPECT_EQ (about.getImageView().getBounds(), Rect (353, 0, 53, 53));
    EXPECT_EQ (about.getAppLogoButton().getParentComponent(), nullptr);
    EXPECT_TRUE (about.getImageView().getImage().isValid());

    // A document that is not an SVG falls back to the image as well.
    juce::XmlElement notSvg ("nothing");
    // An element whose tag is not svg counts as no logo. The image view is used although the empty
    // image passed here stays invalid.
    AboutOverlay fallback (&notSvg, {});
    EXPECT_EQ (fallback.getImageView().getParentComponent(), &fallback.getInfoPanel());
    EXPECT_FALSE (fallback.getImageView().getImage().isValid());

    // Without a server the link shows nothing and opens nothing.
    const MakerServer none ("");
    AboutOverlay quiet (nullptr, {});
    EXPECT_EQ (quiet.getWebLink().getButtonText(), "");
    juce::StringArray opened;
    const webpages::ScopedPageOpener recorder ([&] (const juce::String& page) { opened.add (page); });
    quiet.getWebLink().triggerClick();
    uitest::pumpMessages (20);
    EXPECT_TRUE (opened.isEmpty());
}
} // namespace

/*
 * Shows one preset pack as an image, a name, a preset count, a description and a link button that
 * opens the pack's web page. setPack fills the children from the values it is given, hiding the
 * image or the link when there is none. The link opens only an http or https address that has a
 * host. resized places everything from fractions of the view's width and height.
 */
#include "editor/browser/PresetPackInfoView.h"

#include "editor/WebPages.h"
#include "ui/icons/IconPath.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/Palette.h"

namespace
{
// The picture is drawn once per view: a rounded 40×40 square with the web icon stroked 40/14 px
// wide. The button uses it for all three states at opacities 1.0, 0.7 and 0.4.
juce::Image makeWebLinkImage()
{
    juce::Image picture (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (picture);
    g.setColour (juce::Colour (0xe61d1d1d));
    g.fillRoundedRectangle (0.0f, 0.0f, 40.0f, 40.0f, 8.0f);
    g.setColour (juce::Colour (palette::accentBlue));
    g.strokePath (WebUrlPath().createPath (0.0f, 0.0f, 40.0f, 40.0f),
                  juce::PathStrokeType (40.0f / 14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    return picture;
}
} // namespace

PresetPackInfoView::PresetPackInfoView()
{
    addAndMakeVisible (image);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (countLabel);
    addAndMakeVisible (descriptionLabel);
    addAndMakeVisible (webLinkButton);

    image.setImagePlacement (juce::RectanglePlacement (36));
    nameLabel.setJustificationType (juce::Justification (36));
    // A long name is squeezed down to a tenth of its width before it is cut.
    nameLabel.setMinimumHorizontalScale (0.1f);
    countLabel.setJustificationType (juce::Justification (36));
    countLabel.setColour (juce::Label::textColourId, juce::Colour (palette::accentBlue));
    descriptionLabel.setJustificationType (juce::Justification (64));

    const auto picture = makeWebLinkImage();
    webLinkButton.setLookAndFeel (&lookAndFeel);
    webLinkButton.setImages (true, true, true, picture, 1.0f, juce::Colour (0x00000000), picture, 0.7f,
                             juce::Colour (0x00000000), picture, 0.4f, juce::Colour (0x00000000), 0.0f);
    webLinkButton.onClick = [this] { openWebAddress(); };
}

PresetPackInfoView::~PresetPackInfoView()
{
    webLinkButton.setLookAndFeel (nullptr);
}

bool PresetPackInfoView::isWebAddress (const juce::URL& address)
{
    const auto scheme = address.getScheme().toLowerCase();
    return (scheme == "http" || scheme == "https") && address.getDomain().isNotEmpty();
}

void PresetPackInfoView::openWebAddress()
{
    // A pack's information comes from a file: only a web page may reach the browser, never a
    // local file or another program's scheme.
    if (isWebAddress (webAddress))
        webpages::open (webAddress.toString (true));
}

void PresetPackInfoView::setPack (juce::String displayName, std::uint64_t presetCount, juce::String description,
                                  juce::URL newWebAddress, juce::Image newImage)
{
    // An invalid image hides the view and leaves the old image unset-over, out of sight.
    image.setVisible (newImage.isValid());
    if (newImage.isValid())
        image.setImage (newImage);

    nameLabel.setText (displayName, juce::dontSendNotification);
    // A count of 0 shows nothing rather than "0 presets".
    countLabel.setText (presetCount > 0 ? juce::String ((juce::uint64) presetCount) + " presets" : juce::String(),
                        juce::dontSendNotification);
    descriptionLabel.setText (description, juce::dontSendNotification);

    if (newWebAddress.toString (true).isNotEmpty())
    {
        // Moved, not copied: JUCE's copy of an empty post-data block passes a null pointer to memcpy.
        webAddress = std::move (newWebAddress);
        webLinkButton.setVisible (true);
    }
    else
    {
        // Without an address the button hides; webAddress keeps its earlier value, but no click
        // can reach it.
        webLinkButton.setVisible (false);
    }
}

void PresetPackInfoView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (palette::dark));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.015f * (float) getHeight());
}

void PresetPackInfoView::resized()
{
    // Example 300×600: d = 15, cw = 270, ch = 584, S = 91.8, a ≈ 3.7, E ≈ 20.2. The image is 84 px
    // square at (18, 18), the link is 15 px square at (86, 86) in its lower-right corner, and the
    // description below it is 398 tall.
    const auto W = (float) getWidth(), H = (float) getHeight();

    const float d = 0.05f * W;
    const int m = (int) d;
    const int cw = (int) (W - 2.0f * d);
    const int ch = (int) (H - d - 1.0f);

    const float S = 0.34f * (float) cw, a = 0.04f * S, E = 0.22f * S;
    const float t = 0.1f * H, v = 0.1f * (float) ch, u = 0.06f * (float) ch;

    nameLabel.setFont (kitFontOfHeight (0.9f * t));
    countLabel.setFont (kitFontOfHeight (0.6f * t));
    descriptionLabel.setFont (kitFontOfHeight (0.6f * t));

    image.setBounds ((int) ((float) m + a), (int) ((float) m + a), (int) (S - 2.0f * a), (int) (S - 2.0f * a));

    const int linkPosition = (int) ((float) m + S - E), linkSide = (int) (E - 1.2f * a);
    webLinkButton.setBounds (linkPosition, linkPosition, linkSide, linkSide);

    nameLabel.setBounds ((int) ((float) m + S), m, (int) ((float) cw - S), (int) S);
    countLabel.setBounds ((int) ((float) m + S), (int) ((float) m + S - t), (int) ((float) cw - S), (int) t);
    descriptionLabel.setBounds (m, (int) ((float) m + S), cw, (int) ((float) ch - S - v - u));
}

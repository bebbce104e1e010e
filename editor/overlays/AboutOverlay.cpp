/*
 * Builds the about box: the constructor shows the product logo when its SVG yields a drawable,
 * else the plain image, puts it with the name and version labels in infoPanel, and wires the link.
 * resized lays these out inside contentArea, which Overlay::resized sets first, and sizes the icon
 * and every font from one unit. visibilityChanged takes the keyboard focus so that Escape reaches
 * Overlay::keyPressed.
 */
#include "editor/overlays/AboutOverlay.h"

#include "editor/UpdateCheck.h"
#include "editor/WebPages.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/Palette.h"

AboutOverlay::AboutOverlay (const juce::XmlElement* productLogo, juce::Image aboutImage) : Overlay (0.85f)
{
    if (productLogo != nullptr)
        logo = juce::Drawable::createFromSVG (*productLogo);

    // Checked apart from productLogo: an SVG that cannot be turned into a drawable also leaves
    // logo null and falls back to the image.
    if (logo != nullptr)
    {
        appLogoButton.setImages (logo.get());
        infoPanel.addAndMakeVisible (appLogoButton);
    }
    else
    {
        imageView.setImage (aboutImage);
        infoPanel.addAndMakeVisible (imageView);
    }

    addAndMakeVisible (infoPanel);
    infoPanel.addAndMakeVisible (productNameLabel);
    infoPanel.addAndMakeVisible (versionLabel);
    addAndMakeVisible (webLink);

    versionLabel.setColour (juce::Label::textColourId, juce::Colour (palette::accentBlue));
    versionLabel.setText ("version " + juce::String (currentVersion()), juce::dontSendNotification);
    versionLabel.setJustificationType (juce::Justification::centred);

    // The link shows the maker's host name and opens the root of the maker's site.
    homePage = webpages::homePage();
    webLink.setButtonText (juce::URL (homePage).getDomain());
    webLink.onClick = [this] { webpages::open (homePage); };
    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (palette::accentBlue));
    webLink.setJustificationType (juce::Justification::centred);

    productNameLabel.setColour (juce::Label::textColourId, juce::Colour (palette::white));
    productNameLabel.setText (JucePlugin_Name, juce::dontSendNotification);
    productNameLabel.setJustificationType (juce::Justification::centred);

    setWantsKeyboardFocus (true);
}

AboutOverlay::~AboutOverlay() = default;

void AboutOverlay::visibilityChanged()
{
    // Only a component that is actually on screen can take the focus, so being visible while a
    // parent is hidden is not enough.
    if (isVisible() && isShowing())
        grabKeyboardFocus();
}

void AboutOverlay::resized()
{
    // Must come first: it sets contentArea, which every line below reads.
    Overlay::resized();

    const int H = getHeight();
    const int cx = contentArea.getX(), cy = contentArea.getY();
    const int cw = contentArea.getWidth(), ch = contentArea.getHeight();

    // For ch = 900 the link is 100 tall with its top at 900 - 0.7 * 100 = 830.
    webLink.setBounds (cx, (int) ((float) ch - 0.7f * (float) (ch / 9)), cw, ch / 9);
    infoPanel.setBounds (cx, cy, cw, ch / 2);

    // The unit is 18% of the whole overlay's height; both icon views get the same centred square,
    // as only one of them was added.
    const float u = 0.18f * (float) H;
    const juce::Rectangle<int> icon ((int) ((float) infoPanel.getWidth() / 2.0f - u / 2.0f), 0, (int) u, (int) u);
    imageView.setBounds (icon);
    appLogoButton.setBounds (icon);

    productNameLabel.setBounds (0, imageView.getBottom(), cw, ch / 8);
    // Overlaps the name label's bottom by 8 pixels to keep the two lines close.
    versionLabel.setBounds (0, productNameLabel.getBottom() - 8, cw, ch / 16);

    const auto light = kitFontOfHeight (0.4f * u);
    versionLabel.setFont (light);
    webLink.setFont (light, true, juce::Justification::horizontallyCentred);
    productNameLabel.setFont (kitBoldFontOfHeight (0.55f * u));
}

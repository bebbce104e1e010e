#pragma once

#include "editor/overlays/Overlay.h"

#include <memory>

/**
    The about box: the product's logo, its name, its version and a link to the maker's home page,
    over the editor's page area. The header owns it and toggles it; a click beside its panel
    closes it, and so does Escape: it takes the keyboard focus when it shows, as the header's
    buttons that open it take none.
*/
class AboutOverlay : public Overlay
{
public:
    /** productLogo: an SVG document or null; aboutImage is shown when there is no logo. */
    AboutOverlay (const juce::XmlElement* productLogo, juce::Image aboutImage);
    ~AboutOverlay() override;

    void resized() override;
    void visibilityChanged() override;

    juce::Component& getInfoPanel() noexcept { return infoPanel; }
    juce::DrawableButton& getAppLogoButton() noexcept { return appLogoButton; }
    juce::ImageComponent& getImageView() noexcept { return imageView; }
    juce::Label& getProductNameLabel() noexcept { return productNameLabel; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::HyperlinkButton& getWebLink() noexcept { return webLink; }
    /** The address the link opens: the maker's home page. */
    const juce::String& getWebAddress() const noexcept { return homePage; }

private:
    juce::Component infoPanel;
    std::unique_ptr<juce::Drawable> logo;
    juce::DrawableButton appLogoButton { "APP", juce::DrawableButton::ImageStretched };
    juce::ImageComponent imageView;
    juce::Label productNameLabel;
    juce::Label versionLabel;
    // Its own address stays empty: a click opens homePage through the maker's web pages, where
    // tests can watch it, rather than launching a browser itself.
    juce::HyperlinkButton webLink;
    juce::String homePage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};

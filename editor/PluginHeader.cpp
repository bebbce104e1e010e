#include "editor/PluginHeader.h"

#include "presets/PresetManager.h"
#include "ui/icons/IconPath.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

namespace
{
void setIconImages (juce::ImageButton& button, const juce::Image& image)
{
    button.setImages (true, true, true, image, 1.0f, juce::Colour (0x00000000), image, 0.9f,
                      juce::Colour (0x00000000), image, 0.6f, juce::Colour (0x00000000), 0.0f);
}
} // namespace

PluginHeader::PluginHeader (const juce::XmlElement* productLogo, juce::Image, juce::Image aboutImage,
                            const juce::XmlElement* makerLogo, std::vector<juce::String> categories,
                            bool hasPresetPacks, std::string)
{
    createOverlays (productLogo, aboutImage, std::move (categories), hasPresetPacks);

    if (productLogo != nullptr)
    {
        productLogoDrawable = juce::Drawable::createFromSVG (*productLogo);
        appLogoButton.setImages (productLogoDrawable.get());
        addAndMakeVisible (appLogoButton);
    }

    if (makerLogo != nullptr)
    {
        makerLogoDrawable = juce::Drawable::createFromSVG (*makerLogo);
        makerLogoButton.setImages (makerLogoDrawable.get());
    }

    const auto undoPath = UndoPath().createPath (0.0f, 0.0f, 100.0f, 100.0f);
    setIconImages (undoButton, renderIcon (undoPath, 100.0f, 1.5f));
    auto redoPath = undoPath;
    redoPath.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 100.0f, 0.0f, 1.0f, 0.0f));
    setIconImages (redoButton, renderIcon (redoPath, 100.0f, 1.5f));

    addAndMakeVisible (makerLogoButton);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    addAndMakeVisible (presetGroup);
    presetGroup.addAndMakeVisible (presetNameButton);

    presetNameButton.setLookAndFeel (&lookAndFeel);
    presetNameButton.setColour (juce::TextButton::buttonColourId, juce::Colour (palette::dark));
    presetNameButton.setColour (juce::TextButton::textColourOnId, juce::Colour (palette::midGrey));
    presetNameButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (palette::dark));
    presetNameButton.setButtonText (shownPresetName);

    undoButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->undo();
    };
    redoButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->redo();
    };
}

PluginHeader::~PluginHeader()
{
    presetNameButton.setLookAndFeel (nullptr);
}

juce::Image PluginHeader::renderIcon (const juce::Path& path, float size, float strokeFactor)
{
    const int side = (int) size;
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (palette::white));
    g.strokePath (path, juce::PathStrokeType (size / 30.0f * strokeFactor, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
    return image;
}

void PluginHeader::setPresetList (std::vector<Preset*> presets)
{
    presetBrowser->setPresets (presets);
    presetList = std::move (presets);
}

void PluginHeader::setCurrentPreset (Preset* preset)
{
    if (preset != nullptr)
        presetBrowser->setCurrentPreset (preset);

    if (presetManager != nullptr && presetManager->loadedPreset != nullptr)
        updatePresetName (presetManager->loadedPreset->name);
}

void PluginHeader::updatePresetName (juce::String name)
{
    shownPresetName = std::move (name);
    const bool modified = presetManager != nullptr && presetManager->presetModified.load (std::memory_order_relaxed);
    presetNameButton.setButtonText (modified ? "*" + shownPresetName : shownPresetName);
}

void PluginHeader::resized()
{
    const int W = getWidth(), H = getHeight();
    const auto& metrics = layoutMetricsFor (this);
    const float M = metrics.scaledSize (metrics.marginUnit);
    const int m = (int) M;

    const int Y = (int) (2.0f * M);
    const int S = std::max (0, H - 2 * Y);
    const int Wi = std::max (0, W - 2 * m);
    const int C = Wi / 4;
    const int G = m + (Wi - C) / 2;

    appLogoButton.setBounds ((int) (2.0f * M + (float) m), Y, S, S);
    makerLogoButton.setBounds (Wi - S - m, Y, S, S);

    presetGroup.setBounds (G, Y, C, S);
    const int L = (int) ((float) S * 0.6f);
    const juce::Rectangle<int> previous (0, (S - L) / 2, L, L), next (C - L, (S - L) / 2, L, L);
    presetNameButton.setBounds (juce::Rectangle<int>::leftTopRightBottom (
        std::min (previous.getRight() + 2, next.getX() - 4), 0,
        std::max (previous.getRight() + 2, next.getX() - 4), S));

    // The randomise die comes before undo and redo.
    const juce::Rectangle<int> dice (G + L + C, Y, S, S);
    undoButton.setBounds (dice.getRight() + L, Y, S, S);
    redoButton.setBounds (undoButton.getRight(), Y, S, S);
}

//==============================================================================
void PluginHeader::createOverlays (const juce::XmlElement* productLogo, juce::Image aboutImage,
                                   std::vector<juce::String> categories, bool hasPresetPacks)
{
    presetBrowser = std::make_unique<PresetBrowser> (std::move (categories), hasPresetPacks);
    presetBrowser->delegate = this;
    aboutBox = std::make_unique<AboutOverlay> (productLogo, aboutImage);

    presetNameButton.onClick = [this] { togglePresetBrowser(); };
    appLogoButton.onClick = [this] { toggleAboutOverlay(); };
}

void PluginHeader::togglePresetBrowser()
{
    aboutBox->setVisible (false);

    const bool opening = ! presetBrowser->isVisible();
    presetBrowser->setVisible (opening);

    if (opening && delegate != nullptr)
        delegate->presetBrowserOpened();
}

void PluginHeader::toggleAboutOverlay()
{
    presetBrowser->setVisible (false);
    aboutBox->setVisible (! aboutBox->isVisible());
}

void PluginHeader::packSelected (PresetObject* pack)
{
    if (delegate == nullptr)
        return;

    delegate->packSelected (pack);

    // The editor refreshed the lists: the selected preset stays selected when the pack holds it.
    auto* selected = presetManager != nullptr ? presetManager->selectedPreset : nullptr;

    if (selected == nullptr)
        return;

    for (auto* preset : presetList)
    {
        if (preset != nullptr && preset->name == selected->name)
        {
            presetBrowser->setCurrentPreset (selected);
            break;
        }
    }
}

void PluginHeader::presetSelected (Preset* preset)
{
    if (delegate != nullptr)
        delegate->presetSelected (preset);
}

void PluginHeader::saveCurrentPreset()
{
    if (delegate == nullptr || presetManager == nullptr)
        return;

    if (presetManager->loadedPreset != nullptr)
        delegate->savePreset (presetManager->loadedPreset);
    else
        delegate->savePresetAs (shownPresetName, presetManager->selectedCategories);
}

void PluginHeader::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    shownPresetName = name;

    if (delegate != nullptr)
        delegate->savePresetAs (std::move (name), std::move (categories));
}

void PluginHeader::deleteCurrentPreset()
{
    if (delegate != nullptr && presetManager != nullptr && presetManager->loadedPreset != nullptr)
        delegate->deletePreset (presetManager->loadedPreset);
}

void PluginHeader::categoriesChanged (std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->categoriesChanged (std::move (categories));
}

void PluginHeader::searchTextChanged (juce::String text)
{
    if (delegate != nullptr)
        delegate->searchTextChanged (std::move (text));
}

void PluginHeader::favouritesChanged()
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}

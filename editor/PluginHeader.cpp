/*
 * Builds and lays out the editor's top bar. The constructor makes the preset browser and the about
 * box, turns the logos into drawables, draws the dice, undo and redo icons, and wires every
 * button. It also starts the update check, whose callback shows the notice. The preset buttons
 * step through presetList, starting from the preset manager's loaded preset. The browser's
 * requests come in through the PresetBrowserDelegate overrides and go on to the delegate
 * unchanged, unless no delegate is set. Save and delete first need a preset manager and a loaded
 * preset.
 */
#include "editor/PluginHeader.h"

#include "editor/WebPages.h"
#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "ui/icons/IconPath.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 transparent = 0x00000000;

/** The same image in the normal, over and down states at falling opacities; the whole button
    takes clicks. */
void setIconImages (juce::ImageButton& button, const juce::Image& image, bool resizeToImage)
{
    button.setImages (resizeToImage, true, true,
                      image, 1.0f, juce::Colour (transparent),
                      image, 0.9f, juce::Colour (transparent),
                      image, 0.6f, juce::Colour (transparent), 0.0f);
}

void setColours (juce::TextButton& button, juce::uint32 fill, juce::uint32 outline, juce::uint32 down)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (fill));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (outline));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (down));
}
} // namespace

PluginHeader::PluginHeader (const juce::XmlElement* productLogo, juce::Image appImageToShow, juce::Image aboutImage,
                            const juce::XmlElement* makerLogo, std::vector<juce::String> categories,
                            bool hasPresetPacks, std::string identifier)
    : productIdentifier (std::move (identifier))
{
    // The overlays are made first, so both exist before any button that toggles them is wired.
    createOverlays (productLogo, aboutImage, std::move (categories), hasPresetPacks);

    if (makerLogo != nullptr)
        makerLogoDrawable = juce::Drawable::createFromSVG (*makerLogo);

    // The product's logo when there is one, else the app image.
    juce::Button* appIcon = &appIconButton;

    if (productLogo != nullptr)
        productLogoDrawable = juce::Drawable::createFromSVG (*productLogo);

    // The test is on the drawable, not the document: a product logo that fails to parse falls back
    // to the app image.
    if (productLogoDrawable != nullptr)
    {
        appLogoButton.setImages (productLogoDrawable.get());
        appIcon = &appLogoButton;
    }
    else
    {
        appImage = std::move (appImageToShow);
        setIconImages (appIconButton, appImage, false);
    }

    // Only one of the two app buttons becomes visible; resized still gives both of them bounds.
    addAndMakeVisible (appIcon);

    if (makerLogoDrawable != nullptr)
        makerLogoButton.setImages (makerLogoDrawable.get());

    // A 100-pixel icon stroked 100 / 30 x 1, about 3.3 pixels wide.
    setIconImages (diceButton, renderIcon (DicePath().createPath (0.0f, 0.0f, 100.0f, 100.0f), 100.0f, 1.0f), true);

    const auto undoPath = UndoPath().createPath (0.0f, 0.0f, 100.0f, 100.0f);
    setIconImages (undoButton, renderIcon (undoPath, 100.0f, 1.5f), true);
    auto redoPath = undoPath;
    // Mirrors the undo arrow across the 100-wide box (x' = 100 - x), so a point at x = 20 lands at
    // x = 80.
    redoPath.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 100.0f, 0.0f, 1.0f, 0.0f));
    setIconImages (redoButton, renderIcon (redoPath, 100.0f, 1.5f), true);

    addAndMakeVisible (productNameButton);
    addAndMakeVisible (makerLogoButton);
    addAndMakeVisible (newVersionButton);
    addAndMakeVisible (diceButton);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    addAndMakeVisible (presetGroup);
    presetGroup.addAndMakeVisible (previousButton);
    presetGroup.addAndMakeVisible (presetNameButton);
    presetGroup.addAndMakeVisible (nextButton);

    productNameButton.setLookAndFeel (&lookAndFeel);
    productNameButton.setButtonText (productNameText());
    // The name button's fill and on-text colours are transparent, so only its text shows.
    setColours (productNameButton, transparent, transparent, palette::dark);

    newVersionButton.setLookAndFeel (&lookAndFeel);
    newVersionButton.setButtonText ("NEW VERSION AVAILABLE!");
    setColours (newVersionButton, palette::red, palette::red, palette::dark);

    presetNameLookAndFeel.setSingleLineText (true);
    presetNameButton.setLookAndFeel (&presetNameLookAndFeel);
    presetNameButton.setButtonText (shownPresetName);
    setColours (presetNameButton, palette::dark, palette::midGrey, palette::dark);

    previousButton.onClick = [this] { selectPreviousPreset(); };
    nextButton.onClick = [this] { selectNextPreset(); };
    presetNameButton.onClick = [this] { togglePresetBrowser(); };
    appIconButton.onClick = [this] { toggleAboutOverlay(); };
    appLogoButton.onClick = [this] { toggleAboutOverlay(); };
    productNameButton.onClick = [this] { toggleAboutOverlay(); };
    makerLogoButton.onClick = [this] { openMakerWebsite(); };
    // The dice, undo and redo buttons do nothing until a delegate is set.
    diceButton.onClick = [this]
    {
        if (delegate != nullptr)
            delegate->randomiseParameters();
    };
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
    newVersionButton.onClick = [this] { openInstallPage(); };

    // The notice stays hidden until the maker's server names a newer version; the editor opens
    // without waiting for it.
    newVersionButton.setVisible (false);
    updateCheck = std::make_unique<UpdateCheck> (webpages::serverAddress(), productIdentifier,
                                                 [this] { newVersionButton.setVisible (true); });
}

PluginHeader::~PluginHeader()
{
    updateCheck.reset();

    // Each button drops its look-and-feel before the members go: JUCE asserts when a LookAndFeel
    // is deleted while a component still uses it.
    productNameButton.setLookAndFeel (nullptr);
    newVersionButton.setLookAndFeel (nullptr);
    presetNameButton.setLookAndFeel (nullptr);
}

juce::String PluginHeader::productNameText()
{
    // JucePlugin_Name comes from the plugin's build settings; two spaces separate it from the
    // version.
    return juce::String (JucePlugin_Name) + "  v" + juce::String (currentVersion());
}

bool PluginHeader::isUpdateCheckFinished() const
{
    // True also when no check object exists.
    return updateCheck == nullptr || updateCheck->isFinished();
}

juce::Button& PluginHeader::getAppIcon() noexcept
{
    if (productLogoDrawable != nullptr)
        return appLogoButton;

    return appIconButton;
}

juce::Image PluginHeader::renderIcon (const juce::Path& path, float size, float strokeFactor)
{
    // The size is truncated to whole pixels; the image starts fully transparent.
    const int side = (int) size;
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (palette::white));
    // Mitered joins and butt ends; at size 100 and a factor of 1.5 the stroke is 5 pixels wide.
    g.strokePath (path, juce::PathStrokeType (size / 30.0f * strokeFactor, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
    return image;
}

//==============================================================================
void PluginHeader::setPresetList (std::vector<Preset*> presets)
{
    // The browser is given the list before it moves into presetList, which previous and next step
    // through.
    presetBrowser->setPresets (presets);
    presetList = std::move (presets);
}

void PluginHeader::setCurrentPreset (Preset* preset)
{
    // The button keeps its earlier name when the manager reports an empty one or there is no
    // manager.
    presetBrowser->setCurrentPreset (preset);

    if (presetManager != nullptr)
        if (const auto name = presetManager->getCurrentPresetName(); name.isNotEmpty())
            updatePresetName (name);
}

void PluginHeader::updatePresetName (juce::String name)
{
    shownPresetName = std::move (name);
    const bool modified = presetManager != nullptr && presetManager->isModified();
    // A modified preset "BASS" shows as "*BASS".
    presetNameButton.setButtonText (modified ? "*" + shownPresetName : shownPresetName);
}

int PluginHeader::selectedRow() const
{
    auto* selected = presetManager != nullptr ? presetManager->getLoadedPreset() : nullptr;

    if (selected == nullptr)
        return -1;

    const auto found = std::find (presetList.begin(), presetList.end(), selected);
    // -1 also when the loaded preset is not in the list, for example after the list was narrowed.
    return found != presetList.end() ? (int) std::distance (presetList.begin(), found) : -1;
}

void PluginHeader::selectNextPreset()
{
    stepThroughList (1);
}

void PluginHeader::selectPreviousPreset()
{
    stepThroughList (-1);
}

void PluginHeader::stepThroughList (int direction)
{
    // With n = 4: from -1, forward gives 0 and backward gives 3; from 3 forward wraps to 0, and
    // from 0 backward wraps to 3.
    const int n = (int) presetList.size();
    int row = selectedRow();

    // A preset that cannot be read does not load and leaves the selection where it was: go on to
    // the next one that loads, at most once round the list.
    for (int tried = 0; tried < n; ++tried)
    {
        if (direction > 0)
            row = row + 1 < n ? row + 1 : 0;
        else
            row = row - 1 >= 0 && row - 1 < n ? row - 1 : n - 1;

        selectRow (row);

        // Readability is checked after the load attempt; without a preset manager the first
        // attempt ends the search.
        if (presetManager == nullptr || ! presetManager->isUnreadable (presetList[(size_t) row]))
            return;
    }
}

void PluginHeader::selectRow (int row)
{
    // Rows outside the list are ignored.
    if (row < 0 || row >= (int) presetList.size())
        return;

    if (delegate != nullptr)
        delegate->presetSelected (presetList[(size_t) row]);
}

//==============================================================================
void PluginHeader::togglePresetBrowser()
{
    // The about box is hidden first, so at most one overlay shows.
    aboutBox->setVisible (false);

    const bool opening = ! presetBrowser->isVisible();
    presetBrowser->setVisible (opening);

    // Only an opening is reported, and only to a set delegate.
    if (opening && delegate != nullptr)
        delegate->presetBrowserOpened();
}

void PluginHeader::toggleAboutOverlay()
{
    presetBrowser->setVisible (false);
    aboutBox->setVisible (! aboutBox->isVisible());
}

void PluginHeader::openInstallPage()
{
    webpages::openInstallPage (productIdentifier);
}

void PluginHeader::openMakerWebsite()
{
    webpages::openMakerWebsite();
}

//==============================================================================
void PluginHeader::resized()
{
    const int W = getWidth(), H = getHeight();
    const auto& metrics = layoutMetricsFor (this);
    const float M = metrics.scaledSize (metrics.marginUnit);
    const int m = (int) M;

    // With W = 790, H = 40 and a margin of 4: Y = 8, S = 24, Wi = 782, C = 195 and G = 297, so the
    // preset group sits centred in the inner width.
    const int Y = (int) (2.0f * M);
    const int S = std::max (0, H - 2 * Y);
    const int Wi = std::max (0, W - 2 * m);
    const int C = Wi / 4;
    const int G = m + (Wi - C) / 2;

    const juce::Rectangle<int> icon ((int) (2.0f * M + (float) m), Y, S, S);
    appIconButton.setBounds (icon);
    appLogoButton.setBounds (icon);
    // In that example the maker logo sits at x = 754.
    makerLogoButton.setBounds (Wi - S - m, Y, S, S);

    presetGroup.setBounds (G, Y, C, S);
    // Arrows are 60% of S: 24 gives 14, centred 5 pixels down; the name spans from 2 pixels after
    // the previous arrow to 4 pixels before the next one.
    const int L = (int) ((float) S * 0.6f);
    previousButton.setBounds (0, (S - L) / 2, L, L);
    nextButton.setBounds (C - L, (S - L) / 2, L, L);
    presetNameButton.setBounds (juce::Rectangle<int> (juce::Point<int> (previousButton.getRight() + 2, 0),
                                                      juce::Point<int> (nextButton.getX() - 4, S)));

    // The name starts 4 pixels after the icon (x = 40 in the example) and ends 4 pixels before the
    // preset group.
    const int x = (int) (2.0f * M + (float) m + (float) S + 4.0f);
    productNameButton.setBounds (x, Y, G - x - 4, S);
    // The notice takes the name's exact bounds, so when shown it covers the name.
    newVersionButton.setBounds (productNameButton.getBounds());

    // In the example the die sits at 506, undo at 544 and redo at 568.
    diceButton.setBounds (G + L + C, Y, S, S);
    undoButton.setBounds (diceButton.getRight() + L, Y, S, S);
    redoButton.setBounds (undoButton.getRight(), Y, S, S);
}

//==============================================================================
void PluginHeader::createOverlays (const juce::XmlElement* productLogo, juce::Image aboutImage,
                                   std::vector<juce::String> categories, bool hasPresetPacks)
{
    presetBrowser = std::make_unique<PresetBrowser> (std::move (categories), hasPresetPacks);
    // The browser's requests come back into this header's delegate overrides.
    presetBrowser->delegate = this;
    aboutBox = std::make_unique<AboutOverlay> (productLogo, aboutImage);
}

void PluginHeader::packSelected (PresetObject* pack)
{
    if (delegate == nullptr)
        return;

    // After the delegate call the lists are refreshed; a preset of the same name in the new list
    // keeps the manager's loaded preset marked as current.
    delegate->packSelected (pack);

    // The editor refreshed the lists: the selected preset stays selected when the pack holds it.
    auto* selected = presetManager != nullptr ? presetManager->getLoadedPreset() : nullptr;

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

    // Without a loaded preset (after a delete, or a restore of a preset that is not here) there is
    // nothing to write over: the name shown may be that of a file that is gone, or another's.
    if (auto* loaded = presetManager->getLoadedPreset())
        delegate->savePreset (loaded);
}

void PluginHeader::savePresetAs (juce::String name, std::vector<juce::String> categories)
{
    const auto shownBefore = shownPresetName;
    // The new name is shown before the save. Afterwards it stays only when the loaded preset's
    // name equals upperCasePresetName of it; otherwise the previous name returns. Without a preset
    // manager the new name stays.
    shownPresetName = name;

    if (delegate != nullptr)
        delegate->savePresetAs (name, std::move (categories));

    // A save that did not happen leaves the name the header showed.
    if (presetManager != nullptr)
        if (auto* loaded = presetManager->getLoadedPreset(); loaded == nullptr || loaded->name != upperCasePresetName (name))
            shownPresetName = shownBefore;
}

bool PluginHeader::wouldReplacePreset (juce::String name)
{
    // False when there is no preset manager.
    return presetManager != nullptr && presetManager->savingWouldReplace (name);
}

void PluginHeader::deleteCurrentPreset()
{
    if (delegate == nullptr || presetManager == nullptr)
        return;

    // Like save, a delete needs a loaded preset; with none, nothing happens.
    if (auto* loaded = presetManager->getLoadedPreset())
        delegate->deletePreset (loaded);
}

// These three pass the browser's changes on unchanged; without a delegate they are dropped.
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

/*
 * Draws and drives the rows of a preset browser list. The model holds plain pointers to entries.
 * For each visible row it reuses or makes a BrowserListBoxItem and hands it one entry through
 * setEntry, which also gives the entry to the row's BrowserItemButton. Entries of object type 1
 * are drawn as packs and all others as presets. A click on a preset's star flips the button,
 * starClicked copies the new state into the preset and tells the model, and the model tells the
 * browser through favouriteChanged; a row selection reaches the browser through rowSelected.
 */
#include "editor/browser/BrowserListBoxModel.h"

#include "presets/PresetRecords.h"
#include "ui/icons/IconPath.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <algorithm>
#include <memory>

//==============================================================================
void BrowserItemButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (entry == nullptr)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    auto colour = juce::Colour (palette::white);
    juce::Path outline;

    // Type 1 entries are packs. A user pack shows its picture stretched to the button, a
    // favourites pack a filled star, and a maker pack or plain pack an outline; any other kind
    // leaves the outline empty, so the final stroke draws nothing.
    if (entry->objectType == 1)
    {
        const auto* pack = static_cast<const PresetPack*> (entry);
        const int kind = pack->kind;

        if (kind == packKindUser)
        {
            // The manager decoded the compiled-in picture once; a pack without one shows nothing.
            if (pack->image.isValid() && ! g.isClipEmpty())
                g.drawImageTransformed (pack->image,
                                        juce::AffineTransform::scale (w / (float) pack->image.getWidth(),
                                                                      h / (float) pack->image.getHeight()));
        }
        else if (kind == packKindFavourites)
        {
            g.setColour (colour);
            g.fillPath (StarPath().createPath (0.0f, 0.0f, w, h));
        }
        else if (kind == packKindMaker || kind == packKindPack)
        {
            outline = PresetPackPath().createPath (0.0f, 0.0f, w, h);
        }
    }
    else
    {
        // A preset's star darkens while hovered or pressed. Its outline is stroked for every
        // preset and also filled when the preset is a favourite.
        if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
            colour = colour.darker (0.2f);

        outline = StarPath().createPath (0.0f, 0.0f, w, h);
        if (static_cast<const Preset*> (entry)->favourite)
        {
            g.setColour (colour);
            g.fillPath (outline);
        }
    }

    g.setColour (colour);
    g.strokePath (outline, juce::PathStrokeType (layoutMetricsFor (this).getLineThickness(), juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::butt));
}

//==============================================================================
BrowserListBoxItem::BrowserListBoxItem (BrowserListBoxItemDelegate* itemDelegate) : delegate (itemDelegate)
{
    addAndMakeVisible (button);
    // The star never takes the keyboard from the list, whose arrow keys step through the presets.
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
    // A click on the name reaches the list (it selects the row); a click on the star stays here.
    setInterceptsMouseClicks (false, true);
    // The ToggleButton has already flipped its state when onClick runs, so starClicked reads the
    // new state.
    button.onClick = [this] { starClicked(); };
}

void BrowserListBoxItem::setEntry (PresetObject* newEntry)
{
    entry = newEntry;
    button.entry = newEntry;

    // A null entry clears the row; the button's entry is null as well, so neither paint method
    // draws anything.
    if (entry == nullptr)
        return;

    // A pack icon is disabled and lets clicks pass, so a click anywhere on a pack row selects it.
    // A preset star takes clicks and shows the preset's current favourite state without firing
    // onClick.
    if (entry->objectType == 1)
    {
        button.setEnabled (false);
        button.setInterceptsMouseClicks (false, false);
    }
    else
    {
        button.setEnabled (true);
        button.setInterceptsMouseClicks (true, true);

        button.setToggleState (static_cast<const Preset*> (entry)->favourite, juce::dontSendNotification);
    }

    repaint();
}

void BrowserListBoxItem::starClicked()
{
    if (entry == nullptr || entry->objectType == 1)
        return;

    // Object type 0 rows hold presets.
    auto* preset = static_cast<Preset*> (entry);
    preset->setFavourite (button.getToggleState());

    // The model, acting as delegate, passes this on to the browser as favouriteChanged.
    if (delegate != nullptr)
        delegate->favouriteToggled (preset);
}

void BrowserListBoxItem::resized()
{
    // The icon is a square one pixel in from the top, left and bottom: a 20 px row gets an 18 by
    // 18 button at (1, 1).
    const int a = getHeight() - 2;
    button.setBounds (1, 1, a, a);
}

void BrowserListBoxItem::paint (juce::Graphics& g)
{
    if (entry == nullptr)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    // The text starts at (h - 2) + 6 and ends 6 px short of the right edge. For w = 200 and h = 20
    // the icon spans x 1 to 19, and the text rectangle is x 24, width 176, height 18.
    juce::Rectangle<int> text ((int) ((h - 2.0f) + 6.0f), 1, (int) (w - 6.0f - (h - 2.0f)), (int) h - 2);
    auto colour = juce::Colour (palette::white);

    // A preset whose file could not be read says so, and its name is dimmed.
    if (entry->objectType == 0 && static_cast<const Preset*> (entry)->isUnreadable())
    {
        const auto noteFont = kitFontOfHeight (0.55f * h);
        const juce::String note ("cannot be read");
        // The note takes its measured width plus 6 px, but never more than half the text width. A
        // 0.3 h right margin is cut before it, and the dimmed name keeps whatever width is left.
        const int noteWidth = juce::jmin (text.getWidth() / 2, juce::roundToInt (noteFont.getStringWidthFloat (note)) + 6);

        g.setColour (juce::Colour (palette::midGrey));
        g.setFont (noteFont);
        text.removeFromRight (juce::roundToInt (0.3f * h));
        g.drawText (note, text.removeFromRight (noteWidth), juce::Justification::centredRight, true);
        colour = colour.withAlpha ((juce::uint8) 0x66);
    }

    g.setColour (colour);
    g.setFont (kitFontOfHeight (0.75f * h));
    g.drawText (entry->name, text, juce::Justification (1), true);
}

//==============================================================================
juce::Colour BrowserListBoxModel::rowColour (int rowNumber, bool selected)
{
    if (selected)
        return juce::Colour (palette::accentBlue);

    // Selected rows use the accent colour. Other rows alternate: odd rows are brightened by 0.08
    // and even rows by 0.04, so row 2 and row 3 differ.
    return juce::Colour (palette::dark).brighter (rowNumber % 2 != 0 ? 0.08f : 0.04f);
}

void BrowserListBoxModel::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // Row numbers outside the item list paint nothing. The 1 px inset leaves a gap between
    // neighbouring rows.
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;

    g.setColour (rowColour (rowNumber, rowIsSelected));
    g.fillRect (1, 1, width - 2, height - 2);
}

juce::Component* BrowserListBoxModel::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    auto* item = dynamic_cast<BrowserListBoxItem*> (existing);

    // The list owns the row components it is handed.
    if (item == nullptr)
    {
        // A component of any other type is deleted when foreign goes out of scope, and a new item
        // with this model as its delegate takes its place.
        std::unique_ptr<juce::Component> foreign (existing);
        item = std::make_unique<BrowserListBoxItem> (this).release();
    }

    if (rowNumber < 0 || rowNumber >= getNumRows())
    {
        // A row beyond the list shows nothing.
        item->setEntry (nullptr);
        return item;
    }

    item->setEntry (items[(size_t) rowNumber]);
    return item;
}

void BrowserListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    // The list reports -1 when nothing is selected; that value and any row past the items are
    // ignored.
    if (delegate != nullptr && lastRowSelected >= 0 && lastRowSelected < getNumRows())
        delegate->rowSelected (this, items[(size_t) lastRowSelected]);
}

void BrowserListBoxModel::favouriteToggled (Preset*)
{
    if (delegate != nullptr)
        delegate->favouriteChanged();
}

int BrowserListBoxModel::indexOf (const PresetObject* entry) const
{
    // The search compares pointers, so two rows holding the same entry report the first one.
    const auto it = std::find (items.begin(), items.end(), entry);
    return it != items.end() ? (int) (it - items.begin()) : -1;
}

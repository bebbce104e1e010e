/*
 * Leaves a combo box itself undrawn and styles its pop-up list. The pop-up is a dark ground under
 * a gradient of popupColour, with a column for each twenty entries. Items are filled with their
 * own colour or popupColour, adjusted for tick and highlight. Fonts here are fixed pixel heights,
 * 20 for the box and 22 for the pop-up, and do not follow the layout metrics.
 */
#include "ui/lookandfeel/ComboBoxLookAndFeel.h"

#include "ui/lookandfeel/KitFonts.h"

// An empty body draws nothing, so the box shows only what its owner paints over it.
void ComboBoxLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

// The label is not given bounds here, so it keeps whatever bounds it already has.
void ComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox&, juce::Label&)
{
}

juce::Font ComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return kitFontOfHeight (20.0f);
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    return kitFontOfHeight (22.0f);
}

// Integer division: 19 items give 1 column, 20 give 2, 45 give 3, and an empty box gives 1.
juce::PopupMenu::Options ComboBoxLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // A column per twenty entries.
    return CommonLookAndFeel::getOptionsForComboBoxPopupMenu (box, label).withMinimumNumColumns (box.getNumItems() / 20 + 1);
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The opaque dark fill goes first so the gradient, from alpha 0x40 at the top to 0x0d at the
    // bottom, blends over a known ground.
    g.fillAll (juce::Colour (palette::dark));
    g.setGradientFill (juce::ColourGradient (popupColour.withAlpha (static_cast<juce::uint8> (0x40)), 0.0f, 0.0f,
                                             popupColour.withAlpha (static_cast<juce::uint8> (0x0d)), 0.0f,
                                             static_cast<float> (height), false));
    g.fillRect (0, 0, width, height);
}

void ComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                             bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                             const juce::String&, const juce::Drawable* icon,
                                             const juce::Colour* textColour)
{
    auto c = textColour != nullptr ? *textColour : popupColour;

    if (! isTicked)
    {
        // A ticked item keeps its colour. A highlighted one moves a sixth of the way to white (184
        // becomes 195), and any other is halved (184 becomes 92).
        auto channel = [isHighlighted] (juce::uint8 v)
        {
            const float value = static_cast<float> (v);
            return static_cast<juce::uint8> (isHighlighted ? static_cast<int> (255.0f - (255.0f - value) * 0.8333333f)
                                                           : static_cast<int> (value * 0.5f));
        };
        c = juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    // The alpha is replaced, not multiplied, so every item fill is equally translucent whatever
    // the alpha of its source colour.
    g.setColour (c.withAlpha (static_cast<juce::uint8> (0xb2)));
    g.fillRect (area);

    if (icon != nullptr)
    {
        // An icon takes the place of the item's text, hence the return.
        icon->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (area.getWidth()),
                                                     static_cast<float> (area.getHeight())),
                          juce::RectanglePlacement::centred, 1.0f);
        return;
    }

    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colour (palette::white));
    // Text that does not fit is cut short with an ellipsis.
    g.drawText (text, area, juce::Justification::centred, true);
}

// Section headers get no fill, only left-aligned white text in the pop-up font.
void ComboBoxLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    g.setFont (getPopupMenuFont());
    g.setColour (juce::Colour (palette::white));
    g.drawText (sectionName, area, juce::Justification::centredLeft, true);
}

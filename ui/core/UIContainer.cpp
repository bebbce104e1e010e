/*
 * Implements the kit's control base. The name is upper-cased when constructed and by setName, and
 * the title label is laid out in resized. Margins come from the layout metrics, and right presses
 * go from the press listener through containerMouseDown and describe to handOver and the delegate.
 * contentArea reads storedTitleHeight, which only resized and setTitleVisible change, so before
 * the first resize it uses the default of 24. paint strokes the edge ticks and a cached icon path;
 * setIcon and resized clear that path so the next paint rebuilds it.
 */
#include "ui/core/UIContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

namespace
{
// Names are UTF-8: case is changed per character, never per byte.
std::string toUpper (const std::string& text)
{
    // Decoding to a juce::String first lets toUpperCase work on whole characters, so multi-byte
    // letters are upper-cased correctly.
    return juce::String::fromUTF8 (text.c_str()).toUpperCase().toStdString();
}
} // namespace

UIContainer::UIContainer (ParameterBase* parameterToShow, std::string containerName)
    : parameter (parameterToShow), name (toUpper (containerName))
{
    // The title is the upper-cased name, decoded back from UTF-8 for the label.
    titleLabel.setText (juce::String::fromUTF8 (name.c_str()), juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setVisible (true);
    // The label is made visible before it is added, so the title shows even though it is added as
    // a hidden child.
    addChildComponent (titleLabel);

    // Presses on child widgets count too, so a right click anywhere describes the control.
    addMouseListener (&pressListener, true);
}

UIContainer::~UIContainer()
{
    // Unregisters the member listener before it is destroyed, so the component keeps no pointer to
    // it.
    removeMouseListener (&pressListener);
}

void UIContainer::setAccentColour (juce::Colour colour)
{
    // Only stored, with no repaint here; the colour takes effect on the next paint.
    accentColour = colour;
}

void UIContainer::setDimmed (bool shouldBeDimmed)
{
    dimmed = shouldBeDimmed;
    repaint();
}

void UIContainer::refresh()
{
    repaint();
}

void UIContainer::setName (std::string newName)
{
    name = toUpper (newName);
    titleLabel.setText (juce::String::fromUTF8 (name.c_str()), juce::dontSendNotification);
}

void UIContainer::setTitleVisible (bool visible)
{
    // Only false has any effect; true does nothing, so a dropped title never comes back.
    if (visible)
        return;

    showTitle = false;
    // Zeroing the stored height moves contentArea up to the top margin; the virtual resized then
    // lets subclasses re-lay out, and the base's resized returns early.
    storedTitleHeight = 0.0f;
    titleLabel.setVisible (false);
    resized();
}

float UIContainer::titleHeight() const
{
    // For example, a kit font 10 pixels high gives a title 12 pixels high.
    return showTitle ? 1.2f * layoutMetricsFor (this).kitFontHeight() : 0.0f;
}

float UIContainer::marginLeft() const
{
    return marginLeftOn ? layoutMetricsFor (this).scaledSize (layoutMetricsFor (this).marginUnit) : 0.0f;
}

float UIContainer::marginRight() const
{
    return marginRightOn ? layoutMetricsFor (this).scaledSize (layoutMetricsFor (this).marginUnit) : 0.0f;
}

float UIContainer::marginTop() const
{
    // The top and bottom margins are twice the side margins.
    return marginTopOn ? 2.0f * layoutMetricsFor (this).scaledSize (layoutMetricsFor (this).marginUnit) : 0.0f;
}

float UIContainer::marginBottom() const
{
    return marginBottomOn ? 2.0f * layoutMetricsFor (this).scaledSize (layoutMetricsFor (this).marginUnit) : 0.0f;
}

juce::Rectangle<float> UIContainer::contentArea (bool belowTitle) const
{
    const float title = belowTitle ? storedTitleHeight : 0.0f;
    const float left = marginLeft();
    const float top = marginTop();

    // For example, 200 by 100 with a scaled margin unit of 5 and a stored title of 24 gives x 5, y
    // 34, width 190 and height 100 - 24 - 10 - 10 = 56.
    return { left, title + top, static_cast<float> (getWidth()) - left - marginRight(),
             static_cast<float> (getHeight()) - title - top - marginBottom() };
}

juce::Rectangle<int> UIContainer::contentBounds (bool belowTitle) const
{
    const auto area = contentArea (belowTitle);
    // Each value is truncated on its own, so the right edge can differ by a pixel from the
    // truncated float right edge.
    return { static_cast<int> (area.getX()), static_cast<int> (area.getY()), static_cast<int> (area.getWidth()),
             static_cast<int> (area.getHeight()) };
}

std::string UIContainer::formatDisplayName (std::string text)
{
    juce::String spaced;
    bool first = true;

    // Every capital but the first gets a space, so runs of capitals split letter by letter:
    // "LFORate" becomes "L F O RATE".
    for (auto c : juce::String::fromUTF8 (text.c_str()))
    {
        if (! first && juce::CharacterFunctions::isUpperCase (c))
            spaced << ' ';
        spaced << juce::String::charToString (c);
        first = false;
    }

    return spaced.toUpperCase().toStdString();
}

void UIContainer::setIcon (std::unique_ptr<IconPath> newIcon)
{
    icon = std::move (newIcon);
    // Clears the cached path so the next paint builds the new icon.
    iconPath.clear();
    repaint();
}

bool UIContainer::isRightButton (const juce::MouseEvent& event)
{
    return event.mods.isRightButtonDown();
}

ControlDescription UIContainer::describe (ParameterBase* describedParameter) const
{
    // The container's own name wins; the parameter's formatted name is used only when that name is
    // empty and a parameter is given, otherwise the name is empty.
    const auto displayName = name.empty() && describedParameter != nullptr
                                 ? formatDisplayName (describedParameter->name)
                                 : name;
    return ControlDescription (juce::String::fromUTF8 (displayName.c_str()),
                               dynamic_cast<Parameter*> (describedParameter));
}

void UIContainer::handOver (std::vector<ControlDescription> descriptions)
{
    // An empty list is never handed over.
    if (delegate != nullptr && ! descriptions.empty())
        delegate->containerRightClicked (std::move (descriptions));
}

void UIContainer::containerMouseDown (const juce::MouseEvent& event)
{
    // Left presses, and presses without a delegate or parameter, describe nothing.
    if (! isRightButton (event) || delegate == nullptr || parameter == nullptr)
        return;

    std::vector<ControlDescription> descriptions;
    descriptions.push_back (describe (parameter));
    handOver (std::move (descriptions));
}

void UIContainer::paint (juce::Graphics& g)
{
    const auto& metrics = layoutMetricsFor (this);
    const auto width = static_cast<float> (getWidth());

    // The size check guards a vector shortened from outside. The tick sits halfway down the area
    // below the live title height: with height 100 and title 12, y is 56.
    if (borderLines.size() >= 2 && (borderLines[0] || borderLines[1]))
    {
        const float title = titleHeight();
        const float y = title + (static_cast<float> (getHeight()) - title) * 0.5f;
        const float length = 0.8f * metrics.scaledSize (metrics.marginUnit);

        juce::Path tick;
        if (borderLines[0])
        {
            tick.startNewSubPath (0.0f, y);
            tick.lineTo (length, y);
        }
        if (borderLines[1])
        {
            tick.startNewSubPath (width, y);
            tick.lineTo (width - length, y);
        }

        g.setColour (accentColour);
        g.strokePath (tick, juce::PathStrokeType (1.5f * metrics.getLineThickness(), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    if (icon != nullptr)
    {
        // Built lazily at the current width by title height, then reused until cleared.
        if (iconPath.isEmpty())
            iconPath = icon->createPath (0.0f, 0.0f, width, titleHeight());

        g.setColour (juce::Colour (palette::white));
        g.strokePath (iconPath, juce::PathStrokeType (metrics.getLineThickness(), juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
    }
}

void UIContainer::resized()
{
    iconPath.clear();

    if (! showTitle)
        return;

    storedTitleHeight = titleHeight();
    // The label's height is the stored title height truncated; its font is 0.8 of that height.
    titleLabel.setBounds (0, 0, getWidth(), static_cast<int> (storedTitleHeight));
    titleLabel.setFont (kitFontOfHeight (0.8f * storedTitleHeight));
}

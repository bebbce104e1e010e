/*
 * Lays out and paints one titled group of controls. The constructor stores the columns, stacked
 * alternatives and flags, and builds the title. The editor then hands containers over through
 * adopt, which keeps raw pointers keyed by id and does not own them. applyAccentColour and
 * layoutColumns look containers up by those ids, so adopt must come first: an id without a
 * container trips the assertion when colouring, and layout leaves it unplaced. resized fixes the
 * inner area and title height that layoutColumns divides among the weighted cells.
 */
#include "editor/Section.h"

#include "ui/core/PicturedLook.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <algorithm>

Section::Section (std::vector<SectionColumn> sectionColumns, std::string sectionName, juce::Colour sectionColour,
                  IdListMap stackedAlternatives, bool shouldHideTitle, bool shouldDrawBackground)
    : colour (sectionColour),
      name (std::move (sectionName)),
      columns (std::move (sectionColumns)),
      stacked (std::move (stackedAlternatives)),
      hideTitle (shouldHideTitle),
      drawBackground (shouldDrawBackground)
{
    // This runs in the constructor, so the name is already upper case when getSectionName reads
    // it. With hideTitle set, the name keeps its case and the label is never added.
    updateTitle();
}

void Section::updateTitle()
{
    if (hideTitle)
        return;

    // Upper case per character (names are UTF-8).
    name = juce::String::fromUTF8 (name.c_str()).toUpperCase().toStdString();
    title.setText (juce::String::fromUTF8 (name.c_str()), juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, colour);
    addAndMakeVisible (title);
}

std::vector<int> Section::getCellIds() const
{
    std::vector<int> ids;

    for (const auto& column : columns)
        for (const auto& cell : column.cells)
            ids.push_back (cell.containerId);

    return ids;
}

std::vector<int> Section::getStackedIds() const
{
    std::vector<int> ids;

    for (const auto& [cellId, list] : stacked)
        ids.insert (ids.end(), list.begin(), list.end());

    return ids;
}

bool Section::containsId (int id) const
{
    const auto cells = getCellIds();
    const auto others = getStackedIds();
    return std::find (cells.begin(), cells.end(), id) != cells.end()
           || std::find (others.begin(), others.end(), id) != others.end();
}

void Section::adopt (int id, UIContainer& container)
{
    addAndMakeVisible (container);
    // Adopting a second container under the same id replaces the map entry, but the first
    // container stays a child.
    containers[id] = &container;
}

UIContainer* Section::getContainer (int id) const
{
    const auto it = containers.find (id);
    return it != containers.end() ? it->second : nullptr;
}

void Section::applyAccentColour()
{
    // A design names only ids that got containers; a missing one is skipped rather than thrown
    // from inside the editor's construction or layout.
    for (const auto& column : columns)
    {
        for (const auto& cell : column.cells)
        {
            if (auto* container = getContainer (cell.containerId))
                container->setAccentColour (colour);
            else
                jassertfalse;

            // Alternatives stacked on a cell are hidden and later given the cell's bounds, so only
            // the cell's own container shows there.
            if (const auto it = stacked.find (cell.containerId); it != stacked.end())
            {
                for (auto id : it->second)
                {
                    if (auto* alternative = getContainer (id))
                    {
                        alternative->setVisible (false);
                        alternative->setAccentColour (colour);
                    }
                }
            }
        }
    }
}

void Section::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto& metrics = layoutMetricsFor (this);
    const float m = metrics.scaledSize (metrics.marginUnit);

    // The side margin is twice the top one. With m = 4.6 on a 300 by 200 section, left is 9, top
    // is 4 and innerArea is (9, 4, 282, 192); std::max keeps tiny sizes from going negative.
    const int left = (int) (2.0f * m), top = (int) m;
    innerArea = { left, top, std::max (0, W - 2 * left), std::max (0, H - 2 * top) };

    if (hideTitle)
    {
        titleHeight = 0.0f;
    }
    else
    {
        const auto font = metrics.getKitTitleFont();
        title.setFont (font);
        // The title takes 1.1 font heights from the top of innerArea, and layoutColumns subtracts
        // that before sharing out height.
        titleHeight = font.getHeight() * 1.1f;
        title.setBounds (innerArea.getX(), innerArea.getY(), innerArea.getWidth(), (int) titleHeight);
    }

    layoutColumns();
}

void Section::layoutColumns()
{
    float totalWidthWeight = 0.0f, tallestColumn = 0.0f;

    for (const auto& column : columns)
    {
        totalWidthWeight += column.widthWeight;
        float height = 0.0f;

        for (const auto& cell : column.cells)
            height += cell.heightWeight + cell.gapBefore;

        tallestColumn = std::max (tallestColumn, height);
    }

    // No columns, zero weights or only empty columns place nothing and keep the earlier bounds;
    // this also avoids dividing by zero.
    if (totalWidthWeight <= 0.0f || tallestColumn <= 0.0f)
        return;

    const float unitWidth = (float) innerArea.getWidth() / totalWidthWeight;
    // The tallest column, gaps included, sets the unit. A gap of 1 with cells of 1 and 2 sums to
    // 4, so 192 inner pixels less a 22-pixel title gives 42.5 per unit.
    const float unitHeight = ((float) innerArea.getHeight() - titleHeight) / tallestColumn;
    float weightsBefore = 0.0f;

    for (const auto& column : columns)
    {
        const float xc = (float) innerArea.getX() + unitWidth * weightsBefore;
        float t = 0.0f;

        for (const auto& cell : column.cells)
        {
            t += cell.gapBefore;

            // Each cell starts at its column's left edge, so widthFraction narrows a cell without
            // moving it. Adding 1 before truncation turns 0.5 × 2 × 70.5 = 70.5 into 71, so
            // rounding down opens no gaps.
            const juce::Rectangle<int> bounds ((int) xc,
                                               (int) (t * unitHeight + (float) innerArea.getY() + titleHeight),
                                               (int) (cell.widthFraction * column.widthWeight * unitWidth + 1.0f),
                                               (int) (cell.heightWeight * unitHeight + 1.0f));

            if (auto* container = getContainer (cell.containerId))
                container->setBounds (bounds);

            if (const auto it = stacked.find (cell.containerId); it != stacked.end())
                for (auto id : it->second)
                    if (auto* alternative = getContainer (id))
                        alternative->setBounds (bounds);

            t += cell.heightWeight;
        }

        weightsBefore += column.widthWeight;
    }
}

void Section::parentHierarchyChanged()
{
    PicturedLook::followBackground (*this, drawBackground);
}

void Section::paint (juce::Graphics& g)
{
    PicturedLook::paintBackground (g, *this);

    if (! drawBackground)
        return;

    const auto W = (float) getWidth(), H = (float) getHeight();
    const float bottom = std::max (0.0f, H - 2.0f);

    // The tint fades from a stronger alpha at the top to almost none at the bottom, inset one
    // pixel on each side.
    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x36), 0.0f, 1.0f,
                                             colour.withAlpha ((juce::uint8) 0x03), 0.0f, bottom, false));
    g.fillRect (1.0f, 1.0f, std::max (0.0f, W - 2.0f), bottom);
}

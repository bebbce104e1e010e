/*
 * Lays out a page's sections in weighted rows. The constructor adds each section as a child, sums
 * each row's width weights, keeps the largest sum, and adds up one height weight per row. resized
 * walks the entries in order and starts a new row whenever the row number changes.
 */
#include "editor/Page.h"

#include "ui/core/PicturedLook.h"

#include <map>

Page::Page (std::vector<PageEntry> pageEntries, std::string pageName)
    : entries (std::move (pageEntries)), name (std::move (pageName))
{
    std::map<int, float> rowWidths, rowHeights;

    for (const auto& entry : entries)
    {
        if (entry.section != nullptr)
            addAndMakeVisible (entry.section);

        rowWidths[entry.row] += entry.widthWeight;
        // This overwrites the row's value, so the row's last entry decides its height.
        rowHeights[entry.row] = entry.heightWeight;
    }

    // Rows narrower than the widest leave space at their right. With row 0 weighted 1 + 1 and row
    // 1 weighted 1, the maximum is 2 and row 1's section gets half the width.
    for (const auto& [row, width] : rowWidths)
        maximumRowWidth = std::max (maximumRowWidth, width);

    for (const auto& [row, height] : rowHeights)
        totalHeight += height;
}

void Page::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    float x = 0.0f, y = 0.0f, previousHeight = 0.0f;
    int currentRow = 0;

    // Assumes that the entries of one row sit together, in row order, starting at row 0.
    for (const auto& entry : entries)
    {
        if (entry.row != currentRow)
        {
            x = 0.0f;
            // Moves down by the height of the previous row's last entry, the same entry whose
            // weight the constructor counted.
            y += previousHeight;
            currentRow = entry.row;
        }

        // With W = 790, a weight of 1 and a maximum of 2, the section is 395 wide.
        const float w = maximumRowWidth > 0.0f ? W * entry.widthWeight / maximumRowWidth : 0.0f;
        const float h = totalHeight > 0.0f ? H * entry.heightWeight / totalHeight : 0.0f;

        if (entry.section != nullptr)
            entry.section->setBounds ((int) x, (int) y, (int) w, (int) h);

        previousHeight = h;
        x += w;
    }
}

void Page::parentHierarchyChanged()
{
    // Opaque on the editor: a window repainting something in a section looks no further.
    PicturedLook::followBackground (*this);
}

void Page::paint (juce::Graphics& g)
{
    // Only the gaps between the sections show it.
    PicturedLook::paintBackground (g, *this);
}

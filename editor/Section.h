#pragma once

#include "ui/core/UIContainer.h"

#include <map>
#include <string>
#include <vector>

/** One cell of a section's column: the container's parameter id, its share of the height, a gap
    above it (in height units) and its share of the column's width. */
struct SectionCell
{
    int containerId = 0;
    float heightWeight = 1.0f;
    float gapBefore = 0.0f;
    float widthFraction = 1.0f;
};

/** A column of cells, top to bottom, and its share of the section's width. */
struct SectionColumn
{
    std::vector<SectionCell> cells;
    float widthWeight = 1.0f;
};

/** Ids of further containers stacked in a cell, by the cell's id. */
using IdListMap = std::map<int, std::vector<int>>;

/**
    A titled, tinted group of controls: places the containers that the editor hands it in
    weighted columns of cells, gives each its colour as accent, and draws a faint vertical
    gradient of that colour behind them. It does not own the containers.

    With its tint, on the editor's opaque background, it is opaque and paints that background
    under its tint itself: a window repainting something in it draws nothing behind it.
*/
class Section : public juce::Component
{
public:
    Section (std::vector<SectionColumn> columns, std::string name, juce::Colour colour,
             IdListMap stackedAlternatives, bool hideTitle, bool drawBackground);

    /** Every cell's container id, column by column, top to bottom. */
    std::vector<int> getCellIds() const;
    /** Every id of every stacked list, the lists in key order. */
    std::vector<int> getStackedIds() const;
    bool containsId (int id) const;

    /** Places a container in the section (the editor's adoption step). */
    void adopt (int id, UIContainer& container);
    /** The container placed under an id, or null. */
    UIContainer* getContainer (int id) const;

    /** Gives every container the section's colour; stacked alternatives are hidden. */
    void applyAccentColour();

    juce::Colour getColour() const noexcept { return colour; }
    const std::string& getSectionName() const noexcept { return name; }
    const juce::Label& getTitleLabel() const noexcept { return title; }
    juce::Rectangle<int> getInnerArea() const noexcept { return innerArea; }
    float getTitleHeight() const noexcept { return titleHeight; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    void updateTitle();
    void layoutColumns();

    juce::Colour colour;
    std::string name;
    std::vector<SectionColumn> columns;
    juce::Label title;
    juce::Rectangle<int> innerArea;
    float titleHeight = 0.0f;
    /** Not owned: the editor owns the containers. */
    std::map<int, UIContainer*> containers;
    IdListMap stacked;
    bool hideTitle;
    bool drawBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Section)
};

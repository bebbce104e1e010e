#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

/** One section placed on a page: its share of its row's width, its row, and the row's share of
    the page's height (the row's last entry decides). */
struct PageEntry
{
    /** Not owned. */
    juce::Component* section = nullptr;
    float widthWeight = 1.0f;
    int row = 0;
    float heightWeight = 1.0f;
};

/** One screen under the header: places its sections in weighted rows. It does not own them.
    On the editor's opaque background it is opaque and paints that background in the gaps
    between its sections itself. */
class Page : public juce::Component
{
public:
    Page (std::vector<PageEntry> entries, std::string name);

    const std::vector<PageEntry>& getEntries() const noexcept { return entries; }
    const std::string& getPageName() const noexcept { return name; }
    float getMaximumRowWidth() const noexcept { return maximumRowWidth; }
    float getTotalHeight() const noexcept { return totalHeight; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void parentHierarchyChanged() override;

private:
    std::vector<PageEntry> entries;
    std::string name;
    float maximumRowWidth = 0.0f;
    float totalHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};

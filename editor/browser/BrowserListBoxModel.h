#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Preset;
class PresetObject;
class BrowserListBoxModel;

/** What the two lists of the browser report (implemented by the browser). */
class BrowserListBoxModelDelegate
{
public:
    virtual ~BrowserListBoxModelDelegate() = default;
    virtual void rowSelected (BrowserListBoxModel* model, PresetObject* entry) = 0;
    virtual void favouriteChanged() = 0;
};

/** What a row reports to its model. */
class BrowserListBoxItemDelegate
{
public:
    virtual ~BrowserListBoxItemDelegate() = default;
    virtual void favouriteToggled (Preset* preset) = 0;
};

/** The icon of a row: a pack's icon (taking no clicks) or a preset's favourite star. */
class BrowserItemButton : public juce::ToggleButton
{
public:
    BrowserItemButton() = default;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Not owned; the row's entry, or null. */
    PresetObject* entry = nullptr;
};

/** One row of a browser list: the icon button on the left and the entry's name beside it. */
class BrowserListBoxItem : public juce::Component
{
public:
    explicit BrowserListBoxItem (BrowserListBoxItemDelegate* itemDelegate);

    /** The star was clicked (its state already flipped): the preset follows it. */
    void starClicked();

    void setEntry (PresetObject* newEntry);
    PresetObject* getEntry() const noexcept { return entry; }
    BrowserItemButton& getButton() noexcept { return button; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    BrowserListBoxItemDelegate* delegate;
    PresetObject* entry = nullptr;
    BrowserItemButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserListBoxItem)
};

/** The rows of one browser list: packs or presets, held as plain pointers owned by the preset
    manager. */
class BrowserListBoxModel : public juce::ListBoxModel, public BrowserListBoxItemDelegate
{
public:
    int getNumRows() override { return (int) items.size(); }
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void favouriteToggled (Preset* preset) override;

    void setItems (std::vector<PresetObject*> newItems) { items = std::move (newItems); }
    const std::vector<PresetObject*>& getItems() const noexcept { return items; }

    /** The first row holding that entry; -1 when there is none. */
    int indexOf (const PresetObject* entry) const;

    /** The fill of an unselected row: alternating greys. */
    static juce::Colour rowColour (int rowNumber, bool selected);

    /** Not owned; the browser. */
    BrowserListBoxModelDelegate* delegate = nullptr;

private:
    std::vector<PresetObject*> items;
};

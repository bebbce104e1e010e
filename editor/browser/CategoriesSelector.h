#pragma once

#include "ui/lookandfeel/PresetButtonLookAndFeel.h"
#include "ui/views/BoxButton.h"

#include <memory>
#include <vector>

/** Told after every toggle of a category. */
class CategoriesSelectorDelegate
{
public:
    virtual ~CategoriesSelectorDelegate() = default;
    virtual void selectedCategoriesChanged (std::vector<juce::String> categories) = 0;
};

/**
    One toggle per preset category of the design, and the categories switched on. Categories are
    shown upper case and kept lower case. The browser filters with one; the save-as dialog picks
    a new preset's categories with another (in one row).
*/
class CategoriesSelector : public juce::Component
{
public:
    CategoriesSelector() = default;
    ~CategoriesSelector() override;

    /** Adds one toggle per name, in order (the owner calls it once). */
    void setCategories (std::vector<juce::String> names);

    /** Switches on the toggles the list names (lower case), the others off, without telling the
        delegate; the list becomes the selection as it is. */
    void setSelectedCategories (std::vector<juce::String> categories);

    /** A toggle was clicked: its category joins or leaves the selection. */
    void categoryToggled (const juce::String& name, juce::ToggleButton& toggle);

    /** One row whose widths share the whole width, instead of centred wrapping rows. */
    void setSingleRow (bool shouldBeSingleRow) { singleRow = shouldBeSingleRow; resized(); }

    /** Toggles made from then on have the keys of a box's buttons (BoxToggleButton): Space
        switches the focused one, Return goes on to the box. */
    void setInBox (bool shouldBeInBox) { inBox = shouldBeInBox; }

    const std::vector<juce::String>& getSelectedCategories() const noexcept { return selectedCategories; }
    const std::vector<std::unique_ptr<juce::ToggleButton>>& getToggles() const noexcept { return toggles; }

    void resized() override;

    /** Not owned; null when nobody listens. */
    CategoriesSelectorDelegate* delegate = nullptr;

private:
    std::vector<juce::String> selectedCategories;
    bool singleRow = false;
    bool inBox = false;
    // Declared before the toggles: it outlives them.
    PresetButtonLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
    juce::Rectangle<int> layoutArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CategoriesSelector)
};

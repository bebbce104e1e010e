/*
 * Shows one toggle per category and keeps the lower-case list of categories switched on.
 * setCategories builds the toggles, setSelectedCategories sets their states without telling
 * anyone, and each click passes through categoryToggled, which edits the selection and hands a
 * copy to the delegate. resized places the toggles either in one row of proportional widths or in
 * centred rows that wrap.
 */
#include "editor/browser/CategoriesSelector.h"

#include "ui/lookandfeel/Palette.h"

#include <algorithm>

CategoriesSelector::~CategoriesSelector()
{
    // Each toggle is detached from the shared look-and-feel before the members are destroyed.
    for (auto& toggle : toggles)
        toggle->setLookAndFeel (nullptr);
}

void CategoriesSelector::setCategories (std::vector<juce::String> names)
{
    // Toggles are appended, never replaced, so a second call adds a second set.
    for (const auto& name : names)
    {
        std::unique_ptr<juce::ToggleButton> toggle;

        if (inBox)
            toggle = std::make_unique<BoxToggleButton> (name.toUpperCase());
        else
            toggle = std::make_unique<juce::ToggleButton> (name.toUpperCase());

        toggle->setColour (juce::TextButton::buttonColourId, juce::Colour (palette::dark).brighter (0.04f));
        toggle->setColour (juce::TextButton::buttonOnColourId, juce::Colour (palette::accentBlue));
        toggle->setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));
        toggle->setLookAndFeel (&lookAndFeel);

        auto* raw = toggle.get();
        // The click keeps the name as given and the toggle's raw pointer, which stays valid while
        // the vector owns the toggle.
        toggle->onClick = [this, name, raw] { categoryToggled (name, *raw); };

        addAndMakeVisible (*toggle);
        toggles.push_back (std::move (toggle));
    }

    resized();
}

void CategoriesSelector::setSelectedCategories (std::vector<juce::String> categories)
{
    for (auto& toggle : toggles)
    {
        const auto text = toggle->getButtonText().toLowerCase();
        // The comparison uses the toggle's text lowered, so only lower-case names in the list can
        // match.
        const bool on = std::find (categories.begin(), categories.end(), text) != categories.end();
        toggle->setToggleState (on, juce::dontSendNotification);
    }

    selectedCategories = std::move (categories);
}

void CategoriesSelector::categoryToggled (const juce::String& name, juce::ToggleButton& toggle)
{
    const auto category = name.toLowerCase();

    // Switching on appends the category; switching off removes every copy of it.
    if (toggle.getToggleState())
        selectedCategories.push_back (category);
    else
        selectedCategories.erase (std::remove (selectedCategories.begin(), selectedCategories.end(), category),
                                  selectedCategories.end());

    if (delegate != nullptr)
        delegate->selectedCategoriesChanged (selectedCategories);
}

void CategoriesSelector::resized()
{
    layoutArea = getLocalBounds();
    const auto W = (float) layoutArea.getWidth(), H = (float) layoutArea.getHeight();

    struct Place
    {
        float x, width;
        int row;
    };

    std::vector<Place> places;
    places.reserve (toggles.size());

    const auto lengthOf = [] (const juce::ToggleButton& toggle) { return (float) (toggle.getButtonText().length() + 1); };
    int rows = 1;

    if (singleRow)
    {
        float total = 0.0f;
        for (auto& toggle : toggles)
            total += lengthOf (*toggle);

        float x = 0.0f;
        for (auto& toggle : toggles)
        {
            // Each toggle's share is its text length plus one. For texts of 4, 4 and 2 letters the
            // shares are 5, 5 and 3, so 260 px gives widths 100, 100 and 60. With no toggles the
            // total is 0 and no division happens.
            const float width = total > 0.0f ? lengthOf (*toggle) / total * W : 0.0f;
            places.push_back ({ x, width, 0 });
            x += width;
        }
    }
    else
    {
        int row = 0;
        size_t rowStart = 0;
        float s = 0.0f;

        // Centres the toggles of the current row in the width they leave.
        const auto centreRow = [&]
        {
            float x = (W - s) / 2.0f;
            for (size_t i = rowStart; i < places.size(); ++i)
            {
                places[i].x = x;
                x += places[i].width;
            }
        };

        for (auto& toggle : toggles)
        {
            // A toggle's width here is its share divided by 9.5, times a third of the width. At W
            // = 300 a 4-letter name gets 5 / 9.5 * 100, about 52.6 px.
            const float d = lengthOf (*toggle) / 9.5f * W / 3.0f;

            // A toggle that would reach the right edge starts a new row, after the finished row
            // has been centred.
            if (s + d >= W)
            {
                centreRow();
                ++row;
                rowStart = places.size();
                s = 0.0f;
            }

            places.push_back ({ s, d, row });
            s += d;
        }

        centreRow();
        rows = row + 1;
    }

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        const auto& place = places[i];
        // Each row is H / rows tall: with 2 rows and H = 40, row 1 starts at y 20 and is 20 px
        // high. Positions and sizes are truncated to whole pixels.
        toggles[i]->setBounds ((int) place.x, (int) ((float) place.row / (float) rows * H), (int) place.width,
                               (int) (H / (float) rows));
    }
}

#include "editor/PageSelector.h"

#include "ui/core/KeyboardFocus.h"

#include <algorithm>

PageSelector::~PageSelector()
{
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);

    buttons.clear();
}

void PageSelector::setPages (std::vector<std::string> names, int selectedIndex)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        // As the page's controls: the keys stay with a box or the host.
        auto button = std::make_unique<MouseOnly<juce::ToggleButton>>();
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setButtonText (juce::String::fromUTF8 (names[i].c_str()));
        button->setRadioGroupId (1);

        if ((int) i == selectedIndex)
            button->setToggleState (true, juce::dontSendNotification);

        // A click on the button that is on reports its page again. The radio group also "clicks"
        // the button it turns off; only the one that is on speaks.
        button->onClick = [this, index = (int) i, &toggle = *button]
        {
            if (delegate != nullptr && toggle.getToggleState())
                delegate->pageSelected (index);
        };

        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    resized();
}

void PageSelector::resized()
{
    if (buttons.empty())
        return;

    const int w = std::max (0, getWidth() - 2);
    const int h = std::max (0, getHeight() - 2);
    const float u = (float) w / (float) buttons.size();

    float x = 0.0f;
    for (auto& button : buttons)
    {
        button->setBounds ((int) (x + 1.0f), 1, (int) u, h);
        x += u;
    }
}

#pragma once

#include "editor/PageSelectorDelegate.h"
#include "ui/lookandfeel/ButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

/**
    A row of radio buttons between the header and the pages, one per page, named after it.
    Choosing one tells the delegate, which shows that page. The buttons fill the selector edge to
    edge inside a one-pixel border.
*/
class PageSelector : public juce::Component
{
public:
    PageSelector() = default;
    ~PageSelector() override;

    /** Makes one button per name, in order; the button at selectedIndex starts on without a
        report (an index outside the names turns none on). Call once. */
    void setPages (std::vector<std::string> names, int selectedIndex);

    /** The buttons' look-and-feel, for the owner to set its colours and flags. */
    ButtonLookAndFeel& getButtonLookAndFeel() noexcept { return buttonLookAndFeel; }

    const std::vector<std::unique_ptr<juce::ToggleButton>>& getButtons() const noexcept { return buttons; }

    void resized() override;

    /** Not owned; set right after construction. */
    PageSelectorDelegate* delegate = nullptr;

private:
    // Declared before the buttons: it outlives them.
    ButtonLookAndFeel buttonLookAndFeel;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageSelector)
};

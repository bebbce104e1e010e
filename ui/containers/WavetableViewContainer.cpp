/*
 * Combines the wavetable window with a vertical position slider, a horizontal slider for the
 * second parameter and a 3D/2D toggle. attach binds both sliders and gives the window the tree,
 * both host parameters and their display values. refresh first lets the window read its sources,
 * then polls both sliders. Colour and dimming go to every part. A right click hands the delegate
 * descriptions of both parameters.
 */
#include "ui/containers/WavetableViewContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"

WavetableViewContainer::WavetableViewContainer (Parameter* main, Parameter* second, std::string label)
    : UIContainer (main, label), mainParameter (main), secondParameter (second)
{
    refreshFlag = true;

    toggleLookAndFeel.onText = "3D";
    toggleLookAndFeel.offText = "2D";
    toggle.setLookAndFeel (&toggleLookAndFeel);
    // No notification is sent, so toggleClicked does not run here: window.mode3D and the mode flag
    // are left as they are until the first click.
    toggle.setToggleState (true, juce::dontSendNotification);
    toggle.onClick = [this] { toggleClicked(); };

    positionSlider = std::make_unique<SliderContainer> (main, label, std::vector<std::string>());
    positionSlider->setTitleVisible (false);

    secondSlider = std::make_unique<SliderContainer> (second, label, std::vector<std::string>());
    secondSlider->getSlider().setSliderStyle (juce::Slider::LinearHorizontal);
    secondSlider->setTitleVisible (false);
    secondSlider->marginLeftOn = false;
    secondSlider->resized();

    addAndMakeVisible (window);
    addAndMakeVisible (*positionSlider);
    addAndMakeVisible (*secondSlider);
    addAndMakeVisible (toggle);

    setTitleVisible (false);
}

WavetableViewContainer::~WavetableViewContainer()
{
    // The click handler is cleared and the look-and-feel detached before the member look-and-feel
    // goes.
    toggle.onClick = nullptr;
    toggle.setLookAndFeel (nullptr);
}

void WavetableViewContainer::toggleClicked()
{
    const bool on = toggle.getToggleState();
    window.mode3D = on;

    // The mode flag target is optional; it is written only when set.
    if (modeFlagTarget != nullptr)
        modeFlagTarget->store (on, std::memory_order_relaxed);

    // A mode change marks the table changed and drops the outlines before the repaint, so the
    // window is drawn again in the new mode.
    window.raiseTableChanged();
    window.clearOutlines();
    window.repaint();
}

void WavetableViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    window.tree = &state;
    positionSlider->attach (state);
    secondSlider->attach (state);

    window.positionHostParameter = hostaccess::find (state, mainParameter);
    window.secondHostParameter = hostaccess::find (state, secondParameter);

    window.livePosition = hostaccess::displayValues (state, mainParameter, 1);
    window.liveSecondValue = hostaccess::displayValues (state, secondParameter, 1);
}

void WavetableViewContainer::refresh()
{
    window.refreshFromSources();
    positionSlider->refresh();
    secondSlider->refresh();
}

void WavetableViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    toggleLookAndFeel.accentColour = colour;
    window.colour = colour;
    window.repaint();
    toggle.repaint();
    positionSlider->setAccentColour (colour);
    secondSlider->setAccentColour (colour);
}

void WavetableViewContainer::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);
    toggleLookAndFeel.dimmed = shouldBeDimmed;
    window.dimmed = shouldBeDimmed;
    positionSlider->setDimmed (shouldBeDimmed);
    secondSlider->setDimmed (shouldBeDimmed);
}

void WavetableViewContainer::resized()
{
    UIContainer::resized();

    // The container shows no title: its area starts at the top margin.
    const auto area = contentArea();
    const float left = area.getX();
    const float top = area.getY();
    const float f = area.getWidth();
    const float e = area.getHeight();
    // E.g. a content area of 200 by 100 at (10, 10): a is 22 and b is 9, so the window is 178 by
    // 91 at (10, 10), the position slider 22 wide at x 198, and the second slider 178 by 9 at y
    // 100 + 10 - 9 + 10 = 111.
    const float a = 0.11f * f;
    const float b = 0.09f * e;

    auto place = [] (juce::Component& c, float x, float y, float w, float h)
    { c.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h)); };

    place (window, left, top, f - a, e - b);
    place (*positionSlider, f + left - a, top, a, e - b);
    place (*secondSlider, left, e + top - b + left, f - a, b);
    place (toggle, 0.5f * left + f + left - a, e + top - b + left, a - left, b);
}

void WavetableViewContainer::containerMouseDown (const juce::MouseEvent& event)
{
    // Only a right press with a delegate hands anything over.
    if (! isRightButton (event) || delegate == nullptr)
        return;

    std::vector<ControlDescription> descriptions;
    // Null parameters are skipped; with both null an empty list is handed over.
    for (auto* described : { mainParameter, secondParameter })
        if (described != nullptr)
            descriptions.emplace_back (juce::String::fromUTF8 (UIContainer::formatDisplayName (described->name).c_str()),
                                       described);

    handOver (std::move (descriptions));
}

/*
 * Shows a choice parameter as a label between two arrow buttons, with a combo box over the same
 * area for a pop-up of all entries. Host values flow in through the selectedIndex pipe:
 * parameterChanged turns a value into an entry index and posts it, and refresh, polled because
 * refreshFlag is set, shows it. User input flows out: the arrows and the pop-up store an index,
 * and selectIndex writes firstValue plus that index to the host parameter that attach found.
 */
#include "ui/containers/DropdownListContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

namespace
{
// "StepsPerBeat" -> "Steps Per Beat": a space before every inner capital A to Z; case is kept.
juce::String spacedOption (const std::string& option)
{
    std::string spaced;
    for (size_t i = 0; i < option.size(); ++i)
    {
        if (i > 0 && option[i] >= 'A' && option[i] <= 'Z')
            spaced += ' ';
        spaced += option[i];
    }
    return juce::String::fromUTF8 (spaced.c_str());
}
} // namespace

CustomArrowButton::CustomArrowButton (const juce::String& name, float direction, juce::Colour initialColour)
    : RightButtonToContainer (name, direction, initialColour), arrowColour (initialColour)
{
    // The unit triangle points right, tip at (1, 0.5); turning it about the square's centre by
    // direction times a full turn makes 0.5 point left.
    arrowPath.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    arrowPath.applyTransform (
        juce::AffineTransform::rotation (direction * juce::MathConstants<float>::twoPi, 0.5f, 0.5f));
}

void CustomArrowButton::setArrowColour (juce::Colour newColour)
{
    arrowColour = newColour;
    repaint();
}

void CustomArrowButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const float offset = shouldDrawButtonAsDown ? 1.0f : 0.0f;
    // The arrow fills a square of side width minus 10, 5 px from the left and centred vertically,
    // and a press moves it 1 px right and down: a 30 by 40 button draws it 20 px wide at (5, 10),
    // or (6, 11) pressed.
    const float side = static_cast<float> (getWidth()) - 10.0f;

    if (side <= 0.0f)
        return;

    auto arrow = arrowPath;
    arrow.applyTransform (arrow.getTransformToScaleToFit (5.0f + offset,
                                                          (static_cast<float> (getHeight()) - side) / 2.0f + offset,
                                                          side, side, false));

    juce::DropShadow (juce::Colours::black.withAlpha (static_cast<juce::uint8> (76)), shouldDrawButtonAsDown ? 2 : 4, {})
        .drawForPath (g, arrow);
    g.setColour (arrowColour);
    g.fillPath (arrow);
}

//==============================================================================
DropdownListContainer::DropdownListContainer (ParameterBase* parameterToShow, std::string labelText,
                                              std::vector<std::string> options, std::vector<juce::uint32> itemColours)
    : UIContainer (parameterToShow, std::move (labelText)),
      hostParameterSpec (dynamic_cast<Parameter*> (parameterToShow)),
      itemColoursGiven (! itemColours.empty()),
      itemColourList (std::move (itemColours)),
      previousArrow ("previous", 0.5f, accentColour),
      nextArrow ("next", 0.0f, accentColour)
{
    refreshFlag = true;

    // Entries stand for the values from the parameter's minimum up.
    if (hostParameterSpec != nullptr)
        firstValue = static_cast<int> (hostParameterSpec->minimum);

    // With a text callback there is one entry per whole value from minimum to maximum, and the
    // options are ignored: minimum 1 and maximum 4 give four entries, entry 0 standing for value
    // 1.
    if (hostParameterSpec != nullptr && hostParameterSpec->textCallback != nullptr)
    {
        for (int i = firstValue; i <= static_cast<int> (hostParameterSpec->maximum); ++i)
            entryNames.add (juce::String::fromUTF8 (hostParameterSpec->textCallback (i).c_str()));
    }
    else
    {
        for (const auto& option : options)
            entryNames.add (spacedOption (option));
    }

    fillItems();

    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, accentColour);
    comboLookAndFeel.popupColour = accentColour;
    comboBox.setLookAndFeel (&comboLookAndFeel);

    addAndMakeVisible (label);
    addAndMakeVisible (comboBox);
    addAndMakeVisible (previousArrow);
    addAndMakeVisible (nextArrow);

    previousArrow.onClick = [this] { stepBy (-1); };
    nextArrow.onClick = [this] { stepBy (1); };
    comboBox.onChange = [this] { entryChosen(); };
}

DropdownListContainer::~DropdownListContainer()
{
    // Callbacks are dropped and the list emptied without notification, so tearing down the
    // children cannot call back into this container.
    previousArrow.onClick = nullptr;
    nextArrow.onClick = nullptr;
    comboBox.onChange = nullptr;
    comboBox.clear (juce::dontSendNotification);
    comboBox.setLookAndFeel (nullptr);
}

void DropdownListContainer::fillItems()
{
    // No notification, so entryChosen does not fire. Ids are index plus 1 since a combo box takes
    // id 0 as no selection; entries beyond the colour list use the accent colour.
    comboBox.clear (juce::dontSendNotification);

    for (int i = 0; i < entryNames.size(); ++i)
    {
        const auto index = static_cast<size_t> (i);
        const auto colour = itemColoursGiven && index < itemColourList.size() ? juce::Colour (itemColourList[index])
                                                                               : accentColour;
        comboBox.getRootMenu()->addColouredItem (i + 1, entryNames[i], colour);
    }
}

void DropdownListContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // tree is set only by a successful attach, so later calls are ignored while a failed one can
    // be retried.
    if (tree != nullptr)
        return;

    if (hostParameterSpec == nullptr)
    {
        // Nothing will ever post without a host parameter, so the pipe is raised here for the next
        // refresh.
        selectedIndex.raise();
        return;
    }

    const auto parameterId = juce::String::fromUTF8 (hostParameterSpec->name.c_str());
    hostParameter = selectedIndex.listen (state, parameterId);

    if (hostParameter == nullptr)
    {
        selectedIndex.raise();
        return;
    }

    parameterChanged (parameterId, hostaccess::value (hostParameter));
    tree = &state;
}

void DropdownListContainer::parameterChanged (const juce::String&, float newValue)
{
    // Rounded before the offset is removed: with minimum 1, a value of 2.6 gives 3 - 1, entry 2.
    selectedIndex.post (static_cast<int> (std::round (newValue)) - firstValue);
}

void DropdownListContainer::refresh()
{
    int index = 0;
    if (! selectedIndex.take (index))
        return;

    const bool inRange = index >= 0 && index < entryNames.size();
    label.setText (inRange ? entryNames[index] : juce::String(), juce::dontSendNotification);
    comboBox.setSelectedId (inRange ? index + 1 : 0, juce::dontSendNotification);
}

void DropdownListContainer::stepBy (int delta)
{
    const int count = entryNames.size();
    if (count == 0)
        return;

    // Every press is an undo step of its own.
    hostaccess::beginUndoStep (tree);

    const int index = selectedIndex.get() + delta;
    // A C++ remainder keeps the left side's sign, so count is added before the second one: with 4
    // entries, stepping back from 0 gives -1, then (-1 + 4) % 4 = 3.
    selectedIndex.set (((index % count) + count) % count);
    selectIndex();
}

void DropdownListContainer::entryChosen()
{
    const int id = comboBox.getSelectedId();
    if (id <= 0)
        return;

    selectedIndex.set (id - 1);

    if (hostParameter == nullptr)
        return;

    // Choosing the entry the parameter already has changes nothing, not even the undo history.
    if (static_cast<int> (std::round (hostaccess::value (hostParameter))) == firstValue + id - 1)
        return;

    hostaccess::beginUndoStep (tree);
    selectIndex();
}

void DropdownListContainer::selectIndex()
{
    hostaccess::Gesture gesture;
    gesture.assign (hostParameter, static_cast<float> (firstValue + selectedIndex.get()));
}

void DropdownListContainer::setAccentColour (juce::Colour colour)
{
    // Decided before the base call replaces accentColour; only items drawn in the accent colour
    // need new colours, and only when it changed.
    const bool rebuild = ! itemColoursGiven && colour != accentColour;
    UIContainer::setAccentColour (colour);

    if (rebuild)
    {
        fillItems();
        const int index = selectedIndex.get();
        comboBox.setSelectedId (index >= 0 && index < entryNames.size() ? index + 1 : 0, juce::dontSendNotification);
    }

    // accentColour stays undimmed and only the drawing colour is dimmed, which lets setDimmed pass
    // accentColour back in to recompute it.
    const auto drawing = dimmed ? palette::dimmed (colour) : colour;
    comboLookAndFeel.popupColour = drawing;
    label.setColour (juce::Label::textColourId, drawing);
    previousArrow.setArrowColour (drawing);
    nextArrow.setArrowColour (drawing);
}

void DropdownListContainer::setDimmed (bool shouldBeDimmed)
{
    dimmed = shouldBeDimmed;
    setAccentColour (accentColour);
    repaint();
}

void DropdownListContainer::resized()
{
    UIContainer::resized();

    const auto& metrics = layoutMetricsFor (*this);
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float title = storedTitleHeight;
    const float s = metrics.scaledSize (metrics.lineUnit);
    const float inset = 2.0f * s;
    const float content = h - title;
    // Arrow width is the least of 18 scaled units, 80 % of the content height and a quarter of the
    // width: with s = 1, a 100 by 40 container and a 10 px title, arrow is min(18, 24, 25) = 18,
    // previous sits at x 2, next at x 82, the label at x 20, 60 wide.
    const float arrow = arrowsShown ? std::min ({ 18.0f * s, 0.8f * content, 0.25f * w }) : 0.0f;

    previousArrow.setBounds (static_cast<int> (inset), static_cast<int> (title), static_cast<int> (arrow),
                             static_cast<int> (content));
    nextArrow.setBounds (static_cast<int> (w - arrow), static_cast<int> (title), static_cast<int> (arrow),
                         static_cast<int> (content));
    label.setBounds (static_cast<int> (arrow + inset), static_cast<int> (title),
                     static_cast<int> (w - 2.0f * arrow - 2.0f * inset), static_cast<int> (content - inset));
    label.setFont (metrics.getKitFont());
    // Spanning the content area, the combo box takes clicks on the label, while the arrows, added
    // after it, lie on top and get their own.
    comboBox.setBounds (0, static_cast<int> (title), static_cast<int> (w), static_cast<int> (content));
}

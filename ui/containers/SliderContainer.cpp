/*
 * Implements the slider family: a slider that falls back to its last number when handed NaN, a
 * container that binds it to a host parameter through an attachment holding one gesture per drag,
 * and knob variants that change only the style and look-and-feel settings. The constructor sets up
 * the slider and look-and-feel, and attach binds the host parameter and looks up the kernel's live
 * value. On each tick, refresh copies a changed live value into the look-and-feel and repaints.
 * resized places the slider below the title.
 */
#include "ui/containers/SliderContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"

#include <cmath>

namespace
{
/** The framework's slider attachment, with the drag's host gesture held the kit's way: a slider
    destroyed mid-drag (the editor closing) still ends it. */
class SliderAttachment : public juce::SliderParameterAttachment
{
public:
    // Keeps the parameter and undo manager for the overridden drag callbacks; the base class still
    // does the value binding.
    SliderAttachment (juce::RangedAudioParameter& parameterToControl, juce::Slider& slider, juce::UndoManager* undo)
        : juce::SliderParameterAttachment (parameterToControl, slider, undo), parameter (parameterToControl),
          undoManager (undo)
    {
    }

private:
    // In place of the framework's own: one drag, one undo step and one gesture.
    void sliderDragStarted (juce::Slider*) override
    {
        // A new transaction before the gesture makes the whole drag one undo step; without an undo
        // manager the drag is still one host gesture.
        if (undoManager != nullptr)
            undoManager->beginNewTransaction();

        gesture.begin (&parameter);
    }

    void sliderDragEnded (juce::Slider*) override { gesture.end(); }

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager;
    hostaccess::Gesture gesture;
};
} // namespace

//==============================================================================
void CustomSlider::valueChanged()
{
    const auto value = getValue();

    // NaN compares unequal to everything, so it is caught here. The restore uses
    // dontSendNotification so it does not call valueChanged again. Before any number arrives, a
    // NaN puts the slider at 0.
    if (std::isnan (value))
        setValue (lastNumber, juce::dontSendNotification);
    else
        lastNumber = value;
}

//==============================================================================
SliderContainer::SliderContainer (Parameter* parameterToShow, std::string label, std::vector<std::string> options)
    : UIContainer (parameterToShow, std::move (label))
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 78, 30);

    sliderLookAndFeel.accentColour = accentColour;
    slider.setLookAndFeel (&sliderLookAndFeel);
    addAndMakeVisible (slider);

    sliderLookAndFeel.options = std::move (options);
    sliderLookAndFeel.parameter = parameterToShow;
}

SliderContainer::~SliderContainer()
{
    // The look-and-feel is detached explicitly, and the attachment is reset while the slider still
    // exists, so it can remove its listener from a live slider.
    slider.setLookAndFeel (nullptr);
    attachment.reset();
}

void SliderContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // With no parameter the container stays unbound: tree stays null and live stays empty, so
    // refresh returns at once.
    if (parameter == nullptr)
        return;

    // Looked up by the parameter's name from UTF-8; with no match the attachment stays null and
    // isAttached is false, but tree and live are still set below.
    if (auto* hostParameter = state.getParameter (juce::String::fromUTF8 (parameter->name.c_str())))
        attachment = std::make_unique<SliderAttachment> (*hostParameter, slider, state.undoManager);

    tree = &state;

    live = hostaccess::liveValues (state, parameter);

    // The refresh flag is raised only when there is a live value to poll.
    if (live.values != nullptr)
        refreshFlag = true;
}

void SliderContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    sliderLookAndFeel.accentColour = colour;
    repaint();
}

void SliderContainer::setDimmed (bool shouldBeDimmed)
{
    // The look-and-feel takes the flag first, so any repaint the base call causes already draws
    // dimmed.
    sliderLookAndFeel.dimmed = shouldBeDimmed;
    UIContainer::setDimmed (shouldBeDimmed);
}

void SliderContainer::refresh()
{
    if (live.values == nullptr || live.flag == nullptr)
        return;

    const float value = live.values[0].load (std::memory_order_relaxed);

    // An unchanged value skips the path clearing and the repaint.
    if (value == lastLiveValue)
        return;

    lastLiveValue = value;
    sliderLookAndFeel.liveFlag = live.flag->load (std::memory_order_relaxed) != 0;
    sliderLookAndFeel.liveValue = value;
    // The look-and-feel's stored paths are dropped so the repaint draws them with the new live
    // value.
    sliderLookAndFeel.clearPaths();
    repaint();
}

void SliderContainer::resized()
{
    UIContainer::resized();

    // Knobs use the whole area below the title; bars keep the margins.
    const bool knob = slider.getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag;
    const float left = knob ? 0.0f : marginLeft();
    const float right = knob ? 0.0f : marginRight();
    const float top = knob ? 0.0f : marginTop();
    const float bottom = knob ? 0.0f : marginBottom();
    const float title = titleHeight();

    // E.g. width 100, margins 10 and 10, title 20: w is 80, or 80 - 20 + 6 = 66 when narrowed.
    int w = static_cast<int> (static_cast<float> (getWidth()) - (left + right));
    if (narrowed)
        w = static_cast<int> (static_cast<float> (w) - title + 6.0f);

    // E.g. height 200, margins 10 and 10, title 20: h is 160.
    const int h = static_cast<int> (static_cast<float> (static_cast<int> (static_cast<float> (getHeight()) - (bottom + top))) - title);

    // The x offset centres w in the full width rather than between the margins; with the example
    // above and narrowed, x is (100 - 66) / 2 = 17.
    slider.setBounds ((getWidth() - w) / 2, static_cast<int> (title + top), w, h);
}

//==============================================================================
KnobContainer::KnobContainer (Parameter* parameterToShow, std::string label, std::vector<std::string> options)
    : SliderContainer (parameterToShow, std::move (label), std::move (options))
{
    // The framework's default rotary range: 1.2 pi to 2.8 pi, stopping at the ends.
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

// Passes no options; the look-and-feel draws the waveform specification instead.
WaveformKnobContainer::WaveformKnobContainer (Parameter* parameterToShow, std::string label,
                                              std::string waveformSpecification)
    : KnobContainer (parameterToShow, std::move (label), {})
{
    sliderLookAndFeel.showsWaveform = true;
    sliderLookAndFeel.waveformSpecification = std::move (waveformSpecification);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

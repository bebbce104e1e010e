#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/RightButtonToContainer.h"
#include "ui/core/UIContainer.h"
#include "ui/lookandfeel/SliderLookAndFeel.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

/** A slider that leaves the right mouse button to its container: a right press (and the drag
    and release that follow it) never moves the value. A value that is not a number leaves it
    where it was: the framework's attachment hands on whatever a host sends the parameter, NaN
    included, though the parameter keeps its own value. */
class CustomSlider : public RightButtonToContainer<juce::Slider>
{
public:
    void valueChanged() override;

private:
    double lastNumber = 0.0;
};

/**
    One host parameter as a vertical value bar. Dragging sets the host parameter through the
    framework's slider attachment (one drag, one undo step); automation moves the bar. Where the
    kernel publishes a live value for the parameter, the container polls it on the editor's timer
    and the look-and-feel draws it beside the value.
*/
class SliderContainer : public UIContainer
{
public:
    SliderContainer (Parameter* parameter, std::string label, std::vector<std::string> options);
    ~SliderContainer() override;

    /** Binds the slider to the tree's parameter of the container parameter's name (left unbound
        when the tree has none) and finds the kernel's live value for it. */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    /** Shows a changed live value; nothing before attach or without one. */
    void refresh() override;
    void resized() override;

    CustomSlider& getSlider() noexcept { return slider; }
    SliderLookAndFeel& getSliderLookAndFeel() noexcept { return sliderLookAndFeel; }
    bool isAttached() const noexcept { return attachment != nullptr; }

    /** Narrows the slider by the title height less 6 pixels. */
    bool narrowed = false;

protected:
    SliderLookAndFeel sliderLookAndFeel;
    CustomSlider slider;
    /** Not owned; null until attach. */
    juce::AudioProcessorValueTreeState* tree = nullptr;
    /** The kernel's live value, found once by attach: a tick only reads it. */
    hostaccess::LiveValues live;
    float lastLiveValue = 0.0f;
    /** Destroyed before the slider it listens to. */
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
};

/** A rotary knob with horizontal and vertical drag, over the whole container below its title. */
class KnobContainer : public SliderContainer
{
public:
    KnobContainer (Parameter* parameter, std::string label, std::vector<std::string> options);
};

/** A knob that shows a picture of the waveform it selects instead of a value text. */
class WaveformKnobContainer : public KnobContainer
{
public:
    /** The picture is named by "waveform" followed by the shape names, e.g. "waveform|sin|tri". */
    WaveformKnobContainer (Parameter* parameter, std::string label, std::string waveformSpecification);
};

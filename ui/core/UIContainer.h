#pragma once

#include "ui/core/ControlDescription.h"
#include "ui/icons/IconPath.h"
#include "ui/lookandfeel/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

class ParameterBase;

/**
    The base of every control of the kit: a component bound to one engine parameter, with an
    upper-case title above the control, an accent tick on its left or right edge, margins that
    follow the layout metrics, an accent colour, a dimmed state, and a right click that hands a
    description of its parameter(s) to the delegate.

    Subclasses place their widgets in the content area: x from marginLeft() to
    width - marginRight(), y from the stored title height + marginTop() to height - marginBottom().
*/
class UIContainer : public juce::Component
{
public:
    UIContainer (ParameterBase* parameter, std::string name);
    ~UIContainer() override;

    /** Binds the container to its parameter(s) in the tree; called once after creation. */
    virtual void attach (juce::AudioProcessorValueTreeState& state) = 0;
    virtual void setAccentColour (juce::Colour colour);
    virtual void setDimmed (bool shouldBeDimmed);
    /** Called on the editor's timer when the refresh flag is set; the base repaints. */
    virtual void refresh();

    using juce::Component::setName;
    /** Replaces the title text (upper-cased). */
    void setName (std::string newName);
    /** Drops the title for good: no label and a title height of 0. */
    void setTitleVisible (bool visible);

    /** 1.2 times the kit font's height while the title shows, else 0. */
    float titleHeight() const;
    float marginLeft() const;
    float marginRight() const;
    float marginTop() const;
    float marginBottom() const;

    /** Where the control goes: inside the margins and below the stored title height (or, when
        belowTitle is false, from the top margin on, for controls that lie under their title). */
    juce::Rectangle<float> contentArea (bool belowTitle = true) const;
    /** The content area with its position and size each truncated to an integer. */
    juce::Rectangle<int> contentBounds (bool belowTitle = true) const;

    /** "StepsPerBeat" -> "STEPS PER BEAT": a space before every inner capital, then upper case. */
    static std::string formatDisplayName (std::string name);

    ParameterBase* getParameter() const noexcept { return parameter; }
    const std::string& getContainerName() const noexcept { return name; }
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    bool isDimmed() const noexcept { return dimmed; }
    bool needsRefresh() const noexcept { return refreshFlag; }
    float getStoredTitleHeight() const noexcept { return storedTitleHeight; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }

    /** Takes ownership of an icon drawn in the title area. */
    void setIcon (std::unique_ptr<IconPath> newIcon);

    /** Called exactly once for every press on the container or any of its children, with the
        event relative to the container. The base hands a description of the parameter to the
        delegate on a right press; containers over several parameters override it. */
    virtual void containerMouseDown (const juce::MouseEvent& event);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Not owned; set by the editor. */
    UIContainerDelegate* delegate = nullptr;
    /** Entry 0: a tick on the left edge; entry 1: on the right edge. */
    std::vector<bool> borderLines { false, false };
    bool marginLeftOn = true;
    bool marginRightOn = true;
    bool marginTopOn = true;
    bool marginBottomOn = true;

protected:
    /** Hands descriptions to the delegate, if there is one. */
    void handOver (std::vector<ControlDescription> descriptions);
    /** The description of one parameter: named after the container, else after the parameter. */
    ControlDescription describe (ParameterBase* describedParameter) const;
    static bool isRightButton (const juce::MouseEvent& event);

    /** Set by subclasses whose display is polled on the editor's timer. */
    bool refreshFlag = false;
    /** Not owned: the engine's parameter list owns it. */
    ParameterBase* parameter;
    bool dimmed = false;
    juce::Colour accentColour { palette::accentBlue };
    float storedTitleHeight = 24.0f;
    bool showTitle = true;
    juce::Label titleLabel;
    std::string name;
    std::unique_ptr<IconPath> icon;
    juce::Path iconPath;

private:
    /** Registered for the presses of the container and all its children. A component listening
        to itself would see its own presses twice (once as the component, once as a listener). */
    struct PressListener : juce::MouseListener
    {
        explicit PressListener (UIContainer& c) : container (c) {}
        void mouseDown (const juce::MouseEvent& event) override
        {
            container.containerMouseDown (event.getEventRelativeTo (&container));
        }
        UIContainer& container;
    };

    PressListener pressListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UIContainer)
};

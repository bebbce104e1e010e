#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A box over the editor's page area: a rounded panel slightly inside its bounds that hides
    itself when the user clicks beside the panel. */
class Overlay : public juce::Component
{
public:
    explicit Overlay (float panelAlpha) : alpha (panelAlpha) {}

    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    juce::Rectangle<int> contentArea;
    /** Opacity of the panel's fill. */
    float alpha;
};

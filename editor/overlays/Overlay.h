#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A box over the editor's page area: a rounded panel slightly inside its bounds that hides
    itself when the user clicks beside the panel, or on Escape. */
class Overlay : public juce::Component
{
public:
    explicit Overlay (float panelAlpha) : alpha (panelAlpha) {}

    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }

    /** Hands a key to the box that lies on top (an overlay or a dialog in one) as its own, when
        it did not rise through that box already: the focus is outside it (on the page, the
        header, a box beneath), or nowhere. Returns whether the box used it; false without a
        box. */
    static bool keyForBoxOnTop (juce::Component* box, const juce::KeyPress& key);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Escape hides the box. */
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    juce::Rectangle<int> contentArea;
    /** Opacity of the panel's fill. */
    float alpha;
};

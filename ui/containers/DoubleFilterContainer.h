#pragma once

#include "ui/core/ParameterPipe.h"
#include "ui/core/UIContainer.h"
#include "ui/views/DoubleFilterView.h"

#include <memory>
#include <string>

/**
    A low-pass and a high-pass filter in one pad (a DoubleFilterView). The tree's listener only
    hands values to the view's atomics; the editor's timer repaints.
*/
class DoubleFilterContainer : public UIContainer
{
public:
    /** Takes the view, whose first parameter (A's cutoff) is the container's main parameter. */
    DoubleFilterContainer (std::unique_ptr<DoubleFilterView> view, std::string label);

    /** Finds the host parameters, listens to every parameter the view has, attaches the
        toggles and takes the filters' states and the kernel's live values. */
    void attach (juce::AudioProcessorValueTreeState& tree) override;
    /** The accent, and a lighter (A) and a darker (B) shade of it for the handles and toggles. */
    void setAccentColour (juce::Colour colour) override;
    /** Dims the view and the toggles too. */
    void setDimmed (bool shouldBeDimmed) override;
    void refresh() override;
    void resized() override;
    /** A right press describes B's cutoff, then A's. */
    void containerMouseDown (const juce::MouseEvent& event) override;

    /** Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    DoubleFilterView& getView() noexcept { return *view; }

private:
    std::unique_ptr<DoubleFilterView> view;
    ParameterPipe<> changes { [this] (const juce::String& id, float value) { parameterChanged (id, value); } };
};

#pragma once

#include "ui/core/UIContainer.h"
#include "ui/views/MultiCurvesComponent.h"

#include <string>

class ParameterUI;

/** An animated decoration of scrolling sine curves, named after a display value it does not
    read. Its animation runs on its own timer for as long as the container exists. */
class MultiOscilloscopeContainer : public UIContainer
{
public:
    MultiOscilloscopeContainer (ParameterUI* displayParameter, std::string label);

    void attach (juce::AudioProcessorValueTreeState&) override {}
    /** Repaints when a repaint was requested. */
    void refresh() override;
    void resized() override;

    MultiCurvesComponent& getView() noexcept { return view; }

    bool repaintRequested = false;

private:
    MultiCurvesComponent view;
};

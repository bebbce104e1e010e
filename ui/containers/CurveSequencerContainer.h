#pragma once

#include "ui/containers/CurveSequencerGrid.h"
#include "ui/containers/CurveSequencerStep.h"
#include "ui/core/UIContainer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Parameter;

/**
    A sixteen-step value sequencer: one value parameter per step and, with 32 parameters in all,
    one curve-type parameter per step shown in a footer row. Changes from the host are shown at
    the editor's refresh; drags and clicks write the host parameters, one undo step per press.
*/
class CurveSequencerContainer : public UIContainer, public CurveSequencerStepDelegate
{
public:
    static constexpr int stepCount = 16;

    /** The main parameter and the extra parameters: at least 16 in all (std::out_of_range
        otherwise: a fault in the design tables); with exactly 32 the last 16 are curve types. */
    CurveSequencerContainer (Parameter* mainParameter, std::vector<Parameter*> extraParameters, std::string label);
    ~CurveSequencerContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refresh() override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void containerMouseDown (const juce::MouseEvent& event) override;

    void stepValueChanged (int stepIndex, float value) override;

    /** Colours the steps in groups of a beat, alternating the accent and a darker shade. */
    void applyGroupColours();

    /** An optional play position (in steps) and output value (0 to 1), read at every refresh;
        not owned. */
    void setLivePosition (const std::atomic<float>* positionAndValue) noexcept { livePosition = positionAndValue; }
    void setVisibleStepCount (int count);
    void setStepsPerBeat (float stepsPerBeat);

    float getCurveAreaFraction() const noexcept { return curveAreaFraction; }
    CurveSequencerStep& getStep (int index) { return *steps.at (static_cast<size_t> (index)); }
    CurveSequencerGrid& getGrid() noexcept { return grid; }

private:
    const std::atomic<float>* livePosition = nullptr;
    float curveAreaFraction = 1.0f;
    int visibleStepCount = stepCount;
    float stepsPerBeat = 1.0f;
    std::vector<std::unique_ptr<CurveSequencerStep>> steps;
    CurveSequencerGrid grid;
    CurveSequencerStep* playingStep = nullptr;
};

#pragma once

#include "ui/containers/CurveSequencerStep.h"
#include "ui/core/HostParameterAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** A value line of the grid, with its label. */
struct CurveSequencerGridLine
{
    float value;
    juce::String text;
    bool emphasised = false;
    float opacity = 0.4f;
};

/**
    The grid over the steps: value lines with labels, column lines and the footer line; it takes
    the mouse. A vertical drag sets the value of the step under the pointer; a drag from one
    footer copies its curve type to the footers passed; a click on a footer cycles its type.
*/
class CurveSequencerGrid : public juce::Component
{
public:
    CurveSequencerGrid();
    ~CurveSequencerGrid() override;

    /** The step under a horizontal position, 0 to the step count - 1. */
    int stepIndexAt (int x) const;
    /** Height of the curve area (the rest is the footer row). */
    float curveAreaHeight() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    juce::AudioProcessorValueTreeState* tree = nullptr;
    float curveAreaFraction = 0.88f;
    /** Snap values to the grid lines (nothing sets it). */
    bool snap = false;
    /** Not owned: the container owns the steps. */
    std::vector<CurveSequencerStep*> steps;
    int stepCount = 16;

    const std::vector<CurveSequencerGridLine>& getGridLines() const noexcept { return gridLines; }
    juce::Label& getLabel (size_t index) { return *labels.at (index); }

private:
    CurveSequencerStep* stepAt (int index) const;

    juce::Point<int> pressPosition;
    bool pressInFooter = false;
    bool pressing = false;
    int pressedStep = -1;
    std::vector<CurveSequencerGridLine> gridLines;
    std::vector<std::unique_ptr<juce::Label>> labels;
    juce::Font labelFont;
    hostaccess::Gesture gestures;
};

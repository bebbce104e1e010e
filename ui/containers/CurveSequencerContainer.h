#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/ParameterPipe.h"
#include "ui/core/ParameterRange.h"
#include "ui/core/UIContainer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Parameter;

/** Told by the container's refresh about every step whose value or curve type changed. */
class CurveSequencerStepDelegate
{
public:
    virtual ~CurveSequencerStepDelegate() = default;
    virtual void stepValueChanged (int stepIndex, float value) = 0;
};

/** The row under a step that shows its curve type as a small white icon. */
class CurveSequencerStepFooter : public juce::Component
{
public:
    CurveSequencerStepFooter();

    void paint (juce::Graphics& g) override;

    /** The icon of a curve type in a footer of the given size. */
    static juce::Path createIcon (int curveType, float width, float height);

    int curveType = 0;
    juce::Colour colour { palette::accentBlue };
    bool dimmed = false;
};

/**
    One step of the curve sequencer: its value (0 to 1) and curve type (0 flat, 1 line to the next
    step, 2 up to the top, 3 down from the top, 4 an ease to the next step), drawn as a filled
    curve with a handle at the value, and a footer with the type's icon.

    The tree's listener may run on any thread: it stores the value and type in atomics and marks
    the step dirty; the container's refresh repaints it.
*/
class CurveSequencerStep : public juce::Component
{
public:
    CurveSequencerStep (int index, Parameter* valueParameter, Parameter* curveParameter);

    /** Finds the host parameters, listens to them and takes their values. */
    void attach (juce::AudioProcessorValueTreeState& state);
    /** Any thread: stores the value or the curve type and marks the step dirty. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The curve from its start to its end value, in a w by h area. */
    juce::Path createCurve (float w, float h) const;
    /** The start and end value of the curve: a and b of the curve type. */
    std::pair<float, float> curveEnds() const;

    float getValue() const noexcept { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    int getCurveType() const noexcept { return curveType.load (std::memory_order_relaxed); }
    void setCurveType (int newType) noexcept { curveType.store (newType, std::memory_order_relaxed); }
    void markDirty() noexcept { changes.raise(); }
    /** Clears the dirty mark and says whether it was set. */
    bool takeDirty() noexcept { return changes.take(); }

    CurveSequencerStepFooter& getFooter() noexcept { return footer; }
    Parameter* getValueParameter() const noexcept { return valueParameter; }
    Parameter* getCurveParameter() const noexcept { return curveParameter; }
    juce::RangedAudioParameter* getValueHostParameter() const noexcept { return valueHostParameter; }
    juce::RangedAudioParameter* getCurveHostParameter() const noexcept { return curveHostParameter; }

    float curveAreaFraction = 0.88f;
    /** Not owned: the container. */
    CurveSequencerStepDelegate* delegate = nullptr;
    /** The value where curve types 1 and 4 end. */
    float nextValue = 0.5f;
    /** Position inside the step while playing (0 to 1); -1 when not playing. */
    float playPosition = -1.0f;
    float playValue = -1.0f;
    const int index;
    bool dimmed = false;
    juce::Colour colour { palette::accentBlue };

private:
    std::unique_ptr<ParameterRange> valueRange, curveRange;
    juce::RangedAudioParameter* valueHostParameter = nullptr;
    juce::RangedAudioParameter* curveHostParameter = nullptr;
    CurveSequencerStepFooter footer;
    Parameter* const valueParameter;
    Parameter* const curveParameter;
    /** Fixed at construction; read by the listener on any thread. */
    const juce::String valueId, curveId;

    std::atomic<float> value { 0.5f };
    std::atomic<int> curveType { 0 };
    /** The tree's changes of both parameters; its flag is the dirty mark. */
    ParameterPipe<> changes { [this] (const juce::String& id, float newValue) { parameterChanged (id, newValue); } };
};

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
